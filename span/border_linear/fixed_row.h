// Fixed-row path: a span along one row whose x step is not a stable whole
// number. The tap rows and the y weight are fixed once; the x taps come
// from each sample's own x. Groups inside the image are read straight from
// the rows, groups at an edge by the four-wide read.
#pragma once

#include "span/border_linear/general.h"
#include "span/linear/fixed_row.h"

namespace tavn::TAVN_NS::span::linear::border {

// Lane classes of a group's x: wholly left / right of the image, or inside
// (both x taps in columns 0 to M). A NaN x is neither outside nor inside:
// it counts as at an edge, so the four-wide read serves it.
struct fixed_row_lanes {
    int left, right, inside;
};

TAVN_INLINE fixed_row_lanes fixed_row_classify(f4 x, f4 h, f4 W, f4 M) {
    const f4 xh = sub(x, h);
    return {mask_bits(le(x, flip_sign(h))), mask_bits(le(W, xh)), mask_bits(band(ge(x, h), le(xh, M)))};
}

// Where a level permutes lanes by index and the group's taps lie within
// five adjacent columns b .. b + 4 of the image: the left and right taps
// picked from two loads of four adjacent pixels.
struct tap_window {
    bool fits;
    int32_t b;
    i4 idx;
};
TAVN_INLINE tap_window window_of(i4 i0, int32_t M) {
    const int32_t b = lane<0>(imin(i0, ibroadcast<3>(i0)));  // lanes are monotone: lane 0 or 3 is the least
    const i4 idx = isub(i0, i4_splat(b));
    const bool fits = b <= M - 4 && !mask_bits(bor(igt(idx, i4_splat(3)), ilt(idx, i4_zero())));
    return {fits, b, idx};
}
TAVN_INLINE row_pair window_taps(uintptr_t row, const tap_window& w) {
    const float* p = at_column(row, w.b);
    return {permute_lanes(loadu4(p), w.idx), permute_lanes(loadu4(p + 1), w.idx)};
}

template <bool T, bool TwoRows, bool ZeroSkip>
TAVN_INLINE void fixed_row_group(const output<T>& out, uintptr_t n, f4 x, uintptr_t top, uintptr_t pitch, f4 fy,
                                 int32_t M) {
    // every lane is inside, so its weight is finite
    const axis_taps u = taps_of(add(x, f4_splat(-0.5f)));
    const bool pairs = mask_bits(u.next) == 15;
    f4 r;
    if constexpr (has_lane_permute) {
        const tap_window w = window_of(u.i0, M);
        if (w.fits && pairs) {
            const auto row = [&](uintptr_t q) TAVN_LAMBDA_INLINE { return row_value<true>(window_taps(q, w), u.w); };
            out.store_opaque(n, rows_value(row, top, top + pitch, TwoRows, fy), f4_splat(1.0f));
            return;
        }
    }
    if (pairs)
        r = fixed_row_value<lane_taps_kind::pairs>(top, pitch, TwoRows, u, fy);
    else if (ZeroSkip && mask_bits(eq(u.w, f4_zero())) == 15)
        r = fixed_row_value<lane_taps_kind::centred>(top, pitch, TwoRows, u, fy);
    else
        r = fixed_row_value<lane_taps_kind::mixed>(top, pitch, TwoRows, u, fy);
    out.store_opaque(n, r, f4_splat(1.0f));
}

// The direct run: groups while every lane is inside.
template <bool T, bool TwoRows, bool ZeroSkip>
TAVN_INLINE void fixed_row_run(const output<T> out, uintptr_t& n, uintptr_t groups, f4& t, f4& x, f4 ox, f4 sx, f4 h,
                               f4 W, f4 M, uintptr_t top, uintptr_t pitch, f4 fy, const image_desc* d) {
    // the outputs may alias nothing the loop reads: fours and the last
    // column are read once
    const f4 fours = fours_of(d);
    const int32_t last = max_index_of<0>(d);
    while (n < groups && fixed_row_classify(x, h, W, M).inside == 15) {
        fixed_row_group<T, TwoRows, ZeroSkip>(out, n, x, top, pitch, fy, last);
        t = add(t, fours);
        x = position(ox, sx, t);
        ++n;
    }
}

// Returns false, having written nothing, when the span is not along one
// row with both tap rows inside the image.
template <bool T>
TAVN_INLINE bool fixed_row_span(const span_args<T>& a, const entry_values& e) {
    const image_desc* d = a.d;
    const output<T>& out = a.out;
    if (!(lane<1>(a.step) == 0.0f)) return false;
    if (e.i0y < 0 || static_cast<int64_t>(e.i0y) + e.ny > max_index_of<1>(d)) return false;

    const f4 ox = broadcast<0>(a.origin), sx = broadcast<0>(a.step), oy4 = broadcast<1>(a.origin);
    const f4 h = halves_of(d);
    const f4 W = broadcast<0>(desc_size(d));
    // every x - 0.5 <= M has its taps in the row, however wide
    const f4 M = f4_splat(float_at_most(max_index_of<0>(d)));
    const uintptr_t top = row_address(d, e.i0y);
    const uintptr_t pitch = pitch_of(d);
    const bool decreasing = !(lane<0>(sx) >= 0.0f);  // NaN counts as decreasing
    const bool two_rows = e.ny != 0;

    f4 t = first_sample_index(d, a.start);
    f4 x = position(ox, sx, t);
    uintptr_t n = 0;
    const auto advance = [&] {
        t = next_sample_index(d, t);
        x = position(ox, sx, t);
        ++n;
    };
    // leading border groups: wholly beyond the edge the span comes from
    while (n < a.groups) {
        const fixed_row_lanes c = fixed_row_classify(x, h, W, M);
        if ((decreasing ? c.right : c.left) != 15) break;
        border_group(out, n);
        advance();
    }
    // leading edge groups
    while (n < a.groups && fixed_row_classify(x, h, W, M).inside != 15) {
        edge_group<bits>(a, n, x, oy4);
        advance();
    }
    if (!two_rows) {
        fixed_row_run<T, false, false>(out, n, a.groups, t, x, ox, sx, h, W, M, top, pitch, e.fy, d);
    } else if (!T && !decreasing) {
        fixed_row_run<T, true, true>(out, n, a.groups, t, x, ox, sx, h, W, M, top, pitch, e.fy, d);
    } else {
        fixed_row_run<T, true, false>(out, n, a.groups, t, x, ox, sx, h, W, M, top, pitch, e.fy, d);
    }
    // trailing edge groups, up to the first wholly outside group
    while (n < a.groups) {
        const fixed_row_lanes c = fixed_row_classify(x, h, W, M);
        if ((c.left | c.right) == 15) break;
        edge_group<bits>(a, n, x, oy4);
        advance();
    }
    for (; n < a.groups; ++n) border_group(out, n);
    return true;
}

}  // namespace tavn::TAVN_NS::span::linear::border
