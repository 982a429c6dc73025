// Four-wide nearest reads of 2D images, every nearest sampler, interleaved
// and transposed: the exported four-wide reads and the groups of the
// nearest clamp-to-border span instantiate it. Each lane's pixel is
// nearest_index's; the four lanes share one border test and one row_run
// test, both taken before any pixel is read.
#pragma once

#include "core/lanes.h"

namespace tavn::TAVN_NS {

// With the extents given, W and H (size lanes 0 and 1) in every lane: for
// callers that read many groups of one image.
template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4_nearest(const image_desc* d, f4 x, f4 y, f4 W, f4 H) {
    using s = sampler<Bits>;
    const i4 i = nearest_index<s::addr, s::normalized>(x, W);
    const i4 j = nearest_index<s::addr, s::normalized>(y, H);
    const f4 one = f4_splat(1.0f);

    if constexpr (s::addr == clamp) {
        // an outside axis has a negative index (-1, or INT32_MIN for NaN)
        const int border_mask = mask_bits(bor(i, j));
        if (border_mask) {
            // masked_gather: border_color lanes read nothing
            const int inside = ~border_mask & 15;
            const lane_offsets o = offsets_of(d, i, j);
            if constexpr (Transposed) {
                const f4 out = as_f4(negative(bor(i, j)));
                return pack<true>({gather_plane_masked(d, o, inside), bandnot(out, one)});
            } else {
                const auto lane_color = [&](int k) {
                    return pub((inside >> k) & 1 ? channel_fill(lane_address(d, o, k)) : border_color());
                };
                return colors4{{lane_color(0), lane_color(1), lane_color(2), lane_color(3)}};
            }
        }
    }

    // row_run: one row, columns i[0] + k
    const i4 steps = i4_lanes(0, -1, -2, -3);
    if (all_lanes(band(same_as_lane0(j), same_as_lane0(iadd(i, steps))))) {
        const f4 run = loadu4(run_base(d, i, j));
        if constexpr (Transposed) {
            return pack<true>({run, ones_of(d)});
        } else {
            return colors_opaque(run);
        }
    }

    // lane_gather
    const lane_offsets o = offsets_of(d, i, j);
    if constexpr (Transposed) {
        return pack<true>({gather_plane(d, o), one});
    } else {
        const auto lane_color = [&](int k) { return pub(channel_fill(lane_address(d, o, k))); };
        return colors4{{lane_color(0), lane_color(1), lane_color(2), lane_color(3)}};
    }
}

template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4_nearest(const image_desc* d, f4 x, f4 y) {
    const f4 size = desc_size(d);
    return read4_nearest<Bits, Transposed>(d, x, y, broadcast<0>(size), broadcast<1>(size));
}

}  // namespace tavn::TAVN_NS
