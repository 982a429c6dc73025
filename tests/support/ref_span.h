// Plain scalar reference of the span reads: the sample indices and
// positions of every group, the four-wide read of each group, and the row
// path of the unnormalized nearest clamp-to-border span.
#pragma once

#include <cstdint>
#include <vector>

#include "ref_read4.h"

namespace ref {

struct span_request {
    int32_t start;
    uintptr_t count;
    float ox, oy, dx, dy;
};

// Groups of four samples: (count + 3) / 4 in the width of count.
uintptr_t span_groups(uintptr_t count);

// The sample indices of group g: float(start + k) (int32 sum, wrapping),
// then + 4.0f once per group, every step rounded in float32.
void span_indices(int32_t start, uintptr_t g, float t[4]);

// Every group of a span read of the sampler, interleaved or transposed
// (they differ only where the row path's two layouts part, for sample
// indices that no longer advance exactly).
std::vector<colors4> read_span(const image_desc& d, int bits, bool transposed, const span_request& r);

// Whether the unnormalized nearest clamp-to-border span takes its row path.
bool takes_row_path(const image_desc& d, const span_request& r);

}  // namespace ref
