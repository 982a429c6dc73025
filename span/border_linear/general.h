// General path: the four-wide read's per-lane arithmetic for any step,
// group by group, every tap tested before it is loaded. Zero groups before
// and after the image, masked taps at its edges, unconditional loads inside.
#pragma once

#include "span/border_linear/common.h"

namespace tavn::TAVN_NS::span::linear::border {

// The taps of a group's two axes (linear_taps under clamp: an index above M
// becomes -1, so an outside index is negative) and its lane classes.
struct general_group {
    taps x, y;
    int wholly_out;  // lanes with both x taps or both y taps outside
    int tap_out;     // lanes with some tap outside
};

TAVN_INLINE general_group general_classify(f4 ox, f4 oy, f4 sx, f4 sy, f4 t, i4 Mx, i4 My) {
    general_group g;
    // unnormalized clamp leaves the extent unread
    g.x = linear_taps<clamp, false>(position(ox, sx, t), f4_zero(), Mx);
    g.y = linear_taps<clamp, false>(position(oy, sy, t), f4_zero(), My);
    g.wholly_out = mask_bits(bor(band(g.x.i0, g.x.i1), band(g.y.i0, g.y.i1)));
    g.tap_out = mask_bits(bor(bor(g.x.i0, g.x.i1), bor(g.y.i0, g.y.i1)));
    return g;
}

// G and B: the zero channels of the taps blended like R.
TAVN_INLINE f4 general_gb(const general_group& g) {
    const f4 gx = zero_blend(g.x.w);
    return lerp(gx, gx, g.y.w);
}

// All four taps blended, x first, then y (also where a weight is zero).
// Masked: a tap outside reads as border_color and loads nothing; alpha is
// blended like R.
template <bool Masked, bool T>
TAVN_INLINE void general_store(const output<T>& out, uintptr_t n, const image_desc* d, const general_group& g) {
    const lane_rows row0 = rows_of(d, g.y.i0), row1 = rows_of(d, g.y.i1);
    const lane_cols col0 = cols_of(g.x.i0), col1 = cols_of(g.x.i1);
    const f4 one = f4_splat(1.0f);
    if constexpr (Masked) {
        const i4 in00 = bor(g.x.i0, g.y.i0), in10 = bor(g.x.i1, g.y.i0);
        const i4 in01 = bor(g.x.i0, g.y.i1), in11 = bor(g.x.i1, g.y.i1);
        const auto alpha = [&](i4 flagged) { return bandnot(as_f4(negative(flagged)), one); };
        const auto inside = [](i4 flagged) { return ~mask_bits(flagged) & 15; };
        const f4 r00 = gather_plane_masked(row0, col0, inside(in00)),
                 r10 = gather_plane_masked(row0, col1, inside(in10));
        const f4 r01 = gather_plane_masked(row1, col0, inside(in01)),
                 r11 = gather_plane_masked(row1, col1, inside(in11));
        const f4 top = lerp(r00, r10, g.x.w), bottom = lerp(r01, r11, g.x.w);
        const f4 atop = lerp(alpha(in00), alpha(in10), g.x.w), abottom = lerp(alpha(in01), alpha(in11), g.x.w);
        store_rgba(out, n, lerp(top, bottom, g.y.w), general_gb(g), lerp(atop, abottom, g.y.w));
    } else {
        const f4 top = lerp(gather_plane(row0, col0), gather_plane(row0, col1), g.x.w);
        const f4 bottom = lerp(gather_plane(row1, col0), gather_plane(row1, col1), g.x.w);
        // every tap inside: alpha 1.0 + w * (1.0 - 1.0) stays 1.0 in any rounding mode
        store_rgba(out, n, lerp(top, bottom, g.y.w), general_gb(g), one);
    }
}

template <bool T>
TAVN_INLINE void general_span(const span_args<T>& a) {
    const image_desc* d = a.d;
    const output<T> out = a.out;
    const f4 ox = broadcast<0>(a.origin), oy = broadcast<1>(a.origin);
    const f4 sx = broadcast<0>(a.step), sy = broadcast<1>(a.step);
    const i4 M = desc_max_index(d);
    const i4 Mx = ibroadcast<0>(M), My = ibroadcast<1>(M);
    f4 t = first_sample_index(d, a.start);
    uintptr_t n = 0;
    general_group g = general_classify(ox, oy, sx, sy, t, Mx, My);
    const auto advance = [&] {
        t = next_sample_index(d, t);
        ++n;
        if (n < a.groups) g = general_classify(ox, oy, sx, sy, t, Mx, My);
    };
    // leading border groups
    while (n < a.groups && g.wholly_out == 15) {
        border_group(out, n);
        advance();
    }
    // leading partial groups
    while (n < a.groups && g.tap_out) {
        general_store<true>(out, n, d, g);
        advance();
    }
    // inside groups
    while (n < a.groups && !g.tap_out) {
        general_store<false>(out, n, d, g);
        advance();
    }
    // trailing partial groups
    while (n < a.groups && g.wholly_out != 15) {
        general_store<true>(out, n, d, g);
        advance();
    }
    // trailing border groups
    for (; n < a.groups; ++n) border_group(out, n);
}

}  // namespace tavn::TAVN_NS::span::linear::border
