// The vector layer: the few operations whose exact rules every read relies
// on, written once per level. Everything above it is level-independent.
//
// Rules kept here:
//  - min(a, b) is a if a < b, else b; max(a, b) is a if a > b, else b
//    (so a NaN or a pair of zeros yields the second operand);
//  - trunc gives INT32_MIN for NaN, infinities and out-of-range values;
//  - floor and rint are exact for every finite value and never depend on
//    the thread's rounding mode, on every level.
#pragma once

#include <immintrin.h>
#include <stdint.h>

#include "simd/level.h"

namespace tavn::TAVN_NS {

using f4 = __m128;
using i4 = __m128i;

TAVN_INLINE f4 f4_splat(float v) { return _mm_set1_ps(v); }
TAVN_INLINE i4 i4_splat(int32_t v) { return _mm_set1_epi32(v); }
TAVN_INLINE f4 f4_zero() { return _mm_setzero_ps(); }
TAVN_INLINE i4 i4_zero() { return _mm_setzero_si128(); }
// Lanes 0-3 in order.
TAVN_INLINE f4 f4_lanes(float l0, float l1, float l2, float l3) { return _mm_setr_ps(l0, l1, l2, l3); }
TAVN_INLINE i4 i4_lanes(int32_t l0, int32_t l1, int32_t l2, int32_t l3) { return _mm_setr_epi32(l0, l1, l2, l3); }
// v in lane 0, lanes 1-3 zero.
TAVN_INLINE f4 f4_lane0(float v) { return _mm_set_ss(v); }
TAVN_INLINE f4 as_f4(i4 v) { return _mm_castsi128_ps(v); }
TAVN_INLINE i4 as_i4(f4 v) { return _mm_castps_si128(v); }

// The public vector types and the intrinsic ones hold the same bits.
TAVN_INLINE f4 to_f4(tavn_float4 v) { return reinterpret_cast<f4>(v); }
TAVN_INLINE i4 to_i4(tavn_int4 v) { return reinterpret_cast<i4>(v); }
TAVN_INLINE i4 to_i4(tavn_uint4 v) { return reinterpret_cast<i4>(v); }
TAVN_INLINE tavn_int4 to_int4(i4 v) { return reinterpret_cast<tavn_int4>(v); }
TAVN_INLINE tavn_uint4 to_uint4(i4 v) { return reinterpret_cast<tavn_uint4>(v); }

TAVN_INLINE f4 load4(const void* p) { return _mm_load_ps(static_cast<const float*>(p)); }
TAVN_INLINE i4 load4i(const void* p) { return _mm_load_si128(static_cast<const i4*>(p)); }
TAVN_INLINE f4 loadu4(const void* p) { return _mm_loadu_ps(static_cast<const float*>(p)); }
// Stores of 16 bytes: at a 16-byte aligned address, or at any (storeu4).
TAVN_INLINE void store4(void* p, f4 v) { _mm_store_ps(static_cast<float*>(p), v); }
TAVN_INLINE void store4i(void* p, i4 v) { _mm_store_si128(static_cast<i4*>(p), v); }
TAVN_INLINE void storeu4(void* p, f4 v) { _mm_storeu_ps(static_cast<float*>(p), v); }
// An aligned 16-byte store that stays one: volatile, so the compiler never
// merges two of them into a 32-byte store.
TAVN_INLINE void store4_unmerged(float* p, f4 v) { *reinterpret_cast<volatile f4*>(p) = v; }
// (p[0], p[1], q[0], q[1]): two 8-byte loads, no alignment demanded.
TAVN_INLINE f4 load_pairs(const float* p, const float* q) {
    return _mm_loadh_pi(_mm_loadl_pi(f4_zero(), reinterpret_cast<const __m64*>(p)), reinterpret_cast<const __m64*>(q));
}

// ---- float arithmetic (one IEEE operation each, never fused) ----
TAVN_INLINE f4 add(f4 a, f4 b) { return _mm_add_ps(a, b); }
TAVN_INLINE f4 sub(f4 a, f4 b) { return _mm_sub_ps(a, b); }
TAVN_INLINE f4 mul(f4 a, f4 b) { return _mm_mul_ps(a, b); }
// a + w * (b - a): one subtraction, one multiplication, one addition.
TAVN_INLINE f4 lerp(f4 a, f4 b, f4 w) { return add(a, mul(w, sub(b, a))); }
// The same on lane 0 only; lanes 1-3 keep a's.
TAVN_INLINE f4 add_lane0(f4 a, f4 b) { return _mm_add_ss(a, b); }
TAVN_INLINE f4 sub_lane0(f4 a, f4 b) { return _mm_sub_ss(a, b); }
TAVN_INLINE f4 mul_lane0(f4 a, f4 b) { return _mm_mul_ss(a, b); }
TAVN_INLINE f4 lerp_lane0(f4 a, f4 b, f4 w) { return add_lane0(a, mul_lane0(w, sub_lane0(b, a))); }

TAVN_INLINE f4 vmin(f4 a, f4 b) { return _mm_min_ps(a, b); }
TAVN_INLINE f4 vmax(f4 a, f4 b) { return _mm_max_ps(a, b); }

// The sign bit alone in every lane.
TAVN_INLINE i4 sign_mask() { return i4_splat(INT32_MIN); }
TAVN_INLINE f4 vabs(f4 v) { return _mm_and_ps(v, as_f4(i4_splat(0x7FFFFFFF))); }
TAVN_INLINE f4 sign_of(f4 v) { return _mm_and_ps(v, as_f4(sign_mask())); }
// v with its sign bits flipped.
TAVN_INLINE f4 flip_sign(f4 v) { return _mm_xor_ps(v, as_f4(sign_mask())); }

// ---- comparisons (all-ones lanes where true; ordered unless said) ----
TAVN_INLINE f4 lt(f4 a, f4 b) { return _mm_cmplt_ps(a, b); }
TAVN_INLINE f4 le(f4 a, f4 b) { return _mm_cmple_ps(a, b); }
TAVN_INLINE f4 ge(f4 a, f4 b) { return _mm_cmpge_ps(a, b); }
TAVN_INLINE f4 eq(f4 a, f4 b) { return _mm_cmpeq_ps(a, b); }
TAVN_INLINE f4 neq(f4 a, f4 b) { return _mm_cmpneq_ps(a, b); }  // true for NaN

TAVN_INLINE i4 ieq(i4 a, i4 b) { return _mm_cmpeq_epi32(a, b); }
TAVN_INLINE i4 igt(i4 a, i4 b) { return _mm_cmpgt_epi32(a, b); }
TAVN_INLINE i4 ilt(i4 a, i4 b) { return _mm_cmplt_epi32(a, b); }

TAVN_INLINE int mask_bits(f4 m) { return _mm_movemask_ps(m); }
TAVN_INLINE int mask_bits(i4 m) { return _mm_movemask_ps(as_f4(m)); }

// ---- bitwise and lane selects ----
TAVN_INLINE f4 band(f4 a, f4 b) { return _mm_and_ps(a, b); }
TAVN_INLINE f4 bor(f4 a, f4 b) { return _mm_or_ps(a, b); }
TAVN_INLINE f4 bandnot(f4 a, f4 b) { return _mm_andnot_ps(a, b); }  // ~a & b
TAVN_INLINE i4 band(i4 a, i4 b) { return _mm_and_si128(a, b); }
TAVN_INLINE i4 bor(i4 a, i4 b) { return _mm_or_si128(a, b); }
TAVN_INLINE i4 bxor(i4 a, i4 b) { return _mm_xor_si128(a, b); }
TAVN_INLINE i4 bandnot(i4 a, i4 b) { return _mm_andnot_si128(a, b); }

// m ? a : b, lane by lane (m all-ones or all-zero per lane)
TAVN_INLINE f4 select(f4 m, f4 a, f4 b) {
#if TAVN_HAS_SSE41
    return _mm_blendv_ps(b, a, m);
#else
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
#endif
}
TAVN_INLINE i4 select(i4 m, i4 a, i4 b) { return as_i4(select(as_f4(m), as_f4(a), as_f4(b))); }

// ---- int32 arithmetic (wrapping) ----
TAVN_INLINE i4 iadd(i4 a, i4 b) { return _mm_add_epi32(a, b); }
TAVN_INLINE i4 isub(i4 a, i4 b) { return _mm_sub_epi32(a, b); }
TAVN_INLINE i4 imin(i4 a, i4 b) {
#if TAVN_HAS_SSE41
    return _mm_min_epi32(a, b);
#else
    return select(igt(a, b), b, a);
#endif
}
// All-ones lanes where v is negative: its sign bit spread.
TAVN_INLINE i4 negative(i4 v) { return _mm_srai_epi32(v, 31); }
TAVN_INLINE i4 imax(i4 a, i4 b) {
#if TAVN_HAS_SSE41
    return _mm_max_epi32(a, b);
#else
    return select(igt(a, b), a, b);
#endif
}

// Low 32 bits of the lane products (wrapping).
TAVN_INLINE i4 imul_lo(i4 a, i4 b) {
#if TAVN_HAS_SSE41
    return _mm_mullo_epi32(a, b);
#else
    const i4 p02 = _mm_mul_epu32(a, b);
    const i4 p13 = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(p02, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(p13, _MM_SHUFFLE(0, 0, 2, 0)));
#endif
}

// The unsigned 32 x 32 -> 64-bit products of a's lanes with b (b the same in
// every lane): lanes 0 and 1 in `low`, lanes 2 and 3 in `high`.
TAVN_INLINE void umul_wide(i4 a, i4 b, i4& low, i4& high) {
    const i4 p02 = _mm_mul_epu32(a, b);
    const i4 p13 = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
    low = _mm_unpacklo_epi64(p02, p13);
    high = _mm_unpackhi_epi64(p02, p13);
}

template <int K>
TAVN_INLINE int32_t lane(i4 v) {
    static_assert(K >= 0 && K < 4);
#if TAVN_HAS_SSE41
    return _mm_extract_epi32(v, K);
#else
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(K, K, K, K)));
#endif
}
template <int K>
TAVN_INLINE f4 broadcast(f4 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K));
}
template <int K>
TAVN_INLINE i4 ibroadcast(i4 v) {
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(K, K, K, K));
}
template <int K>
TAVN_INLINE float lane(f4 v) {
    return _mm_cvtss_f32(broadcast<K>(v));
}

