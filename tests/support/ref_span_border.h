// Plain scalar reference of the unnormalized linear clamp-to-border span
// read: the entry's tests and selection, then each path's colours sample by
// sample (int64 tap arithmetic, no vectors, no shortcuts).
#pragma once

#include <cstdint>
#include <vector>

#include "ref_read4.h"

namespace ref {

struct span_args {
    int32_t start;
    uint64_t count;
    float origin[4], step[4];
};

enum class span_route { outside, general, fixed_row, row, constant, diagonal };
const char* route_name(span_route r);

// The entry's decision for a span.
struct span_entry {
    span_route route;
    int32_t last;
    bool integral[2], pass[2];
    bool admitted;  // row and diagonal: the int32 arithmetic holds
};
span_entry span_entry_of(const image_desc& d, const span_args& a);

// The colours of the 4 * group_count samples; free[e] where the sample's
// colour is not fixed (a non-finite position read by the four-wide read or
// the general path). For pixel values other than -0.0 and infinities.
struct span_result {
    span_route route;
    std::vector<color> c;
    std::vector<bool> free;
};
span_result read_span_border(const image_desc& d, const span_args& a);
// The colours of a path that the entry would not choose (to show that a
// threshold case separates two paths).
span_result read_span_border_as(const image_desc& d, const span_args& a, span_route route);

}  // namespace ref
