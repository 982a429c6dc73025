// Four-wide bilinear reads of 2D images, every linear sampler, interleaved
// and transposed. The taps and weights are linear_taps' per lane; the fast
// paths only change how the taps are fetched, never which taps are blended,
// with which weights or in which order (x first, then y, every lane).
#pragma once

#include "core/lanes.h"

namespace tavn::TAVN_NS {

// The bottom row of a uniform row pair, addressed from the top row: the
// next row, or row 0 when repeat wraps the pair (i0y = max_index, i1y = 0).
// The same row where the taps coincide while y_frac_zero fails (a lane
// without taps among lanes at row centres), so that nothing past the image
// is read.
template <int Addr>
TAVN_INLINE const float* bottom_of(const image_desc* d, const float* top, i4 i0y, i4 i1y) {
    const uintptr_t t = reinterpret_cast<uintptr_t>(top);
    if constexpr (Addr == clamp_repeat || Addr == clamp_mirrored_repeat) {
        const int32_t j0 = lane<0>(i0y), j1 = lane<0>(i1y);
        if (j0 == j1) return top;
        if (Addr == clamp_repeat && j0 > j1) {
            const uintptr_t back = pitch_offset(max_index_of<1>(d), row_pitch_of(d));
            return reinterpret_cast<const float*>(t - back);
        }
    }
    return reinterpret_cast<const float*>(t + static_cast<uintptr_t>(row_pitch_of(d)));
}

// Left and right taps of one row of a fast path, as R planes.
struct row_taps {
    f4 l, r;
};

// row_run: four adjacent pixels, or five when the right taps are the next
// column. The test leaves i1x - i0x the same in every lane; it is 0 also
// where a lane without taps keeps x_frac_zero from holding.
TAVN_INLINE row_taps run_row(const float* p, bool five) {
    const f4 l = loadu4(p);
    return {l, five ? loadu4(p + 1) : l};
}

// row_stride2: eight adjacent pixels, even ones left, odd ones right.
TAVN_INLINE row_taps stride2_row(const float* p) {
    const f4 a = loadu4(p), b = loadu4(p + 4);
    return {even_lanes(a, b), odd_lanes(a, b)};
}

// lane_gather: 4, 8 or 16 single loads, the R plane. Out of line, so that
// the registers its addresses take are saved only on its way, not on the
// row paths' (on x86-64 the taps travel in vector registers).
__attribute__((noinline)) inline f4 lane_gather(const image_desc* d, i4 i0x, i4 i1x, f4 wx, i4 i0y, i4 i1y, f4 wy,
                                                bool xfz, bool yfz) {
    const lane_rows row0 = rows_of(d, i0y);
    const lane_cols col0 = cols_of(i0x);
    lane_cols col1;
    f4 r = gather_plane(row0, col0);
    if (!xfz) {
        col1 = cols_of(i1x);
        r = lerp(r, gather_plane(row0, col1), wx);
    }
    if (!yfz) {
        const lane_rows row1 = rows_of(d, i1y);
        f4 b = gather_plane(row1, col0);
        if (!xfz) b = lerp(b, gather_plane(row1, col1), wx);
        r = lerp(r, b, wy);
    }
    return r;
}

// The in-range paths: every tap inside the image.
template <int Addr, bool Transposed>
TAVN_INLINE pack_t<Transposed> in_range(const image_desc* d, const taps& tx, const taps& ty, bool xfz, bool yfz) {
    const f4 one = f4_splat(1.0f);

    if (all_lanes(band(same_as_lane0(ty.i0), same_as_lane0(ty.i1)))) {  // rows_uniform
        const i4 li = lane_index_of(d);
        const i4 x0 = ibroadcast<0>(tx.i0), x1 = ibroadcast<0>(tx.i1);
        const float* top = run_base(d, tx.i0, ty.i0);
        const bool run = all_lanes(band(ieq(isub(tx.i0, li), x0), ieq(isub(tx.i1, li), x1)));
        const i4 li2 = iadd(li, li);
        if (run || all_lanes(band(band(ieq(isub(tx.i0, li2), x0), ieq(isub(tx.i1, li2), x1)),
                                  ieq(tx.i1, iadd(tx.i0, i4_splat(1)))))) {
            // row_run, or row_stride2 (whose x taps never coincide)
            const bool five = lane<0>(tx.i1) != lane<0>(tx.i0);
            const row_taps t = run ? run_row(top, five) : stride2_row(top);
            f4 r = xfz ? t.l : lerp(t.l, t.r, tx.w);
            if (!yfz) {
                const float* bot = bottom_of<Addr>(d, top, ty.i0, ty.i1);
                const row_taps b = run ? run_row(bot, five) : stride2_row(bot);
                r = lerp(r, xfz ? b.l : lerp(b.l, b.r, tx.w), ty.w);
            }
            return pack<Transposed>({r, Transposed ? ones_of(d) : one});
        }
    }

    return pack<Transposed>({lane_gather(d, tx.i0, tx.i1, tx.w, ty.i0, ty.i1, ty.w, xfz, yfz), one});
}

// masked_gather: taps outside the image are border_color and read nothing;
// alpha is blended like R, so it carries the weight of the inside taps.
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> masked_gather(const image_desc* d, const taps& tx, const taps& ty, bool xfz, bool yfz) {
    const f4 one = f4_splat(1.0f);
    struct tap {
        f4 r, a;
    };
    const auto fetch = [&](const lane_rows& rows, const lane_cols& cols, i4 ix, i4 iy) {
        const i4 out = negative(bor(ix, iy));
        return tap{gather_plane_masked(rows, cols, ~mask_bits(out) & 15), bandnot(as_f4(out), one)};
    };
    const auto blend = [](const tap& a, const tap& b, f4 w) { return tap{lerp(a.r, b.r, w), lerp(a.a, b.a, w)}; };

    const lane_rows row0 = rows_of(d, ty.i0);
    const lane_cols col0 = cols_of(tx.i0);
    lane_cols col1;
    tap top = fetch(row0, col0, tx.i0, ty.i0);
    if (!xfz) {
        col1 = cols_of(tx.i1);
        top = blend(top, fetch(row0, col1, tx.i1, ty.i0), tx.w);
    }
    if (!yfz) {
        const lane_rows row1 = rows_of(d, ty.i1);
        tap bottom = fetch(row1, col0, tx.i0, ty.i1);
        if (!xfz) bottom = blend(bottom, fetch(row1, col1, tx.i1, ty.i1), tx.w);
        top = blend(top, bottom, ty.w);
    }
    return pack<Transposed>({top.r, top.a});
}

template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4_linear(const image_desc* d, f4 x, f4 y) {
    using s = sampler<Bits>;
    constexpr int addr = s::addr;
    const linear_axes<addr, s::normalized> axes(d);
    const taps tx = axes.template on<0>(x);
    const taps ty = axes.template on<1>(y);
    // x_frac_zero and y_frac_zero. A lane without taps (NaN weight, whose
    // taps linear_taps parked on pixel 0) never counts as one with a single
    // tap: its two taps differ by the rule.
    i4 skip_x = tap_skip(tx), skip_y = tap_skip(ty);
    if constexpr (addr == clamp_repeat || addr == clamp_mirrored_repeat) {
        skip_x = band(skip_x, as_i4(eq(tx.w, tx.w)));
        skip_y = band(skip_y, as_i4(eq(ty.w, ty.w)));
    }
    const bool xfz = all_lanes(skip_x);
    const bool yfz = all_lanes(skip_y);
    if constexpr (addr == clamp) {
        // border_mask: a tap outside has a negative (replaced) index
        if (mask_bits(bor(bor(tx.i0, tx.i1), bor(ty.i0, ty.i1)))) return masked_gather<Transposed>(d, tx, ty, xfz, yfz);
    }
    return in_range<addr, Transposed>(d, tx, ty, xfz, yfz);
}

}  // namespace tavn::TAVN_NS
