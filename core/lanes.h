// The lane machinery that the four-wide 2D and 3D reads and the span reads
// share: lane tests as four-bit masks and the two result packs (lane
// addresses and gathers: core/address.h).
//
// Every four-wide read works on planes: one four-lane vector per channel,
// lane k for sample k. In this format G and B are 0 and A is 1.0 wherever
// no border colour enters, so only R (and A at the border) is blended; the
// interleaved colours are formed from the planes at the end.
#pragma once

#include "core/axis.h"

namespace tavn::TAVN_NS {

// A four-bit lane mask that holds in every lane.
TAVN_INLINE bool all_lanes(i4 m) { return mask_bits(m) == 15; }

// Lane k equal to lane 0, in every lane.
TAVN_INLINE i4 same_as_lane0(i4 v) { return ieq(v, ibroadcast<0>(v)); }

// Address of the fast paths: signed, with the whole row_pitch (pixel_at).
TAVN_INLINE const float* run_base(const image_desc* d, i4 i, i4 j) { return pixel_at(d, lane<0>(i), lane<0>(j)); }

// The linear taps of each axis of a four-wide read. Unnormalized
// clamp_none and clamp leave size unread.
template <int Addr, bool Normalized>
struct linear_axes {
    f4 size;
    i4 max_index;
    TAVN_INLINE explicit linear_axes(const image_desc* d)
        : size((Normalized || Addr == clamp_edge) ? desc_size(d) : f4_zero()), max_index(desc_max_index(d)) {}
    template <int K>
    TAVN_INLINE taps on(f4 c) const {
        return linear_taps<Addr, Normalized>(c, broadcast<K>(size), ibroadcast<K>(max_index));
    }
};

// ---- result packs ----
TAVN_INLINE tavn_float4 pub(f4 v) { return reinterpret_cast<tavn_float4>(v); }

// Channels beyond R: G and B are 0 in this format; A is given.
struct planes {
    f4 r;
    f4 a;
};

template <bool Transposed>
struct pack_of;
template <>
struct pack_of<false> {
    using type = colors4;
};
template <>
struct pack_of<true> {
    using type = planes4;
};
template <bool Transposed>
using pack_t = typename pack_of<Transposed>::type;

// What an exported four-wide read returns: the pack's sixteen floats as one
// vector, which travels in xmm0-3 (ymm0-1 at the AVX level).
template <bool Transposed>
using abi_pack_t = tavn_float16;

TAVN_INLINE tavn_float16 join4(tavn_float4 a, tavn_float4 b, tavn_float4 c, tavn_float4 e) {
    return __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7),
                                   __builtin_shufflevector(c, e, 0, 1, 2, 3, 4, 5, 6, 7), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                   10, 11, 12, 13, 14, 15);
}
TAVN_INLINE abi_pack_t<false> to_abi(const colors4& p) { return join4(p.color[0], p.color[1], p.color[2], p.color[3]); }
TAVN_INLINE abi_pack_t<true> to_abi(const planes4& p) { return join4(p.plane[0], p.plane[1], p.plane[2], p.plane[3]); }

// Quarter k of the sixteen floats.
template <int K>
TAVN_INLINE tavn_float4 quarter(tavn_float16 v) {
    return __builtin_shufflevector(v, v, 4 * K, 4 * K + 1, 4 * K + 2, 4 * K + 3);
}
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> from_abi(abi_pack_t<Transposed> v) {
    const tavn_float4 q[4] = {quarter<0>(v), quarter<1>(v), quarter<2>(v), quarter<3>(v)};
    if constexpr (Transposed) {
        return planes4{{q[0], q[1], q[2], q[3]}};
    } else {
        return colors4{{q[0], q[1], q[2], q[3]}};
    }
}

// The pack of planes (R, G, B, A) whose G and B are one plane: as planes,
// or transposed into colours.
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> pack_rgba(f4 r, f4 gb, f4 a) {
    pack_t<Transposed> out;
    if constexpr (Transposed) {
        out.plane[0] = pub(r);
        out.plane[1] = pub(gb);
        out.plane[2] = pub(gb);
        out.plane[3] = pub(a);
    } else {
        transpose4(r, gb, gb, a, out.color);
    }
    return out;
}

// The pack of planes (R, 0, 0, A).
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> pack(planes p) {
    return pack_rgba<Transposed>(p.r, f4_zero(), p.a);
}

// The interleaved colours (r_k, 0, 0, 1.0) of an R plane whose alpha is 1.0
// everywhere.
TAVN_INLINE colors4 colors_opaque(f4 r) {
    colors4 out;
    spread_opaque(r, out.color);
    return out;
}

}  // namespace tavn::TAVN_NS
