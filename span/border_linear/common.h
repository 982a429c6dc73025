// What the linear clamp-to-border span adds to the shared machinery: its
// sampler, wrapping int32 sums, the values the entry takes once from the
// origin, and the group stores with border marking and alpha.
#pragma once

#include "span/linear/taps.h"

namespace tavn::TAVN_NS::span::linear::border {

constexpr int bits = 17;  // unnormalized, linear, clamp (to border)

// int32 sums and products that wrap, formed without signed overflow.
TAVN_INLINE int32_t wadd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
TAVN_INLINE int32_t wmul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Values taken once from the origin (u0 = origin + (-0.5), per axis).
struct entry_values {
    int32_t dx, dy;    // the integer steps
    int32_t i0x, i0y;  // first taps of the origin
    int32_t nx, ny;    // next_tap - first tap: 1 for a non-zero weight
    f4 fx, fy;         // frac_x and frac_y in every lane
    int32_t W, H;      // max_index + 1
};

// group g as border_color in every channel, nothing read.
template <bool T>
TAVN_INLINE void border_group(const output<T>& out, uintptr_t g) {
    const f4 z = f4_zero();
    if constexpr (T) {
        out.store_planes(g, z, z, z, z);
    } else {
        out.store_color(g, z);
    }
}

// a + w * (b - a) with a = b = +0.0, as the G and B channels of a blend:
// +0.0, but -0.0 when rounding downward and NaN for a non-finite weight.
// w - w stands in for 0 - 0: the same zero in every mode for a finite w,
// and one the compiler cannot fold.
TAVN_INLINE f4 zero_blend(f4 w) { return add(f4_zero(), mul(w, sub(w, w))); }

// group g from its R, A and blended G and B planes.
template <bool T>
TAVN_INLINE void store_rgba(const output<T>& out, uintptr_t g, f4 r, f4 gb, f4 a) {
    out.store(g, pack_rgba<T>(r, gb, a));
}

}  // namespace tavn::TAVN_NS::span::linear::border