// (a0, a2, b0, b2) and (a1, a3, b1, b3): the even and odd lanes of a, then b.
TAVN_INLINE f4 even_lanes(f4 a, f4 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
TAVN_INLINE f4 odd_lanes(f4 a, f4 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }
// (a0, b0, c0, e0): lane 0 of four vectors.
TAVN_INLINE f4 combine_lane0(f4 a, f4 b, f4 c, f4 e) {
    return _mm_movelh_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, e));
}
// (a[I0], a[I1], b[J0], b[J1])
template <int I0, int I1, int J0, int J1>
TAVN_INLINE f4 pick(f4 a, f4 b) {
    return _mm_shuffle_ps(a, b, _MM_SHUFFLE(J1, J0, I1, I0));
}
// (v3, v2, v1, v0)
TAVN_INLINE f4 reversed(f4 v) { return pick<3, 2, 1, 0>(v, v); }
// (a0, b0, a1, b1)
TAVN_INLINE f4 interleave_low(f4 a, f4 b) { return _mm_unpacklo_ps(a, b); }
// min(min(v0, v2), min(v1, v3)) in every lane, vmin's operand order kept at
// each step.
TAVN_INLINE f4 min_of_lanes(f4 v) {
    const f4 half = vmin(v, _mm_movehl_ps(v, v));
    return broadcast<0>(vmin(half, broadcast<1>(half)));
}

