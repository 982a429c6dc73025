// diagonal_span: whole-number steps on both axes, dy != 0. Each sample lies
// (dx, dy) pixels from the one before and keeps the origin's weights, so
// its top-left tap is S bytes from the previous one. The groups whose lane 0
// still has a tap outside on the side where the line enters, and those from
// the first whose lane 3 has one outside where it leaves, go to the
// four-wide read; the groups between are read straight from memory.
#pragma once

#include "span/edge_linear/common.h"

namespace tavn::TAVN_NS::span::linear::edge {

// What the direct run of a diagonal works with. Lane 3 of group g
// stays inside on the leaving side while its first taps (xg + 3 dx,
// yg + 3 dy) are below `limit` (ascending axis) or not below it (descending).
struct diagonal_run {
    uintptr_t groups;
    uintptr_t pitch, S;  // bytes to the next row, and to the next sample
    f4 wx, wy, ones;
    int64_t dx4, dy4, x_limit, y_limit;
    bool x_up, y_up;
};

// The direct run from group g, whose lane 0 has its top-left tap at p and
// first taps (xg, yg); returns the first group after it.
template <bool T, bool Ex, bool Ey>
__attribute__((noinline)) uintptr_t diagonal_direct(const span_args<T>& s, const diagonal_run& run_in, uintptr_t g,
                                                    uintptr_t p, int64_t xg, int64_t yg) {
    // copies, which the output stores cannot alias, and no copy of 32
    // bytes at once through memory
    const output<T> out = s.out;
    const diagonal_run run = run_in;
    const uintptr_t S = run.S, S4 = 4 * run.S;
    const auto row = [&](uintptr_t q) TAVN_LAMBDA_INLINE { return row_value<Ex>(strided_taps<Ex>(q, S), run.wx); };
    do {
        out.store_opaque(g++, rows_value(row, p, p + run.pitch, Ey, run.wy), run.ones);
        p += S4;
        xg += run.dx4;
        yg += run.dy4;
    } while (g < run.groups && (run.x_up ? xg < run.x_limit : xg >= run.x_limit) &&
             (run.y_up ? yg < run.y_limit : yg >= run.y_limit));
    return g;
}

template <bool T>
void diagonal_span(const span_args<T>& s, int32_t dx, int32_t dy, int32_t i0x, int32_t i0y, float fx, float fy) {
    const image_desc* d = s.d;
    const int64_t W = static_cast<int64_t>(max_index_of<0>(d)) + 1, H = static_cast<int64_t>(max_index_of<1>(d)) + 1;
    const int64_t ex = fx != 0.0f, ey = fy != 0.0f;
    const int64_t x0 = i0x + static_cast<int64_t>(dx) * s.start, y0 = i0y + static_cast<int64_t>(dy) * s.start;
    const int64_t dx4 = 4 * static_cast<int64_t>(dx), dy4 = 4 * static_cast<int64_t>(dy);
    const int64_t dx3 = 3 * static_cast<int64_t>(dx), dy3 = 3 * static_cast<int64_t>(dy);

    // lane 0 inside on the entering side, lane 3 inside on the leaving side
    const auto entered = [&](int64_t xg, int64_t yg) {
        return (dx >= 0 ? xg >= 0 : xg + ex < W) && (dy > 0 ? yg >= 0 : yg + ey < H);
    };
    const auto not_left = [&](int64_t xg, int64_t yg) {
        return (dx >= 0 ? xg + dx3 + ex < W : xg + dx3 >= 0) && (dy > 0 ? yg + dy3 + ey < H : yg + dy3 >= 0);
    };

    uintptr_t g = 0;
    int64_t xg = x0, yg = y0;
    while (g < s.groups && !entered(xg, yg)) {
        edge_group_at<bits>(s, g++, false);
        xg += dx4;
        yg += dy4;
    }
    if (g < s.groups && not_left(xg, yg)) {
        const uintptr_t pitch = pitch_of(d);
        const diagonal_run run{s.groups,
                               pitch,
                               scaled(dx, 4) + scaled(dy, pitch),
                               f4_splat(fx),
                               f4_splat(fy),
                               ones_of(d),
                               dx4,
                               dy4,
                               dx >= 0 ? W - dx3 - ex : -dx3,
                               dy > 0 ? H - dy3 - ey : -dy3,
                               dx >= 0,
                               dy > 0};
        const uintptr_t p = data_of(d) + scaled(yg, pitch) + scaled(xg, 4);
        if (ex)
            g = ey ? diagonal_direct<T, true, true>(s, run, g, p, xg, yg)
                   : diagonal_direct<T, true, false>(s, run, g, p, xg, yg);
        else
            g = ey ? diagonal_direct<T, false, true>(s, run, g, p, xg, yg)
                   : diagonal_direct<T, false, false>(s, run, g, p, xg, yg);
    }
    while (g < s.groups) edge_group_at<bits>(s, g++, false);
}

}  // namespace tavn::TAVN_NS::span::linear::edge
