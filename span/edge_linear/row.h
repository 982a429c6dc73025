// row_span: whole-number steps along one row. Every sample has the origin's
// weights and taps c(g) + k * dx (+ 1), so the span splits by integer
// column tests into constant runs beyond the edges, at most one edge_group
// per edge, and a direct run read straight from one or two rows.
#pragma once

#include "span/edge_linear/shared.h"

namespace tavn::TAVN_NS::edge_linear {

// The tap loads of one direct group, lane k at columns c + k * dx (left)
// and c + k * dx + 1 (right, when the x weight is not 0).
enum class row_load {
    unit,         // dx = 1
    unit_down,    // dx = -1
    double_,      // dx = 2
    double_down,  // dx = -2
    any,          // |dx| >= 3
};

template <row_load L, bool F>
TAVN_INLINE row_pair row_taps_at(const float* p, int64_t c, int32_t dx) {
    const float* q = p + static_cast<intptr_t>(c);
    if constexpr (L == row_load::unit) {
        const f4 l = loadu4(q);
        return {l, F ? loadu4(q + 1) : l};
    } else if constexpr (L == row_load::unit_down) {
        // (c - 3 .. c) and (c - 2 .. c + 1), reversed
        const f4 l = loadu4(q - 3);
        const f4 lr = _mm_shuffle_ps(l, l, _MM_SHUFFLE(0, 1, 2, 3));
        if constexpr (!F) return {lr, lr};
        const f4 r = loadu4(q - 2);
        return {lr, _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 1, 2, 3))};
    } else if constexpr (L == row_load::double_) {
        if constexpr (F) {
            const f4 a = loadu4(q), b = loadu4(q + 4);  // c .. c + 7
            return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
        } else {
            const f4 a = loadu4(q), b = loadu4(q + 3);  // c .. c + 6: c + 7 may lie past the row
            const f4 l = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 2, 0));
            return {l, l};
        }
    } else if constexpr (L == row_load::double_down) {
        if constexpr (F) {
            const f4 a = loadu4(q - 6), b = loadu4(q - 2);  // c - 6 .. c + 1
            return {_mm_shuffle_ps(b, a, _MM_SHUFFLE(0, 2, 0, 2)), _mm_shuffle_ps(b, a, _MM_SHUFFLE(1, 3, 1, 3))};
        } else {
            const f4 a = loadu4(q - 6), b = loadu4(q - 3);  // c - 6 .. c
            const f4 l = _mm_shuffle_ps(b, a, _MM_SHUFFLE(0, 2, 1, 3));
            return {l, l};
        }
    } else {
        const intptr_t s = dx;
        if constexpr (F) return load_pairs(q, q + s, q + 2 * s, q + 3 * s);
        const f4 l = load_singles(q, q + s, q + 2 * s, q + 3 * s);
        return {l, l};
    }
}

// The rows a direct run reads, chosen once: both taps of a row outside the
// image clamp to the edge row, and then no y blend is needed.
struct direct_rows {
    const float* top;
    const float* bottom;
    bool two;
};

// Values, not references: the loops store through float pointers, which
// could alias anything referenced, and would reload it at every group.
template <bool T>
struct row_run {
    output<T> out;
    uintptr_t groups;
    direct_rows rows;
    f4 wx, wy, ones;
    int32_t dx;

    template <row_load L, bool F>
    TAVN_INLINE f4 value(int64_t c) const {
        const row_pair a = row_taps_at<L, F>(rows.top, c, dx);
        f4 v = F ? lerp(a.l, a.r, wx) : a.l;
        if (rows.two) {
            const row_pair b = row_taps_at<L, F>(rows.bottom, c, dx);
            v = lerp(v, F ? lerp(b.l, b.r, wx) : b.l, wy);
        }
        return v;
    }

