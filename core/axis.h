// Per-axis addressing rules, the one definition every family applies lane
// by lane: nearest_index for nearest filtering, linear_taps (with next_tap
// and tap_skip) for linear filtering. Each lane is one axis of one sample:
// s the coordinate, W (or S) that axis's extent, M its max_index.
#pragma once

#include "core/pixel.h"

namespace tavn::TAVN_NS {

// Mirrored-repeat fold: |s - 2 * rint(s / 2)|, in [0, 1] for finite s.
TAVN_INLINE f4 mirror_fold(f4 s) {
    f4 h = vrint(mul(f4_splat(0.5f), s));
    return vabs(sub(s, add(h, h)));
}

// Repeat fold: s - floor(s), in [0, 1] for finite s.
TAVN_INLINE f4 repeat_fold(f4 s) { return sub(s, vfloor(s)); }

// nearest_index under the mode of Addr. Under clamp an axis that is out
// gets index -1 (a NaN gets INT32_MIN): out lanes are the negative ones.
// Under the repeating modes a NaN or infinite s has no index; it is kept
// at 0 so that no caller reads outside the image.
template <int Addr, bool Norm>
TAVN_INLINE i4 nearest_index(f4 s, f4 W) {
    const f4 zero = f4_zero();
    if constexpr (Addr == clamp_none) {
        f4 c = Norm ? mul(W, s) : s;
        return vtrunc(vmin(c, add(W, f4_splat(-1.0f))));
    } else if constexpr (Addr == clamp_edge) {
        f4 c = Norm ? mul(W, vmax(vmin(s, f4_splat(1.0f)), zero)) : vmax(vmin(s, W), zero);
        // subtracting the all-ones mask subtracts 1 where c >= W
        return iadd(vtrunc(c), as_i4(ge(c, W)));
    } else if constexpr (Addr == clamp) {
        f4 c = Norm ? mul(W, s) : s;
        f4 out = bor(lt(c, zero), ge(c, W));
        return bor(vtrunc(c), as_i4(out));
    } else if constexpr (Addr == clamp_repeat) {
        static_assert(Norm, "repeat needs normalized coordinates");
        f4 c = mul(W, repeat_fold(s));
        i4 i = bandnot(as_i4(eq(c, W)), vtrunc(c));
        return imax(i, i4_zero());
    } else {
        static_assert(Addr == clamp_mirrored_repeat && Norm, "mirrored repeat needs normalized coordinates");
        f4 c = mul(W, mirror_fold(s));
        i4 i = iadd(vtrunc(c), as_i4(eq(c, W)));
        return imax(i, i4_zero());
    }
}

// The two taps and the weight of one axis per lane.
struct taps {
    i4 i0;  // first tap
    i4 i1;  // second tap (next_tap)
    f4 w;   // weight of the second tap, u - floor(u)
};

// linear_taps under the mode of Addr, with the mode's limiting, wrapping or
// marking applied. Under clamp a tap beyond M is replaced by -1, so out
// taps are the negative ones. Under the repeating modes a NaN or infinite
// coordinate has no taps; they are kept at 0 so that nothing outside the
// image is read.
//
// Under clamp_none a kernel may sample anywhere in [0, S), where the first
// tap of [0, 0.5) and the second of (S - 0.5, S) would fall one pixel
// outside: the taps are held to 0 .. M. Inside [0.5, S - 0.5] that changes
// nothing; at any other coordinate (NaN and infinities too) it keeps the
// reads on the image.
template <int Addr, bool Norm>
TAVN_INLINE taps linear_taps(f4 s, f4 S, i4 M) {
    const f4 zero = f4_zero();
    f4 c;
    if constexpr (Addr == clamp_none || Addr == clamp) {
        c = Norm ? mul(s, S) : s;
    } else if constexpr (Addr == clamp_edge) {
        c = Norm ? mul(vmax(vmin(s, f4_splat(1.0f)), zero), S) : vmax(vmin(s, S), zero);
    } else if constexpr (Addr == clamp_repeat) {
        static_assert(Norm, "repeat needs normalized coordinates");
        c = mul(repeat_fold(s), S);
    } else {
        static_assert(Addr == clamp_mirrored_repeat && Norm, "mirrored repeat needs normalized coordinates");
        c = mul(mirror_fold(s), S);
    }
    f4 u = add(c, f4_splat(-0.5f));  // measured from pixel centres
    if constexpr (Addr == clamp_none) {
        // u held to [0, M] holds the taps: where one would have left the
        // image both fall on the edge pixel, whose blend with itself gives
        // the same bits at any weight, so the weight may become 0. A NaN
        // takes 0.
        u = vmin(vmax(u, zero), to_float(M));
    }
    f4 fl = vfloor(u);
    taps t;
    t.w = sub(u, fl);
    t.i0 = vtrunc(fl);
    t.i1 = isub(t.i0, as_i4(neq(fl, u)));  // next_tap: +1 unless the weight is zero
    if constexpr (Addr == clamp) {
        t.i0 = bor(t.i0, igt(t.i0, M));
        t.i1 = bor(t.i1, igt(t.i1, M));
    } else if constexpr (Addr == clamp_edge) {
        // From an extent of 2^23 on, c + (-0.5) can round up to S, so i0
        // can reach M + 1: it is limited above too (no change below 2^23).
        t.i0 = imax(imin(t.i0, M), i4_zero());
        t.i1 = imin(t.i1, M);
    } else if constexpr (Addr == clamp_repeat) {
        i4 n = iadd(M, i4_splat(1));  // wrap count from max_index, never from size
        t.i0 = iadd(t.i0, band(ilt(t.i0, i4_zero()), n));
        t.i0 = isub(t.i0, band(igt(t.i0, M), n));  // M + 1 only from an extent of 2^23 on
        t.i1 = iadd(t.i1, band(ilt(t.i1, i4_zero()), n));
        t.i1 = isub(t.i1, band(igt(t.i1, M), n));
        t.i0 = imax(t.i0, i4_zero());
        t.i1 = imax(t.i1, i4_zero());
    } else if constexpr (Addr == clamp_mirrored_repeat) {
        t.i0 = imax(imin(t.i0, M), i4_zero());  // as clamp_edge
        t.i1 = imax(imin(t.i1, M), i4_zero());
    }
    return t;
}

// layer_clamp: the layer of an image array from coord lane 2. The layer is
// selected, never scaled, wrapped or tested against the border: the nearest
// whole layer, limited to the existing ones (NaN takes the last). Lane 2 of
// the result holds it.
TAVN_INLINE i4 layer_clamp(const image_desc* d, f4 coord) {
    // Rounding to nearest commutes with limiting (NaN takes the last layer
    // either way), so the layer is limited first and rounded once: a short
    // dependency chain, and in the SSE2 build no round_limit, which selects
    // the same layer whatever its value.
    const f4 r = vmax(vmin(coord, add(desc_size(d), f4_splat(-1.0f))), f4_zero());
    return rint_nonneg_to_i4(r);
}

// tap_skip per lane: the two taps of the axis coincide.
TAVN_INLINE i4 tap_skip(const taps& t) { return ieq(t.i0, t.i1); }

}  // namespace tavn::TAVN_NS
