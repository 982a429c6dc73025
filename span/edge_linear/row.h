// row_span: whole-number steps along one row. Every sample has the origin's
// weights and taps c(g) + k * dx (+ 1), so the span splits by integer
// column tests into constant runs beyond the edges, at most one edge_group
// per edge, and a direct run read straight from one or two rows.
#pragma once

#include "span/edge_linear/common.h"

namespace tavn::TAVN_NS::span::linear::edge {

// The rows a direct run reads, chosen once: both taps of a row outside the
// image clamp to the edge row, and then no y blend is needed.
struct direct_rows {
    const float* top;
    const float* bottom;
    bool two;
};

// What the loops of a direct run work with; the outputs they take apart,
// so that no copy of 32 bytes at once goes through memory.
template <bool T>
struct row_run {
    uintptr_t groups;
    direct_rows rows;
    f4 wx, wy, ones;
    int32_t dx;

    // lane k's taps at columns c + k * dx (and c + k * dx + 1 with F)
    template <int DX, bool F>
    TAVN_INLINE f4 value(int64_t c) const {
        const intptr_t k = static_cast<intptr_t>(c);
        const auto row = [&](const float* r)
                             TAVN_LAMBDA_INLINE { return row_value<F>(row_taps<DX, F>(r + k, dx), wx); };
        return rows_value(row, rows.top, rows.bottom, rows.two, wy);
    }

    // The maximal run from group g on while cond(c) holds; returns the
    // first group after it. A function of its own, on copies in registers,
    // which the loop's float stores could otherwise alias.
    template <int DX, bool F, class Cond>
    __attribute__((noinline)) uintptr_t maximal(const output<T>& out_in, uintptr_t g, int64_t c, Cond cond) const {
        const output<T> out = out_in;
        const row_run run = *this;
        const int64_t step = 4 * static_cast<int64_t>(run.dx);
        do {
            out.store_opaque(g, run.template value<DX, F>(c), run.ones);
            ++g;
            c += step;
        } while (g < run.groups && cond(c));
        return g;
    }

    // The transposed unit-step loops with a weight: two groups per step
    // while a third follows, then one or two more, the last of which may
    // have one tap a column beyond the row, read from the edge column.
    TAVN_INLINE uintptr_t unit_pairs_up(const output<T> out, uintptr_t g, int64_t c, int64_t W) const {
        while (g + 3 <= groups && c + 11 < W) {
            out.store_opaque(g, value<1, true>(c), ones);
            out.store_opaque(g + 1, value<1, true>(c + 4), ones);
            g += 2;
            c += 8;
        }
        if (g + 1 < groups && c + 8 <= W) {
            out.store_opaque(g, value<1, true>(c), ones);
            out.store_opaque(g + 1, last_up(c + 4, W), ones);
            return g + 2;
        }
        out.store_opaque(g, last_up(c, W), ones);
        return g + 1;
    }
    TAVN_INLINE f4 last_up(int64_t c, int64_t W) const {
        if (c + 4 < W) return value<1, true>(c);
        const auto at = [&](const float* r) TAVN_LAMBDA_INLINE {
            const f4 l = loadu4(r + static_cast<intptr_t>(c));
            return lerp(l, pick<1, 2, 3, 3>(l, l), wx);
        };
        return rows_value(at, rows.top, rows.bottom, rows.two, wy);
    }

    TAVN_INLINE uintptr_t unit_pairs_down(const output<T> out, uintptr_t g, int64_t c) const {
        while (g + 3 <= groups && c - 10 >= 0) {
            out.store_opaque(g, value<-1, true>(c), ones);
            out.store_opaque(g + 1, value<-1, true>(c - 4), ones);
            g += 2;
            c -= 8;
        }
        if (g + 1 < groups && c - 7 >= 0) {
            out.store_opaque(g, value<-1, true>(c), ones);
            out.store_opaque(g + 1, value<-1, true>(c - 4), ones);
            return g + 2;
        }
        out.store_opaque(g, last_down(c), ones);
        return g + 1;
    }
    TAVN_INLINE f4 last_down(int64_t c) const {
        if (c - 3 >= 0) return value<-1, true>(c);
        // c = 2: lane 3's first tap, column -1, is read from column 0
        const auto at = [&](const float* r) TAVN_LAMBDA_INLINE {
            const f4 q = loadu4(r + static_cast<intptr_t>(c) - 2);  // columns 0 .. 3
            return lerp(pick<2, 1, 0, 0>(q, q), reversed(q), wx);
        };
        return rows_value(at, rows.top, rows.bottom, rows.two, wy);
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
    rows.top = at_bytes(row_address(d, row), 0);
    rows.bottom = at_bytes(row_address(d, row), pitch_of(d));
    rows.two = r >= 0 && r < last_row && fy != 0.0f;
    const row_run<T> run{s.groups, rows, f4_splat(fx), f4_splat(fy), ones_of(d), dx};
    // with a weight the transposed unit steps read two groups at a time
    if (T && f && dx == 1) return run.unit_pairs_up(s.out, g, c, W);
    if (T && f && dx == -1) return run.unit_pairs_down(s.out, g, c);
    const auto up = [=](int64_t cc) { return cc + span3 + (f ? 1 : 0) < W; };
    const auto down = [=](int64_t cc) { return cc + span3 >= 0; };
    return with_row_step(dx, [&]<int DX>() TAVN_LAMBDA_INLINE {
        const auto run_while = [&](auto in) TAVN_LAMBDA_INLINE {
            return f ? run.template maximal<DX, true>(s.out, g, c, in)
                     : run.template maximal<DX, false>(s.out, g, c, in);
        };
        if constexpr (DX > 0) return run_while(up);
        if constexpr (DX < 0) return run_while(down);
        return dx > 0 ? run_while(up) : run_while(down);
    });
}

template <bool T>
void row_span(const span_args<T>& s, int32_t dx, int32_t i0x, float fx, int32_t r, float fy) {
    const image_desc* d = s.d;
    if (dx == 0) {
        // every sample at o
        constant_groups(s, 0, s.groups, edge_color(s, s.origin, broadcast<1>(s.origin)));
        return;
    }
    const int64_t W = static_cast<int64_t>(max_index_of<0>(d)) + 1;
    const bool f = fx != 0.0f;
    const int64_t step = 4 * static_cast<int64_t>(dx), span3 = 3 * static_cast<int64_t>(dx);
    const int64_t c0 = i0x + static_cast<int64_t>(dx) * s.start;
    const f4 ox = broadcast<0>(s.origin), oy = broadcast<1>(s.origin), sx = broadcast<0>(s.step);
    const auto c_of = [&](uintptr_t g) { return c0 + step * static_cast<int64_t>(g); };
    const auto color_at = [&](uintptr_t g) {
        return edge_color(s, position(ox, sx, group_sample_index(s.d, s.start, g)), oy);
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
    if (g < s.groups && crosses_near(c_of(g))) edge_group_at<bits>(s, g++, true);
    if (g < s.groups && within_far(c_of(g))) g = row_direct(s, g, c_of(g), dx, fx, r, fy);
    if (g < s.groups && reaches_far(c_of(g))) edge_group_at<bits>(s, g++, true);
    if (g < s.groups) constant_groups(s, g, s.groups, color_at(g));
}

}  // namespace tavn::TAVN_NS::span::linear::edge
