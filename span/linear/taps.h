// The tap loads of the direct runs: four lanes' left taps, and with F the
// right taps beside them, as R planes, from lanes at any addresses, at
// columns of one row, or dx columns apart along a row.
#pragma once

#include "span/linear/common.h"

namespace tavn::TAVN_NS::span::linear {

// Left and right taps of one row; without F the right taps are the left.
struct row_pair {
    f4 l, r;
};

// One row's value per lane: the left tap, or with F its blend with the right.
template <bool F>
TAVN_INLINE f4 row_value(const row_pair& t, f4 wx) {
    return F ? lerp(t.l, t.r, wx) : t.l;
}

// Lane k's taps at pk: (pk[0], pk[1]), each pair one 8-byte load, or pk[0].
template <bool F>
TAVN_INLINE row_pair lane_taps(const float* p0, const float* p1, const float* p2, const float* p3) {
    if constexpr (F) {
        const f4 a = load_pairs(p0, p1), b = load_pairs(p2, p3);
        return {even_lanes(a, b), odd_lanes(a, b)};
    } else {
        const f4 l = combine_lane0(load_pixel(p0), load_pixel(p1), load_pixel(p2), load_pixel(p3));
        return {l, l};
    }
}

// Lane k's taps `stride` bytes on from lane k - 1's, lane 0's at p.
template <bool F>
TAVN_INLINE row_pair strided_taps(uintptr_t p, uintptr_t stride) {
    return lane_taps<F>(at_bytes(p, 0), at_bytes(p, stride), at_bytes(p, 2 * stride), at_bytes(p, 3 * stride));
}

// Lane k's taps at column c.at[k] of a row.
template <bool F>
TAVN_INLINE row_pair column_taps(uintptr_t row, const lane_cols& c) {
    return lane_taps<F>(at_column(row, c.at[0]), at_column(row, c.at[1]), at_column(row, c.at[2]),
                        at_column(row, c.at[3]));
}

// Lane k's taps k * dx columns on from p, the left taps of lane 0. DX is
// the step of the wide loads (1, -1, 2, -2), 0 for any other step; no
// load reaches past the last tap the lanes read.
template <int DX, bool F>
TAVN_INLINE row_pair row_taps(const float* p, intptr_t dx) {
    if constexpr (DX == 1) {
        const f4 l = loadu4(p);
        return {l, F ? loadu4(p + 1) : l};
    } else if constexpr (DX == -1) {
        // (c - 3 .. c) and (c - 2 .. c + 1), reversed
        const f4 l = reversed(loadu4(p - 3));
        return {l, F ? reversed(loadu4(p - 2)) : l};
    } else if constexpr (DX == 2) {
        const f4 a = loadu4(p);
        if constexpr (F) {
            const f4 b = loadu4(p + 4);  // c + 4 .. c + 7
            return {even_lanes(a, b), odd_lanes(a, b)};
        } else {
            const f4 l = pick<0, 2, 1, 3>(a, loadu4(p + 3));  // c + 3 .. c + 6: c + 7 may lie past the row
            return {l, l};
        }
    } else if constexpr (DX == -2) {
        const f4 a = loadu4(p - 6);  // c - 6 .. c - 3
        if constexpr (F) {
            const f4 b = loadu4(p - 2);  // c - 2 .. c + 1
            return {pick<2, 0, 2, 0>(b, a), pick<3, 1, 3, 1>(b, a)};
        } else {
            const f4 l = pick<3, 1, 2, 0>(loadu4(p - 3), a);  // c - 3 .. c
            return {l, l};
        }
    } else {
        return lane_taps<F>(p, p + dx, p + 2 * dx, p + 3 * dx);
    }
}

// A direct group over its tap rows: row(top), the top row's values,
// blended with row(bottom) by wy when two (row a lambda marked
// TAVN_LAMBDA_INLINE); the rows are blended in one pass, with the values a
// second pass over stored top rows would give.
template <class Row, class At>
TAVN_INLINE f4 rows_value(Row row, At top, At bottom, bool two, f4 wy) {
    f4 v = row(top);
    if (two) v = lerp(v, row(bottom), wy);
    return v;
}

// f.template operator()<DX>() with the DX of row_taps for the step dx; f
// marked TAVN_LAMBDA_INLINE.
template <class F>
TAVN_INLINE auto with_row_step(int32_t dx, F f) {
    switch (dx) {
        case 1:
            return f.template operator()<1>();
        case -1:
            return f.template operator()<-1>();
        case 2:
            return f.template operator()<2>();
        case -2:
            return f.template operator()<-2>();
        default:
            return f.template operator()<0>();
    }
}

}  // namespace tavn::TAVN_NS::span::linear
