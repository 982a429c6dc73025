// fixed_row_span: a fractional x step along one row pair. Groups with a lane
// near or beyond a side edge go to the four-wide read; the groups between
// are read straight from the rows, each lane with its own x taps and weight
// and the span's y weight.
#pragma once

#include "span/edge_linear/common.h"
#include "span/linear/fixed_row.h"

namespace tavn::TAVN_NS::span::linear::edge {

// What the direct run of a fixed row works with.
struct fixed_run {
    uintptr_t groups;
    uintptr_t top, pitch;
    f4 wy, ones, halves, last, ox, dx, fours;
};

// The direct run from group g, whose positions are x (sample indices t);
// returns the first group after it and leaves t and x at that group.
template <bool T, bool Two, bool Descending>
__attribute__((noinline)) uintptr_t fixed_row_direct(const span_args<T>& s, const fixed_run& run_in, uintptr_t g,
                                                     f4& t_io, f4& x_io) {
    // copies, which the output stores cannot alias, and no copy of 32
    // bytes at once through memory
    const output<T> out = s.out;
    const fixed_run run = run_in;
    f4 t = t_io, x = x_io;
    do {
        // every lane is inside, so its weight is finite
        const axis_taps u = taps_of(add(x, f4_splat(-0.5f)));
        const int m = mask_bits(u.next);
        f4 v;
        if (m == 15)
            v = fixed_row_value<lane_taps_kind::pairs>(run.top, run.pitch, Two, u, run.wy);
        else if (!Descending && m == 0)
            v = fixed_row_value<lane_taps_kind::centred>(run.top, run.pitch, Two, u, run.wy);
        else
            v = fixed_row_value<lane_taps_kind::mixed>(run.top, run.pitch, Two, u, run.wy);
        out.store_opaque(g, v, run.ones);
        ++g;
        t = add(t, run.fours);
        x = position(run.ox, run.dx, t);
        // only the far edge can be crossed; a NaN lane counts as beyond
    } while (g < run.groups && mask_bits(Descending ? ge(x, run.halves) : le(sub(x, run.halves), run.last)) == 15);
    t_io = t;
    x_io = x;
    return g;
}

template <bool T>
void fixed_row_span(const span_args<T>& s, int32_t r, float fy) {
    const image_desc* d = s.d;
    const uintptr_t top = row_address(d, r);
    const fixed_run run{s.groups,
                        top,
                        pitch_of(d),
                        f4_splat(fy),
                        ones_of(d),
                        halves_of(d),
                        f4_splat(float_at_most(max_index_of<0>(d))),
                        broadcast<0>(s.origin),
                        broadcast<0>(s.step),
                        fours_of(d)};
    // an unordered sign counts as below: a NaN step descends
    const bool descending = !(lane<0>(s.step) >= 0.0f);
    const f4 oy = broadcast<1>(s.origin);
    // lanes inside: x >= 0.5 and x - 0.5 <= W - 1, so a NaN lane is outside
    const auto inside = [&](f4 x) {
        return mask_bits(band(ge(x, run.halves), le(sub(x, run.halves), run.last))) == 15;
    };

    uintptr_t g = 0;
    f4 t = first_sample_index(d, s.start);
    f4 x = position(run.ox, run.dx, t);
    const auto advance = [&] {
        ++g;
        t = add(t, run.fours);
        x = position(run.ox, run.dx, t);
    };
    while (g < s.groups && !inside(x)) {
        edge_group<bits>(s, g, x, oy);
        advance();
    }
    if (g < s.groups) {
        if (fy != 0.0f)
            g = descending ? fixed_row_direct<T, true, true>(s, run, g, t, x)
                           : fixed_row_direct<T, true, false>(s, run, g, t, x);
        else
            g = descending ? fixed_row_direct<T, false, true>(s, run, g, t, x)
                           : fixed_row_direct<T, false, false>(s, run, g, t, x);
    }
    while (g < s.groups) {
        edge_group<bits>(s, g, x, oy);
        advance();
    }
}

}  // namespace tavn::TAVN_NS::span::linear::edge
