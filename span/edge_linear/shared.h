// What the paths of the linear clamp-to-edge span share: the span's values,
// the groups read by the four-wide read (edge_group), the colour of a run
// beyond an edge (edge_color, constant_group), the stores of a direct
// group and the loads of its taps.
//
// A direct group blends its rows in one pass: the R plane gets
// top + frac_y * (bottom - top) at once, G and B stay 0 and A 1.0, which are
// the bits a second pass over stored top colours would give. The output is
// never read back, so it may even overlap image memory.
#pragma once

#include "span/frame.h"

namespace tavn::TAVN_NS::edge_linear {

using span::output;

// One span: the limited origin o and everything the paths take from the call.
template <bool T>
struct span_args {
    const image_desc* d;
    output<T> out;
    int32_t start;
    uintptr_t groups;  // group_count
    f4 o;
    f4 step;
};

// edge_group: the four-wide read of the span's sampler and layout.
template <bool T>
TAVN_INLINE void edge_group(const span_args<T>& s, uintptr_t g, f4 x, f4 y) {
    s.out.store(g, span::read4<18, T>(s.d, x, y));
}

// An edge_group of a whole-number path, at its int32 sample indices.
template <bool T>
TAVN_INLINE void edge_group_at(const span_args<T>& s, uintptr_t g, bool zero_y_step) {
    const f4 t = span::group_sample_index(s.d, s.start, g);
    const f4 x = span::position(broadcast<0>(s.o), broadcast<0>(s.step), t);
    const f4 y = zero_y_step ? broadcast<1>(s.o) : span::position(broadcast<1>(s.o), broadcast<1>(s.step), t);
    edge_group(s, g, x, y);
}

// edge_color: the one-pixel read of the layout at (px, py, o lane 2, o lane 3),
// px and py taken from lane 0.
template <bool T>
TAVN_INLINE f4 edge_color(const span_args<T>& s, f4 px, f4 py) {
    const f4 coord = _mm_shuffle_ps(_mm_unpacklo_ps(px, py), s.o, _MM_SHUFFLE(3, 2, 1, 0));
    if constexpr (T)
        return to_f4(TAVN_SAMPLER_FN(read_2d_ff, unnormalized, linear, clamp_edge, _transposed)(s.d, pub(coord)));
    else
        return to_f4(TAVN_FN(__read_2d_ff_unnormalized_linear_clamp_edge)(s.d, pub(coord)));
}

// A run of constant_groups: groups [g, end) in one colour.
template <bool T>
TAVN_INLINE void constant_groups(const span_args<T>& s, uintptr_t g, uintptr_t end, f4 color) {
    const output<T> out = s.out;
    for (; g < end; ++g) out.store_color(g, color);
}

// Left and right taps of one row, as R planes.
struct row_pair {
    f4 l, r;
};

// The pairs (p0[0], p0[1]) .. (p3[0], p3[1]), each read as one 8-byte load.
TAVN_INLINE row_pair load_pairs(const float* p0, const float* p1, const float* p2, const float* p3) {
    const f4 a =
        _mm_loadh_pi(_mm_loadl_pi(f4_zero(), reinterpret_cast<const __m64*>(p0)), reinterpret_cast<const __m64*>(p1));
    const f4 b =
        _mm_loadh_pi(_mm_loadl_pi(f4_zero(), reinterpret_cast<const __m64*>(p2)), reinterpret_cast<const __m64*>(p3));
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

TAVN_INLINE f4 load_singles(const float* p0, const float* p1, const float* p2, const float* p3) {
    return combine_lane0(_mm_load_ss(p0), _mm_load_ss(p1), _mm_load_ss(p2), _mm_load_ss(p3));
}

// Byte address arithmetic modulo the pointer width: exact for any pixel of
// an image whose pitches stay below 2^32.
TAVN_INLINE const float* at_bytes(uintptr_t base, uintptr_t off) { return reinterpret_cast<const float*>(base + off); }
TAVN_INLINE uintptr_t pitch_of(const image_desc* d) { return static_cast<uintptr_t>(row_pitch_of(d)); }
TAVN_INLINE uintptr_t scaled(int64_t v, uintptr_t unit) { return pitch_offset(static_cast<intptr_t>(v), unit); }

// Whether every tap i0 + d * k (and its next tap, e = 1) of the span's
// 4 * groups samples, and every sample index k, is an int32: the whole-number
// paths then test and address exactly. fl is floor(o - 0.5).
TAVN_INLINE bool taps_in_int32(float fl, int32_t d, int32_t e, int32_t start, uintptr_t groups) {
    if (!(fl >= -2147483648.0f && fl < 2147483648.0f)) return false;  // no int32 first tap
    if (groups > 0x20000000u) return false;
    const int64_t k0 = start, k1 = start + 4 * static_cast<int64_t>(groups) - 1;
    if (k1 > INT32_MAX) return false;
    const int64_t i0 = static_cast<int32_t>(fl);
    const int64_t a = i0 + d * k0, b = i0 + d * k1;
    return (a < b ? a : b) >= INT32_MIN && (a < b ? b : a) + e <= INT32_MAX;
}

}  // namespace tavn::TAVN_NS::edge_linear
