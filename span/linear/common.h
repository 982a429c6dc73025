// What the linear span reads (clamp-to-edge and clamp-to-border) share
// around their paths: the span's arguments, the origin's taps, the
// whole-number step tests and the int32 range of a span's taps, the groups
// that go to the four-wide read, and the byte addresses of the direct runs.
#pragma once

#include "span/frame.h"

namespace tavn::TAVN_NS::span::linear {

// One span: everything the paths take from the call. origin is the one the
// paths read at: limited at clamp-to-edge.
template <bool T>
struct span_args {
    const image_desc* d;
    output<T> out;
    int32_t start;
    uintptr_t groups;  // group_count
    f4 origin;
    f4 step;
};

// The first taps floor(u) and weights u - floor(u) of u = position - 0.5,
// per lane; next is -1 where the second tap is the next column or row.
struct axis_taps {
    f4 fl, w;
    i4 i0, next;
};
TAVN_INLINE axis_taps taps_of(f4 u) {
    const f4 fl = vfloor(u);
    return {fl, sub(u, fl), vtrunc(fl), as_i4(neq(fl, u))};
}

// The steps as int32 and, per axis (bit 0 x, bit 1 y), whether a step is a
// whole number (it converts to int32 and back unchanged: 2^31, NaN and the
// infinities do not) and whether it is stable: whole, with the origin's
// weight w below the bound of the span's last index, so that every sample
// keeps the origin's weights.
struct whole_steps {
    i4 n;
    int whole, stable;
};
TAVN_INLINE whole_steps whole_steps_of(const image_desc* d, f4 step, f4 w, int32_t last) {
    const i4 n = vcvt_current_mode(step);
    const int whole = mask_bits(eq(to_float(n), step)) & 3;
    if (!whole) return {n, 0, 0};
    return {n, whole, whole & mask_bits(lt(w, stability_bound(d, to_float(i4_splat(last)))))};
}

// Whether the taps i0 + d * k and i0 + d * k + next of every sample index k
// of the span's groups lie in int32. The caller keeps d * k within int64.
TAVN_INLINE bool taps_in_int32(int32_t i0, int32_t d, int32_t next, int32_t start, uintptr_t groups) {
    const int64_t first = start, final = first + 4 * static_cast<int64_t>(groups) - 1;
    const int64_t a = i0 + d * first, b = i0 + d * final;
    return (a < b ? a : b) >= INT32_MIN && (a < b ? b : a) + next <= INT32_MAX;
}

// The largest float not above m (m >= 0): u <= it exactly when u <= m, so
// no position whose first tap lies past the row passes, however wide.
TAVN_INLINE float float_at_most(int32_t m) {
    const float f = static_cast<float>(m);
    // 2^31 is the one float(m) beyond int32, and it lies above every m
    if (f < 2147483648.0f && static_cast<int32_t>(f) <= m) return f;
    // rounded up: the float below it (positive, so one less in its bits)
    return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, f) - 1u);
}

// edge_group: group g by the four-wide read of the span's sampler and layout.
template <int Bits, bool T>
TAVN_INLINE void edge_group(const span_args<T>& s, uintptr_t g, f4 x, f4 y) {
    s.out.store(g, read4<Bits, T>(s.d, x, y));
}

// An edge_group at its int32 sample indices; a fixed y is the origin's.
template <int Bits, bool T>
TAVN_INLINE void edge_group_at(const span_args<T>& s, uintptr_t g, bool fixed_y) {
    const f4 t = group_sample_index(s.d, s.start, g);
    const f4 x = position(broadcast<0>(s.origin), broadcast<0>(s.step), t);
    const f4 y = fixed_y ? broadcast<1>(s.origin) : position(broadcast<1>(s.origin), broadcast<1>(s.step), t);
    edge_group<Bits>(s, g, x, y);
}

// Groups [g, end) in one colour.
template <bool T>
TAVN_INLINE void constant_groups(const span_args<T>& s, uintptr_t g, uintptr_t end, f4 color) {
    const output<T> out = s.out;
    for (; g < end; ++g) out.store_color(g, color);
}

// Byte addresses modulo the pointer width: exact for any pixel of an image
// whose pitches stay below 2^32. Rows are sign-extended times the whole
// row_pitch (the 32-bit build uses its low half).
TAVN_INLINE const float* at_bytes(uintptr_t base, uintptr_t off) { return reinterpret_cast<const float*>(base + off); }
TAVN_INLINE uintptr_t pitch_of(const image_desc* d) { return static_cast<uintptr_t>(row_pitch_of(d)); }
TAVN_INLINE uintptr_t scaled(int64_t v, uintptr_t unit) { return pitch_offset(static_cast<intptr_t>(v), unit); }
TAVN_INLINE uintptr_t row_address(const image_desc* d, int32_t y) { return step_by(data_of(d), row_pitch_of(d), y); }
TAVN_INLINE const float* at_column(uintptr_t row, intptr_t x) {
    return reinterpret_cast<const float*>(column_of(row, x));
}
TAVN_INLINE const float* advance_pixels(const float* p, intptr_t n) {
    return at_bytes(reinterpret_cast<uintptr_t>(p), static_cast<uintptr_t>(n) * 4u);
}

}  // namespace tavn::TAVN_NS::span::linear