// Lane idx[k] of v in lane k (idx[k] in 0..3): one instruction where the
// level has a variable lane permute, which has_lane_permute tells.
constexpr bool has_lane_permute = TAVN_HAS_AVX;
TAVN_INLINE f4 permute_lanes(f4 v, i4 idx) {
#if TAVN_HAS_AVX
    return _mm_permutevar_ps(v, idx);
#else
    alignas(16) float a[4];
    alignas(16) int32_t k[4];
    _mm_store_ps(a, v);
    _mm_store_si128(reinterpret_cast<i4*>(k), idx);
    return _mm_setr_ps(a[k[0] & 3], a[k[1] & 3], a[k[2] & 3], a[k[3] & 3]);
#endif
}

// ---- conversions ----
// Toward zero; INT32_MIN for NaN, infinities and values out of range.
TAVN_INLINE i4 vtrunc(f4 v) { return _mm_cvttps_epi32(v); }
// Exact for every whole value below 2^24 in magnitude.
TAVN_INLINE f4 to_float(i4 v) { return _mm_cvtepi32_ps(v); }

// Rounding toward minus infinity.
TAVN_INLINE f4 vfloor(f4 v) {
#if TAVN_HAS_SSE41
    return _mm_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
#else
    // truncation and conversion back are exact here and ignore the mode; the
    // step adds -1.0 or +0.0 (never subtracts 0, which gives -0.0 rounding
    // downward), and v's sign bit, set on every negative result anyway,
    // keeps floor(-0.0) = -0.0
    f4 t = to_float(vtrunc(v));
    f4 fl = bor(add(t, band(lt(v, t), f4_splat(-1.0f))), sign_of(v));
    return select(lt(vabs(v), f4_splat(8388608.0f)), fl, v);
#endif
}

