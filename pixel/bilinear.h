// The blends of the one-pixel linear reads, one definition for the 2D, 1D,
// image-array and 3D reads. Taps come from linear_taps on the whole coord
// vector (lane 0 x, lane 1 y, lane 2 z); blends run along x, then y, then z.
//
// Plain path: the x blend runs on pixel values in lane 0 and the row colour
// is (value, 0, 0, 1.0). Border path (clamp with a tap out): every tap is a
// whole colour, border_color when out (never read), and alpha blends like R.
#pragma once

#include "core/axis.h"

namespace tavn::TAVN_NS {

// Pixel i of a row, addressed as pixel_address does.
TAVN_INLINE f4 value_at(uintptr_t row, int32_t i) { return load_pixel(column_of(row, i)); }

// The taps of up to three axes as scalars, with the per-axis bits.
struct tap_set {
    int32_t i0[3], i1[3];
    f4 w;      // the weights, lane per axis
    int skip;  // tap_skip, bit per axis
    int out0;  // clamp: first tap out (negative), bit per axis
    int out1;  // clamp: second tap out
};

template <int Addr, bool Norm, int Dims>
TAVN_INLINE tap_set taps_of(const image_desc* d, f4 coord) {
    const taps t = linear_taps<Addr, Norm>(coord, desc_size(d), desc_max_index(d));
    tap_set s;
    s.i0[0] = lane<0>(t.i0);
    s.i1[0] = lane<0>(t.i1);
    if constexpr (Dims >= 2) {
        s.i0[1] = lane<1>(t.i0);
        s.i1[1] = lane<1>(t.i1);
    }
    if constexpr (Dims >= 3) {
        s.i0[2] = lane<2>(t.i0);
        s.i1[2] = lane<2>(t.i1);
    }
    s.w = t.w;
    s.skip = mask_bits(tap_skip(t));
    s.out0 = mask_bits(t.i0);
    s.out1 = mask_bits(t.i1);
    return s;
}

// Weight of axis K in lane 0, or in every lane.
template <int K>
TAVN_INLINE f4 weight0(const tap_set& s) {
    if constexpr (K == 0) return s.w;
    return broadcast<K>(s.w);
}
template <int K>
TAVN_INLINE f4 weight4(const tap_set& s) {
    return broadcast<K>(s.w);
}

// ---- plain path ----

// The x blend of one row on pixel values, as the row colour.
TAVN_INLINE f4 plain_row(uintptr_t row, const tap_set& s) {
    f4 q = value_at(row, s.i0[0]);
    if (!(s.skip & 1)) q = lerp_lane0(q, value_at(row, s.i1[0]), weight0<0>(s));
    return channel_fill_r(q);
}

// One plane (a 2D image, an array layer or a 3D slice). WrappedRows: the
// 2D read's rule that wrapped x taps blend both rows even when y is skipped
// (the bottom row is then the top row again).
template <bool WrappedRows>
TAVN_INLINE f4 plain_plane(uintptr_t plane, uint64_t row_pitch, const tap_set& s) {
    f4 top = plain_row(step_by(plane, row_pitch, s.i0[1]), s);
    bool wrapped = WrappedRows && s.i1[0] < s.i0[0];
    if ((s.skip & 2) && !wrapped) return top;
    f4 bottom = plain_row(step_by(plane, row_pitch, s.i1[1]), s);
    return lerp(top, bottom, weight4<1>(s));
}

// ---- border path ----

TAVN_INLINE f4 border_tap(uintptr_t row, int32_t i, bool out) {
    return out ? border_color() : channel_fill_r(value_at(row, i));
}

TAVN_INLINE f4 border_row(uintptr_t row, const tap_set& s) {
    f4 p0 = border_tap(row, s.i0[0], s.out0 & 1);
    if (s.skip & 1) return p0;
    return lerp(p0, border_tap(row, s.i1[0], s.out1 & 1), weight4<0>(s));
}

// A row whose y index is out is border_color as a whole, nothing read.
TAVN_INLINE f4 border_plane(uintptr_t plane, uint64_t row_pitch, const tap_set& s) {
    f4 top = (s.out0 & 2) ? border_color() : border_row(step_by(plane, row_pitch, s.i0[1]), s);
    if (s.skip & 2) return top;
    f4 bottom = (s.out1 & 2) ? border_color() : border_row(step_by(plane, row_pitch, s.i1[1]), s);
    return lerp(top, bottom, weight4<1>(s));
}

// ---- reads ----

// A 2D read of one plane: the 2D image itself or one layer of an array.
template <int Addr, bool WrappedRows>
TAVN_INLINE f4 bilinear_plane(const image_desc* d, uintptr_t plane, const tap_set& s) {
    if constexpr (Addr == clamp) {
        if ((s.out0 | s.out1) & 3) return border_plane(plane, row_pitch_of(d), s);
    }
    constexpr bool wrapped_rows = WrappedRows && Addr == clamp_repeat;
    return plain_plane<wrapped_rows>(plane, row_pitch_of(d), s);
}

template <int Bits>
TAVN_INLINE f4 bilinear_read_2d(const image_desc* d, f4 coord) {
    using smp = sampler<Bits>;
    const tap_set s = taps_of<smp::addr, smp::normalized, 2>(d, coord);
    return bilinear_plane<smp::addr, true>(d, data_of(d), s);
}

// Image arrays: one layer by layer_clamp, never blended with another;
// tap_skip on every path (no wrapped-row rule).
template <int Bits>
TAVN_INLINE f4 bilinear_read_array(const image_desc* d, f4 coord) {
    using smp = sampler<Bits>;
    const tap_set s = taps_of<smp::addr, smp::normalized, 2>(d, coord);
    const uintptr_t layer = step_by(data_of(d), slice_pitch_of(d), lane<2>(layer_clamp(d, coord)));
    return bilinear_plane<smp::addr, false>(d, layer, s);
}

// Clamp-to-border along x only, on one row (1D read and 1D-array read).
TAVN_INLINE f4 linear_row_clamp(uintptr_t row, const tap_set& s) {
    const bool out0 = s.out0 & 1, out1 = s.out1 & 1;
    if (!out0 && !out1) return plain_row(row, s);
    if (s.skip & 1) return border_color();
    if (!out0) return lerp(channel_fill_r(value_at(row, s.i0[0])), border_color(), weight4<0>(s));
    if (!out1) return lerp(border_color(), channel_fill_r(value_at(row, s.i1[0])), weight4<0>(s));
    return border_color();
}

// The 1D read: x filtered under clamp, the row is y's first tap (never
// tested against the image).
template <int Bits>
TAVN_INLINE f4 linear_read_1d(const image_desc* d, f4 coord) {
    using smp = sampler<Bits>;
    static_assert(smp::addr == clamp);
    const tap_set s = taps_of<clamp, smp::normalized, 2>(d, coord);
    return linear_row_clamp(step_by(data_of(d), row_pitch_of(d), s.i0[1]), s);
}

// The 1D-array read: row 0 of the layer, lane 1 takes no part.
template <int Bits>
TAVN_INLINE f4 linear_read_1d_array(const image_desc* d, f4 coord) {
    using smp = sampler<Bits>;
    static_assert(smp::addr == clamp);
    const tap_set s = taps_of<clamp, smp::normalized, 1>(d, coord);
    return linear_row_clamp(step_by(data_of(d), slice_pitch_of(d), lane<2>(layer_clamp(d, coord))), s);
}

// Trilinear: planes along z on whole colours; a plane whose z index is out
// is border_color as a whole. No wrapped-row rule in 3D.
template <int Bits>
TAVN_INLINE f4 trilinear_read(const image_desc* d, f4 coord) {
    using smp = sampler<Bits>;
    const tap_set s = taps_of<smp::addr, smp::normalized, 3>(d, coord);
    const uintptr_t base = data_of(d);
    const uint64_t rp = row_pitch_of(d), sp = slice_pitch_of(d);
    if constexpr (smp::addr == clamp) {
        if ((s.out0 | s.out1) & 7) {
            f4 p0 = (s.out0 & 4) ? border_color() : border_plane(step_by(base, sp, s.i0[2]), rp, s);
            if (s.skip & 4) return p0;
            f4 p1 = (s.out1 & 4) ? border_color() : border_plane(step_by(base, sp, s.i1[2]), rp, s);
            return lerp(p0, p1, weight4<2>(s));
        }
    }
    f4 p0 = plain_plane<false>(step_by(base, sp, s.i0[2]), rp, s);
    if (s.skip & 4) return p0;
    f4 p1 = plain_plane<false>(step_by(base, sp, s.i1[2]), rp, s);
    return lerp(p0, p1, weight4<2>(s));
}

}  // namespace tavn::TAVN_NS