    // The maximal run from group g on while cond(c) holds; returns the
    // first group after it.
    template <row_load L, bool F, class Cond>
    TAVN_INLINE uintptr_t maximal(uintptr_t g, int64_t c, Cond cond) const {
        const int64_t step = 4 * static_cast<int64_t>(dx);
        do {
            out.store_opaque(g, value<L, F>(c), ones);
            ++g;
            c += step;
        } while (g < groups && cond(c));
        return g;
    }

    // The transposed unit-step loops with a weight: two groups per step
    // while a third follows, then one or two more, the last of which may
    // have one tap a column beyond the row, read from the edge column.
    TAVN_INLINE uintptr_t unit_pairs_up(uintptr_t g, int64_t c, int64_t W) const {
        while (g + 3 <= groups && c + 11 < W) {
            out.store_opaque(g, value<row_load::unit, true>(c), ones);
            out.store_opaque(g + 1, value<row_load::unit, true>(c + 4), ones);
            g += 2;
            c += 8;
        }
        if (g + 1 < groups && c + 8 <= W) {
            out.store_opaque(g, value<row_load::unit, true>(c), ones);
            out.store_opaque(g + 1, last_up(c + 4, W), ones);
            return g + 2;
        }
        out.store_opaque(g, last_up(c, W), ones);
        return g + 1;
    }
    TAVN_INLINE f4 last_up(int64_t c, int64_t W) const {
        if (c + 4 < W) return value<row_load::unit, true>(c);
        const auto at = [&](const float* p) {
            const f4 l = loadu4(p + static_cast<intptr_t>(c));
            return lerp(l, _mm_shuffle_ps(l, l, _MM_SHUFFLE(3, 3, 2, 1)), wx);
        };
        f4 v = at(rows.top);
        if (rows.two) v = lerp(v, at(rows.bottom), wy);
        return v;
    }

    TAVN_INLINE uintptr_t unit_pairs_down(uintptr_t g, int64_t c) const {
        while (g + 3 <= groups && c - 10 >= 0) {
            out.store_opaque(g, value<row_load::unit_down, true>(c), ones);
            out.store_opaque(g + 1, value<row_load::unit_down, true>(c - 4), ones);
            g += 2;
            c -= 8;
        }
        if (g + 1 < groups && c - 7 >= 0) {
            out.store_opaque(g, value<row_load::unit_down, true>(c), ones);
            out.store_opaque(g + 1, value<row_load::unit_down, true>(c - 4), ones);
            return g + 2;
        }
        out.store_opaque(g, last_down(c), ones);
        return g + 1;
    }
    TAVN_INLINE f4 last_down(int64_t c) const {
        if (c - 3 >= 0) return value<row_load::unit_down, true>(c);
        // c = 2: lane 3's first tap, column -1, is read from column 0
        const auto at = [&](const float* p) {
            const f4 q = loadu4(p + static_cast<intptr_t>(c) - 2);  // columns 0 .. 3
            return lerp(_mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 0, 1, 2)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 1, 2, 3)),
                        wx);
        };
        f4 v = at(rows.top);
        if (rows.two) v = lerp(v, at(rows.bottom), wy);
        return v;
    }
};