// Rounding to the nearest integer, ties to even, whatever the thread's mode.
TAVN_INLINE f4 vrint(f4 v) {
#if TAVN_HAS_SSE41
    return _mm_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#else
    // On |v|: truncate, step up by the exact remainder (at 0.5 only from an
    // odd value, so the threshold is 0.5 there and the next float above it
    // otherwise), then set v's sign bit back, so -0.4 gives -0.0. Every step
    // is exact; lanes from 2^23 on, NaN and infinities pass unchanged.
    const f4 a = vabs(v);
    const i4 t = vtrunc(a);
    const f4 tf = to_float(t);
    const f4 thr = as_f4(isub(i4_splat(0x3F000001), band(t, i4_splat(1))));
    const f4 r = add(tf, band(ge(sub(a, tf), thr), f4_splat(1.0f)));
    return select(lt(a, f4_splat(8388608.0f)), bor(r, sign_of(v)), v);
#endif
}

#if !TAVN_HAS_SSE41
// int32 of rint(v) for lanes from +0.0 on (not NaN), whatever the thread's
// mode: truncate, then step up by the exact remainder. A tie steps up only
// from an odd value, so the threshold is 0.5 there and the next float above
// 0.5 otherwise. From 2^31 on the result is INT32_MIN, as vtrunc's.
TAVN_INLINE i4 rint_nonneg_to_i4_sse2(f4 v) {
    i4 t = vtrunc(v);
    f4 rem = sub(v, to_float(t));  // in [0, 1) below 2^31, at least 2^31 above
    f4 thr = as_f4(isub(i4_splat(0x3F000001), band(t, i4_splat(1))));
    f4 up = band(ge(rem, thr), lt(rem, f4_splat(1.0f)));
    return isub(t, as_i4(up));
}
#endif

// int32 of rint(v) for lanes from +0.0 on (not NaN), whatever the thread's
// mode; INT32_MIN from 2^31 on.
TAVN_INLINE i4 rint_nonneg_to_i4(f4 v) {
#if TAVN_HAS_SSE41
    return vtrunc(vrint(v));
#else
    return rint_nonneg_to_i4_sse2(v);
#endif
}

// ---- conversions that follow the thread's rounding mode (integer reads) ----
// Rounds in the thread's current mode; INT32_MIN for NaN, infinities and
// values out of range.
TAVN_INLINE i4 vcvt_current_mode(f4 v) { return _mm_cvtps_epi32(v); }
// float(v) in lane 0, rounded in the thread's current mode; lanes 1-3 zero.
TAVN_INLINE f4 to_float_lane0_current_mode(int32_t v) { return _mm_cvtsi32_ss(f4_zero(), v); }
template <int N>
TAVN_INLINE i4 ishl(i4 v) {
    return _mm_slli_epi32(v, N);
}

// ---- pointer-width lanes (per-lane addresses) ----
// Four uintptr_t lanes: two vectors of two in the 64-bit build, lanes
// 0-3 of `lo` in the 32-bit build (where `hi` goes unused). Sums wrap
// modulo the pointer width.
struct ptr4 {
    i4 lo, hi;
};

// j[k] taken as unsigned 32-bit times p (the same in every lane): a 64-bit
// product in the 64-bit build, modulo 2^32 in the 32-bit build.
TAVN_INLINE ptr4 ptr4_umul(i4 j, i4 p) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    ptr4 r;
    umul_wide(j, p, r.lo, r.hi);
    return r;
#else
    return {imul_lo(j, p), i4_zero()};
#endif
}
// 4 * i[k], i sign-extended.
TAVN_INLINE ptr4 ptr4_times4(i4 i) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    const i4 sign = _mm_srai_epi32(i, 31);
    return {_mm_slli_epi64(_mm_unpacklo_epi32(i, sign), 2), _mm_slli_epi64(_mm_unpackhi_epi32(i, sign), 2)};
#else
    return {_mm_slli_epi32(i, 2), i4_zero()};
#endif
}
TAVN_INLINE ptr4 ptr4_splat(uintptr_t v) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    const i4 s = _mm_set1_epi64x(static_cast<long long>(v));
#else
    const i4 s = _mm_set1_epi32(static_cast<int32_t>(v));
