// The colour of a one-pixel nearest read: shared by the float reads and the
// integer-result reads, which convert it.
#pragma once

#include "pixel/axis.h"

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
