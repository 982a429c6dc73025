// fixed_row_span: a fractional x step along one row pair. Groups with a lane
// near or beyond a side edge go to the four-wide read; the groups between
// are read straight from the rows, each lane with its own x taps and weight
// and the span's y weight.
#pragma once

#include "span/edge_linear/pieces.h"

namespace tavn::TAVN_NS::edge_linear {

// The largest float not above m (m >= 0): u <= it exactly when u <= m, so
// no position whose first tap lies past the row passes, however wide.
TAVN_INLINE float float_at_most(int32_t m) {
    const float f = static_cast<float>(m);
    if (static_cast<int64_t>(f) <= m) return f;
    // rounded up: the float below it (positive, so one less in its bits)
    return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, f) - 1u);
}

template <bool T>
void fixed_row_span(const span_args<T>& s, int32_t r, float fy) {
    const image_desc* d = s.d;
    const uintptr_t pitch = pitch_of(d);
    const float* top = pixel_at(d, 0, r);
    const float* bottom = at_bytes(reinterpret_cast<uintptr_t>(top), pitch);
    const bool two_rows = fy != 0.0f;
    const f4 wy = f4_splat(fy);
    const f4 last = f4_splat(float_at_most(d->max_index[0]));
    const f4 halves = load4(span::consts(d) + TAVN_CONST_HALVES);
    const f4 ones = ones_of(d);
    // an unordered sign counts as below: a NaN step descends
    const bool descending = !(lane0(s.step) >= 0.0f);
    const f4 ox = span::spread<0>(s.o), oy = span::spread<1>(s.o), dx = span::spread<0>(s.step);

    // Lanes inside: x >= 0.5 and x - 0.5 <= W - 1, so a NaN lane is outside.
    const auto near_ok = [&](f4 x) { return mask_bits(ge(x, halves)) == 15; };
    const auto far_ok = [&](f4 x) { return mask_bits(le(sub(x, halves), last)) == 15; };
    const auto inside = [&](f4 x) { return near_ok(x) && far_ok(x); };
    const auto before_far_edge = [&](f4 x) { return descending ? near_ok(x) : far_ok(x); };

    // One row's taps of a direct group; every tap lies in the row.
    const auto row = [&](const float* p, i4 i0, i4 i1, bool pairs) -> row_pair {
        const lane_cols c0 = cols_of(i0);
        if (pairs) return load_pairs(p + c0.at[0], p + c0.at[1], p + c0.at[2], p + c0.at[3]);
        const lane_cols c1 = cols_of(i1);
        return {load_singles(p + c0.at[0], p + c0.at[1], p + c0.at[2], p + c0.at[3]),
                load_singles(p + c1.at[0], p + c1.at[1], p + c1.at[2], p + c1.at[3])};
    };

    uintptr_t g = 0;
    f4 t = span::first_sample_index(d, s.start);
    f4 x = span::position(ox, dx, t);
    const auto advance = [&] {
        ++g;
        t = span::next_sample_index(d, t);
        x = span::position(ox, dx, t);
    };

    while (g < s.groups && !inside(x)) {
        edge_group(s, g, x, oy);
        advance();
    }
    if (g < s.groups) {
        do {
            const f4 u = add(x, f4_splat(-0.5f));
            const f4 fl = vfloor(u);
            const f4 wx = sub(u, fl);
            const i4 i0 = vtrunc(fl);
            const int weighted = mask_bits(neq(wx, f4_zero()));
            f4 v;
            if (!descending && weighted == 0) {
                // every lane on a column centre: the left taps alone
                const lane_cols c0 = cols_of(i0);
                v = load_singles(top + c0.at[0], top + c0.at[1], top + c0.at[2], top + c0.at[3]);
                if (two_rows)
                    v = lerp(v,
                             load_singles(bottom + c0.at[0], bottom + c0.at[1], bottom + c0.at[2], bottom + c0.at[3]),
                             wy);
            } else {
                // the right tap is the next column only where the weight is not 0
                const i4 i1 = isub(i0, as_i4(neq(wx, f4_zero())));
                const bool pairs = weighted == 15;
                const row_pair a = row(top, i0, i1, pairs);
                v = lerp(a.l, a.r, wx);
                if (two_rows) {
                    const row_pair b = row(bottom, i0, i1, pairs);
                    v = lerp(v, lerp(b.l, b.r, wx), wy);
                }
            }
            store_direct(s, g, v, ones);
            advance();
        } while (g < s.groups && before_far_edge(x));
    }
    while (g < s.groups) {
        edge_group(s, g, x, oy);
        advance();
    }
}

}  // namespace tavn::TAVN_NS::edge_linear