#endif
    return {s, s};
}
TAVN_INLINE ptr4 ptr4_add(ptr4 a, ptr4 b) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return {_mm_add_epi64(a.lo, b.lo), _mm_add_epi64(a.hi, b.hi)};
#else
    return {_mm_add_epi32(a.lo, b.lo), i4_zero()};
#endif
}
// The four lanes to 16-byte aligned memory.
TAVN_INLINE void ptr4_store(uintptr_t* at, ptr4 v) {
    _mm_store_si128(reinterpret_cast<i4*>(at), v.lo);
#if UINTPTR_MAX > 0xFFFFFFFFu
    _mm_store_si128(reinterpret_cast<i4*>(at + 2), v.hi);
#endif
}

// ---- eight-lane arguments ----
// An eight-lane argument as its two four-lane halves.
struct halves {
    f4 lo, hi;
};
TAVN_INLINE halves split(tavn_float8 v) {
#if TAVN_HAS_AVX
    __m256 w = reinterpret_cast<__m256>(v);
    return {_mm256_castps256_ps128(w), _mm256_extractf128_ps(w, 1)};
#else
    const float* p = reinterpret_cast<const float*>(&v);
    return {loadu4(p), loadu4(p + 4)};
#endif
}
// Lanes 0-3 (K = 0) or 4-7 (K = 1) of an eight-lane argument, as the
// public four-lane type.
template <int K>
TAVN_INLINE tavn_float4 half(tavn_float8 v) {
    return __builtin_shufflevector(v, v, 4 * K, 4 * K + 1, 4 * K + 2, 4 * K + 3);
}

// Clean upper halves on leaving code that used eight lanes, so that SSE
// code of the caller pays no transition.
TAVN_INLINE void leave_eight_lane() {
#if TAVN_HAS_AVX
    _mm256_zeroupper();
#endif
}

// ---- lane spreads ----
// The colours (r_k, g_k, b_k, a_k) of four planes: a 4 x 4 transpose.
TAVN_INLINE void transpose4(f4 r, f4 g, f4 b, f4 a, tavn_float4 (&out)[4]) {
    const f4 rl = _mm_unpacklo_ps(r, g), al = _mm_unpacklo_ps(b, a);  // (r0 g0 r1 g1), (b0 a0 b1 a1)
    const f4 rh = _mm_unpackhi_ps(r, g), ah = _mm_unpackhi_ps(b, a);
    out[0] = reinterpret_cast<tavn_float4>(_mm_movelh_ps(rl, al));
    out[1] = reinterpret_cast<tavn_float4>(_mm_movehl_ps(al, rl));
    out[2] = reinterpret_cast<tavn_float4>(_mm_movelh_ps(rh, ah));
    out[3] = reinterpret_cast<tavn_float4>(_mm_movehl_ps(ah, rh));
}

// The four colours (r_k, 0, 0, 1.0) of the lanes of r: one blend or insert
// each where the level has them, two unpacks and two moves per pair against
// (0, 1.0, 0, 1.0) otherwise.
TAVN_INLINE void spread_opaque(f4 r, tavn_float4 (&out)[4]) {
#if TAVN_HAS_SSE41
    const f4 fill = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    out[0] = reinterpret_cast<tavn_float4>(_mm_blend_ps(fill, r, 1));
    out[1] = reinterpret_cast<tavn_float4>(_mm_insert_ps(fill, r, 1 << 6));
    out[2] = reinterpret_cast<tavn_float4>(_mm_insert_ps(fill, r, 2 << 6));
    out[3] = reinterpret_cast<tavn_float4>(_mm_insert_ps(fill, r, 3 << 6));
#else
    const f4 zero = f4_zero(), a01 = _mm_set_ps(1.0f, 0.0f, 1.0f, 0.0f);
    const f4 rl = _mm_unpacklo_ps(r, zero), rh = _mm_unpackhi_ps(r, zero);
    out[0] = reinterpret_cast<tavn_float4>(_mm_movelh_ps(rl, a01));
    out[1] = reinterpret_cast<tavn_float4>(_mm_movehl_ps(a01, rl));
    out[2] = reinterpret_cast<tavn_float4>(_mm_movelh_ps(rh, a01));
    out[3] = reinterpret_cast<tavn_float4>(_mm_movehl_ps(a01, rh));
#endif
}

}  // namespace tavn::TAVN_NS
