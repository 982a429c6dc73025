// What the paths of the linear clamp-to-border span read share: the values
// the entry computes once per call, group stores, wrapping int32 sums and
// byte addresses.
#pragma once

#include "pixel/bilinear.h"
#include "span/frame.h"

namespace tavn::TAVN_NS::border_linear {

using span::output;

// int32 sums and products that wrap, formed without signed overflow.
TAVN_INLINE int32_t wadd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
TAVN_INLINE int32_t wmul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The span's arguments and the values fixed for the whole call.
struct span_args {
    const image_desc* d;
    int32_t start;
    uintptr_t groups;
    f4 origin, step;
};

// Values taken once from the origin (u0 = origin + (-0.5), per axis).
struct entry_values {
    int32_t dx, dy;    // the integer steps
    int32_t i0x, i0y;  // first taps of the origin
    int32_t nx, ny;    // next_tap - first tap: 1 for a non-zero weight
    f4 fx, fy;         // frac_x and frac_y in every lane
    int32_t W, H;      // max_index + 1
};

// Byte address of pixel (x, y) on the whole-number paths: the row
// sign-extended times the whole row_pitch, plus 4x (modulo the pointer
// width, so the 32-bit build uses the pitch's low half).
TAVN_INLINE uintptr_t row_address(const image_desc* d, int32_t y) { return step_by(data_of(d), row_pitch_of(d), y); }
TAVN_INLINE const float* at_column(uintptr_t row, int32_t x) {
    return reinterpret_cast<const float*>(column_of(row, x));
}

// Two adjacent pixels in the low lanes.
TAVN_INLINE f4 load_pair(const float* p) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))); }

// group g as border_color in every channel, nothing read.
template <bool T>
TAVN_INLINE void store_border(const output<T>& out, uintptr_t g) {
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

// The four-wide read's result at positions (x, y), stored as group g.
template <bool T>
TAVN_INLINE void store_edge(const output<T>& out, uintptr_t g, const image_desc* d, f4 x, f4 y) {
    out.store(g, span::read4<17, T>(d, x, y));
}

template <bool T>
TAVN_INLINE void store_edge_at(const output<T>& out, uintptr_t g, const span_args& a) {
    const f4 t = span::group_sample_index(a.d, a.start, g);
    store_edge(out, g, a.d, span::position(broadcast<0>(a.origin), broadcast<0>(a.step), t),
               span::position(broadcast<1>(a.origin), broadcast<1>(a.step), t));
}

}  // namespace tavn::TAVN_NS::border_linear
