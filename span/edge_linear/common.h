// What the linear clamp-to-edge span adds to the shared machinery: its
// sampler, the colour of a run beyond an edge (edge_color) and the int32
// admission of its whole-number paths.
//
// A direct group blends its rows in one pass: the R plane gets
// top + frac_y * (bottom - top) at once, G and B stay 0 and A 1.0, which are
// the bits a second pass over stored top colours would give. The output is
// never read back, so it may even overlap image memory.
#pragma once

#include "span/linear/taps.h"

namespace tavn::TAVN_NS::span::linear::edge {

constexpr int bits = 18;  // unnormalized, linear, clamp_edge

// edge_color: the one-pixel read of the layout at (px, py, origin lane 2,
// origin lane 3), px and py taken from lane 0.
template <bool T>
TAVN_INLINE f4 edge_color(const span_args<T>& s, f4 px, f4 py) {
    const f4 coord = pick<0, 1, 2, 3>(interleave_low(px, py), s.origin);
    if constexpr (T)
        return to_f4(TAVN_SAMPLER_FN(read_2d_ff, unnormalized, linear, clamp_edge, _transposed)(s.d, pub(coord)));
    else
        return to_f4(TAVN_FN(__read_2d_ff_unnormalized_linear_clamp_edge)(s.d, pub(coord)));
}

// Whether every tap (and its next tap) of the span's 4 * groups samples,
// and every sample index, is an int32: the whole-number paths then test and
// address exactly. fl is floor(origin - 0.5).
TAVN_INLINE bool admitted(float fl, int32_t d, int32_t next, int32_t start, uintptr_t groups) {
    if (!(fl >= -2147483648.0f && fl < 2147483648.0f)) return false;  // no int32 first tap
    if (groups > 0x20000000u) return false;
    if (start + 4 * static_cast<int64_t>(groups) - 1 > INT32_MAX) return false;
    return taps_in_int32(static_cast<int32_t>(fl), d, next, start, groups);
}

}  // namespace tavn::TAVN_NS::span::linear::edge
