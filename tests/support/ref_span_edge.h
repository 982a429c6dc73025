// Plain scalar reference of the unnormalized linear clamp-to-edge span
// read: the case selection, then per group which of the four ways it is
// read (lane by lane, four-wide read, one colour for a run beyond an edge,
// or straight from the rows with the origin's or its own weights), one
// sample at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ref_read4.h"

namespace ref {

struct span_in {
    int32_t start;
    uintptr_t count;
    float origin[4];
    float step[4];
};

enum class span_path { gather, fixed_row, diagonal, row };
const char* path_name(span_path p);

// How each group of a span is read.
enum class group_kind { lanes, edge, constant, direct };

struct span_result {
    span_path path;
    std::vector<color> colors;     // 4 * group_count
    std::vector<group_kind> kind;  // per group
};

// The group count of a span in the width of count.
uintptr_t edge_span_groups(uintptr_t count);

// The span read's colours, interleaved or transposed (which differ only in
// the extent of the unit-step direct runs with an x weight).
span_result span_edge(const image_desc& d, const span_in& in, bool transposed);

}  // namespace ref
