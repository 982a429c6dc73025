// Machinery shared by the four-wide 2D reads: lane tests as four-bit masks,
// per-lane addresses, plane gathers and the two result packs.
//
// Every four-wide read works on planes: one four-lane vector per channel,
// lane k for sample k. In this format G and B are 0 and A is 1.0 wherever
// no border colour enters, so only R (and A at the border) is blended; the
// interleaved colours are formed from the planes at the end.
#pragma once

#include "pixel/axis.h"

namespace tavn::TAVN_NS {

template <int K>
TAVN_INLINE i4 ibroadcast(i4 v) {
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(K, K, K, K));
}

// A four-bit lane mask that holds in every lane.
TAVN_INLINE bool all_lanes(i4 m) { return mask_bits(m) == 15; }

// Lane k equal to lane 0, in every lane.
TAVN_INLINE i4 same_as_lane0(i4 v) { return ieq(v, ibroadcast<0>(v)); }

TAVN_INLINE f4 ones_of(const image_desc* d) { return load4(desc_const_vectors(d) + TAVN_CONST_ONES); }
TAVN_INLINE i4 lane_index_of(const image_desc* d) { return load4i(desc_const_vectors(d) + TAVN_CONST_LANE_INDEX); }

// ---- per-lane addressing ----
// Row addresses of the per-lane paths: data + j * row_pitch, the row index
// taken as unsigned 32-bit times the low 32 bits of the pitch (a 64-bit
// product in the 64-bit build, modulo 2^32 in the 32-bit build).
struct lane_rows {
    alignas(16) uintptr_t at[4];
};

TAVN_INLINE lane_rows rows_of(const image_desc* d, i4 j) {
    // the low half of row_pitch in every lane
    const i4 pitch = _mm_shuffle_epi32(load4i(&d->row_pitch), _MM_SHUFFLE(0, 0, 0, 0));
    lane_rows r;
#if UINTPTR_MAX > 0xFFFFFFFFu
    i4 p01, p23;
    umul_wide(j, pitch, p01, p23);
    const i4 data = _mm_set1_epi64x(static_cast<long long>(reinterpret_cast<uintptr_t>(d->data)));
    _mm_store_si128(reinterpret_cast<i4*>(&r.at[0]), _mm_add_epi64(p01, data));
    _mm_store_si128(reinterpret_cast<i4*>(&r.at[2]), _mm_add_epi64(p23, data));
#else
    const i4 data = _mm_set1_epi32(static_cast<int32_t>(reinterpret_cast<uintptr_t>(d->data)));
    _mm_store_si128(reinterpret_cast<i4*>(r.at), _mm_add_epi32(imul_lo(j, pitch), data));
#endif
    return r;
}

// Column indices of the four lanes, for scalar addressing.
struct lane_cols {
    alignas(16) int32_t at[4];
};
TAVN_INLINE lane_cols cols_of(i4 i) {
    lane_cols c;
    _mm_store_si128(reinterpret_cast<i4*>(c.at), i);
    return c;
}

// The pixel of lane k: its row address plus 4 * i, i sign-extended.
TAVN_INLINE const float* lane_pixel(const lane_rows& r, const lane_cols& c, int k) {
    return reinterpret_cast<const float*>(r.at[k] + static_cast<uintptr_t>(static_cast<intptr_t>(c.at[k]) * 4));
}

// (a, b, c, e) from four values in lane 0.
TAVN_INLINE f4 combine_lane0(f4 a, f4 b, f4 c, f4 e) {
    return _mm_movelh_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, e));
}

// One pixel per lane: the plane of one tap position.
TAVN_INLINE f4 gather_plane(const lane_rows& r, const lane_cols& c) {
    return combine_lane0(_mm_load_ss(lane_pixel(r, c, 0)), _mm_load_ss(lane_pixel(r, c, 1)),
                         _mm_load_ss(lane_pixel(r, c, 2)), _mm_load_ss(lane_pixel(r, c, 3)));
}

// The same, reading only the lanes whose bit is set in `inside`; the others
// are 0 and touch no memory.
TAVN_INLINE f4 gather_plane_masked(const lane_rows& r, const lane_cols& c, int inside) {
    f4 v0 = f4_zero(), v1 = f4_zero(), v2 = f4_zero(), v3 = f4_zero();
    if (inside & 1) v0 = _mm_load_ss(lane_pixel(r, c, 0));
    if (inside & 2) v1 = _mm_load_ss(lane_pixel(r, c, 1));
    if (inside & 4) v2 = _mm_load_ss(lane_pixel(r, c, 2));
    if (inside & 8) v3 = _mm_load_ss(lane_pixel(r, c, 3));
    return combine_lane0(v0, v1, v2, v3);
}

// Byte offsets from data of one pixel per lane, the sum of rows_of's row
// offset and 4 * i (i sign-extended) formed in vectors, so that each lane
// costs a single extract; data is added by the load's addressing.
struct lane_offsets {
    alignas(16) uintptr_t at[4];
};

