// The colour of a one-pixel nearest read: shared by the float reads and the
// integer-result reads, which convert it.
#pragma once

#include "core/axis.h"

namespace tavn::TAVN_NS {

// Lanes 0..Dims-1 of an index vector address the pixel.
template <int Dims>
TAVN_INLINE const float* pixel_of(const image_desc* d, i4 idx) {
    if constexpr (Dims == 2) {
        return pixel_at(d, lane<0>(idx), lane<1>(idx));
    } else {
        return pixel_at(d, lane<0>(idx), lane<1>(idx), lane<2>(idx));
    }
}

constexpr int used_lanes(int dims) { return (1 << dims) - 1; }

// Float coordinates: nearest_index on every lane, border test under clamp.
template <int Bits, int Dims>
TAVN_INLINE f4 nearest_read_ff(const image_desc* d, f4 coord) {
    using s = sampler<Bits>;
    i4 idx = nearest_index<s::addr, s::normalized>(coord, desc_size(d));
    if constexpr (s::addr == clamp) {
        if (mask_bits(idx) & used_lanes(Dims)) return border_color();
    }
    return channel_fill(pixel_of<Dims>(d, idx));
}

// Integer coordinates: the lanes are the indices.
template <int Bits, int Dims>
TAVN_INLINE f4 nearest_read_fi(const image_desc* d, i4 idx) {
    constexpr int addr = Bits & 7;
    if constexpr (addr == clamp) {
        i4 m = desc_max_index(d);
        i4 out = bor(ilt(idx, i4_zero()), igt(idx, m));
        if (mask_bits(out) & used_lanes(Dims)) return border_color();
    } else if constexpr (addr == clamp_edge) {
        idx = imax(imin(idx, desc_max_index(d)), i4_zero());
    }
    return channel_fill(pixel_of<Dims>(d, idx));
}

}  // namespace tavn::TAVN_NS

namespace tavn::TAVN_NS {

// Image arrays: x and y by nearest_index, the layer by layer_clamp; the
// layer never makes a sample a border sample.
template <int Bits>
TAVN_INLINE f4 nearest_read_array_ff(const image_desc* d, f4 coord) {
    using s = sampler<Bits>;
    i4 idx = nearest_index<s::addr, s::normalized>(coord, desc_size(d));
    if constexpr (s::addr == clamp) {
        if (mask_bits(idx) & 3) return border_color();
    }
    return channel_fill(pixel_at(d, lane<0>(idx), lane<1>(idx), lane<2>(layer_clamp(d, coord))));
}

// Image arrays at integer coordinates. x and y are tested and limited as
// exact integers (no trip through float32); the layer is rounded and
// clamped by layer_clamp under clamp and clamp_edge, then limited in int32.
template <int Bits>
TAVN_INLINE f4 nearest_read_array_fi(const image_desc* d, i4 idx) {
    constexpr int addr = Bits & 7;
    const i4 m = desc_max_index(d);
    i4 layer = idx;
    if constexpr (addr != clamp_none) layer = layer_clamp(d, to_float(idx));
    layer = imax(imin(layer, m), i4_zero());
    if constexpr (addr == clamp) {
        i4 out = bor(ilt(idx, i4_zero()), igt(idx, m));
        if (mask_bits(out) & 3) return border_color();
    } else if constexpr (addr == clamp_edge) {
        idx = imax(imin(idx, m), i4_zero());
    }
    return channel_fill(pixel_at(d, lane<0>(idx), lane<1>(idx), lane<2>(layer)));
}

// The nearest colours as the entries of their families (families.h).
template <int Bits, bool>
TAVN_INLINE f4 nearest_2d_ff(const image_desc* d, f4 coord) {
    return nearest_read_ff<Bits, 2>(d, coord);
}
template <int Bits, bool>
TAVN_INLINE f4 nearest_3d_ff(const image_desc* d, f4 coord) {
    return nearest_read_ff<Bits, 3>(d, coord);
}
template <int Bits, bool>
TAVN_INLINE f4 nearest_2d_arr_ff(const image_desc* d, f4 coord) {
    return nearest_read_array_ff<Bits>(d, coord);
}
template <int Bits, bool>
TAVN_INLINE f4 nearest_2d_fi(const image_desc* d, tavn_int4 coord) {
    return nearest_read_fi<Bits, 2>(d, to_i4(coord));
}
template <int Bits, bool>
TAVN_INLINE f4 nearest_3d_fi(const image_desc* d, tavn_int4 coord) {
    return nearest_read_fi<Bits, 3>(d, to_i4(coord));
}
template <int Bits, bool>
TAVN_INLINE f4 nearest_2d_arr_fi(const image_desc* d, tavn_int4 coord) {
    return nearest_read_array_fi<Bits>(d, to_i4(coord));
}

}  // namespace tavn::TAVN_NS