// The direct run from group g at column c; returns the first group after it.
template <bool T>
uintptr_t row_direct(const span_args<T>& s, uintptr_t g, const int64_t c, const int32_t dx, const float fx,
                     const int32_t r, const float fy) {
    const image_desc* d = s.d;
    const int64_t W = static_cast<int64_t>(max_index_of<0>(d)) + 1;
    const int32_t last_row = max_index_of<1>(d);
    const bool f = fx != 0.0f;
    const int64_t span3 = 3 * static_cast<int64_t>(dx);
    direct_rows rows;
    const int32_t row = r < 0 ? 0 : (r >= last_row ? last_row : r);
    rows.top = pixel_at(d, 0, row);
    rows.bottom = at_bytes(reinterpret_cast<uintptr_t>(rows.top), pitch_of(d));
    rows.two = r >= 0 && r < last_row && fy != 0.0f;
    const row_run<T> run{s.out, s.groups, rows, f4_splat(fx), f4_splat(fy), ones_of(d), dx};
    if (dx > 0) {
        const auto in = [=](int64_t cc) { return cc + span3 + (f ? 1 : 0) < W; };
        if (dx == 1) {
            if (!f) return run.template maximal<row_load::unit, false>(g, c, in);
            if (T) return run.unit_pairs_up(g, c, W);
            return run.template maximal<row_load::unit, true>(g, c, in);
        }
        if (dx == 2)
            return f ? run.template maximal<row_load::double_, true>(g, c, in)
                     : run.template maximal<row_load::double_, false>(g, c, in);
        return f ? run.template maximal<row_load::any, true>(g, c, in)
                 : run.template maximal<row_load::any, false>(g, c, in);
    }
    const auto in = [=](int64_t cc) { return cc + span3 >= 0; };
    if (dx == -1) {
        if (!f) return run.template maximal<row_load::unit_down, false>(g, c, in);
        if (T) return run.unit_pairs_down(g, c);
        return run.template maximal<row_load::unit_down, true>(g, c, in);
    }
    if (dx == -2)
        return f ? run.template maximal<row_load::double_down, true>(g, c, in)
                 : run.template maximal<row_load::double_down, false>(g, c, in);
    return f ? run.template maximal<row_load::any, true>(g, c, in)
             : run.template maximal<row_load::any, false>(g, c, in);
}

template <bool T>
void row_span(const span_args<T>& s, int32_t dx, int32_t i0x, float fx, int32_t r, float fy) {
    const image_desc* d = s.d;
    if (dx == 0) {
        // every sample at o
        constant_groups(s, 0, s.groups, edge_color(s, s.o, broadcast<1>(s.o)));
        return;
    }
    const int64_t W = static_cast<int64_t>(max_index_of<0>(d)) + 1;
    const bool f = fx != 0.0f;
    const int64_t step = 4 * static_cast<int64_t>(dx), span3 = 3 * static_cast<int64_t>(dx);
    const int64_t c0 = i0x + static_cast<int64_t>(dx) * s.start;
    const f4 ox = broadcast<0>(s.o), oy = broadcast<1>(s.o), sx = broadcast<0>(s.step);
    const auto c_of = [&](uintptr_t g) { return c0 + step * static_cast<int64_t>(g); };
    const auto color_at = [&](uintptr_t g) {
        return edge_color(s, span::position(ox, sx, span::group_sample_index(s.d, s.start, g)), oy);
    };

    // leftmost and rightmost taps of a group
    const int64_t lo = dx > 0 ? 0 : span3, hi = (dx > 0 ? span3 : 0) + (f ? 1 : 0);
    // the side the span enters from: left when ascending, right otherwise
    const auto beyond_near = [&](int64_t c) { return dx > 0 ? c + hi < 0 : c + lo >= W; };
    const auto crosses_near = [&](int64_t c) { return dx > 0 ? c + lo < 0 : c + hi >= W; };
    const auto within_far = [&](int64_t c) { return dx > 0 ? c + hi < W : c + lo >= 0; };
    const auto reaches_far = [&](int64_t c) { return dx > 0 ? c + lo < W : c + hi >= 0; };

    uintptr_t g = 0;
    if (g < s.groups && beyond_near(c_of(g))) {
        const f4 color = color_at(g);
        do s.out.store_color(g++, color);
        while (g < s.groups && beyond_near(c_of(g)));
    }
    if (g < s.groups && crosses_near(c_of(g))) edge_group_at(s, g++, true);
    if (g < s.groups && within_far(c_of(g))) g = row_direct(s, g, c_of(g), dx, fx, r, fy);
    if (g < s.groups && reaches_far(c_of(g))) edge_group_at(s, g++, true);
    if (g < s.groups) constant_groups(s, g, s.groups, color_at(g));
}

}  // namespace tavn::TAVN_NS::edge_linear