TAVN_INLINE lane_offsets offsets_of(const image_desc* d, i4 i, i4 j) {
    const i4 pitch = _mm_shuffle_epi32(load4i(&d->row_pitch), _MM_SHUFFLE(0, 0, 0, 0));
    lane_offsets o;
#if UINTPTR_MAX > 0xFFFFFFFFu
    i4 p01, p23;
    umul_wide(j, pitch, p01, p23);
    const i4 sign = _mm_srai_epi32(i, 31);
    const i4 c01 = _mm_slli_epi64(_mm_unpacklo_epi32(i, sign), 2);
    const i4 c23 = _mm_slli_epi64(_mm_unpackhi_epi32(i, sign), 2);
    _mm_store_si128(reinterpret_cast<i4*>(&o.at[0]), _mm_add_epi64(p01, c01));
    _mm_store_si128(reinterpret_cast<i4*>(&o.at[2]), _mm_add_epi64(p23, c23));
#else
    _mm_store_si128(reinterpret_cast<i4*>(o.at), _mm_add_epi32(imul_lo(j, pitch), _mm_slli_epi32(i, 2)));
#endif
    return o;
}

TAVN_INLINE const float* lane_pixel(const image_desc* d, const lane_offsets& o, int k) {
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(d->data) + o.at[k]);
}

TAVN_INLINE f4 gather_plane(const image_desc* d, const lane_offsets& o) {
    return combine_lane0(_mm_load_ss(lane_pixel(d, o, 0)), _mm_load_ss(lane_pixel(d, o, 1)),
                         _mm_load_ss(lane_pixel(d, o, 2)), _mm_load_ss(lane_pixel(d, o, 3)));
}

TAVN_INLINE f4 gather_plane_masked(const image_desc* d, const lane_offsets& o, int inside) {
    f4 v0 = f4_zero(), v1 = f4_zero(), v2 = f4_zero(), v3 = f4_zero();
    if (inside & 1) v0 = _mm_load_ss(lane_pixel(d, o, 0));
    if (inside & 2) v1 = _mm_load_ss(lane_pixel(d, o, 1));
    if (inside & 4) v2 = _mm_load_ss(lane_pixel(d, o, 2));
    if (inside & 8) v3 = _mm_load_ss(lane_pixel(d, o, 3));
    return combine_lane0(v0, v1, v2, v3);
}

// Address of the fast paths: signed, with the whole row_pitch (pixel_at).
TAVN_INLINE const float* run_base(const image_desc* d, i4 i, i4 j) { return pixel_at(d, lane<0>(i), lane<0>(j)); }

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

// The pack of planes (R, 0, 0, A): as planes, or transposed into colours.
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> pack(planes p) {
    const f4 zero = f4_zero();
    pack_t<Transposed> out;
    if constexpr (Transposed) {
        out.plane[0] = pub(p.r);
        out.plane[1] = pub(zero);
        out.plane[2] = pub(zero);
        out.plane[3] = pub(p.a);
    } else {
        const f4 rl = _mm_unpacklo_ps(p.r, zero), al = _mm_unpacklo_ps(zero, p.a);  // (r0 0 r1 0), (0 a0 0 a1)
        const f4 rh = _mm_unpackhi_ps(p.r, zero), ah = _mm_unpackhi_ps(zero, p.a);
        out.color[0] = pub(_mm_movelh_ps(rl, al));
        out.color[1] = pub(_mm_movehl_ps(al, rl));
        out.color[2] = pub(_mm_movelh_ps(rh, ah));
        out.color[3] = pub(_mm_movehl_ps(ah, rh));
    }
    return out;
}

// The interleaved colours (r_k, 0, 0, 1.0) of an R plane whose alpha is 1.0
// everywhere: one blend or insert per colour where the level has them, the
// two unpacks of pack otherwise, against a constant (0, 1.0, 0, 1.0).
TAVN_INLINE colors4 colors_opaque(f4 r) {
    const f4 fill = fill_0001();
    colors4 out;
#if TAVN_LEVEL >= 2
    out.color[0] = pub(_mm_blend_ps(fill, r, 1));
    out.color[1] = pub(_mm_insert_ps(fill, r, 1 << 6));
    out.color[2] = pub(_mm_insert_ps(fill, r, 2 << 6));
    out.color[3] = pub(_mm_insert_ps(fill, r, 3 << 6));
#else
    const f4 zero = f4_zero(), a01 = _mm_set_ps(1.0f, 0.0f, 1.0f, 0.0f);
    const f4 rl = _mm_unpacklo_ps(r, zero), rh = _mm_unpackhi_ps(r, zero);
    out.color[0] = pub(_mm_movelh_ps(rl, a01));
    out.color[1] = pub(_mm_movehl_ps(a01, rl));
    out.color[2] = pub(_mm_movelh_ps(rh, a01));
    out.color[3] = pub(_mm_movehl_ps(a01, rh));
    (void)fill;
#endif
    return out;
}

}  // namespace tavn::TAVN_NS
