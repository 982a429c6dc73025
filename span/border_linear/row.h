// Row path: every sample on one pair of tap rows, the x taps of
// consecutive samples dx whole columns apart, the weights the origin's.
// Groups whose columns all lie inside are read straight from the rows
// with wide loads; at most one group at each edge goes to the four-wide
// read; dx = 0 is one colour for the whole span.
#pragma once

#include "span/border_linear/common.h"

namespace tavn::TAVN_NS::span::linear::border {

// The value of each lane in one tap row: the left tap's pixel, or its blend
// with the right one. p is the left tap of lane 0; lane k's left tap is
// dx columns on from lane k - 1's.
template <int DX, bool FX>
TAVN_INLINE f4 row_values(const float* p, intptr_t dx, f4 fx) {
    return row_value<FX>(row_taps<DX, FX>(p, dx), fx);
}

// Which tap rows a direct run reads: the top row alone (zero y weight),
// both rows, one of them outside (it reads as border_color), or none.
enum tap_rows { top_only, both_rows, top_outside, bottom_outside, no_row };

// The bound of a run on the side ahead: the largest tap column of a group
// stays below W (increasing x), or its smallest at 0 or above (decreasing).
struct run_bound {
    int32_t column, step, limit;
    bool decreasing;
    TAVN_INLINE bool in() const { return decreasing ? column >= limit : column < limit; }
    TAVN_INLINE void advance() { column = wadd(column, step); }
};

TAVN_INLINE const float* next_row(const float* p, uintptr_t pitch) {
    return at_bytes(reinterpret_cast<uintptr_t>(p), pitch);
}

// The groups of a direct run: n to the first group out of the bound. p is
// lane 0's left tap in the top row of group n; a group moves it by 4 * dx
// columns.
template <bool T, int DX, bool FX, tap_rows Rows>
TAVN_INLINE void row_run(const output<T> out, uintptr_t& n, uintptr_t groups, const float* p, uintptr_t pitch,
                         intptr_t dx, f4 fx, f4 fy, f4 one, run_bound more) {
    const intptr_t group_step = 4 * dx;
    const f4 zero = f4_zero();
    // alpha of a row pair with one row outside: the blend of 1.0 and 0
    const f4 alpha = Rows == top_outside ? lerp(zero, one, fy) : lerp(one, zero, fy);
    // G and B after the second row's blend
    const f4 gb = Rows == top_only || Rows == no_row ? zero : zero_blend(fy);
    // the border colour of a top row outside, +0.0 (fy lies in (0, 1)) but
    // not a constant, so that b - 0 rounds in the caller's mode (-0.0
    // downward for b = +0.0)
    const f4 top_border = mul(fy, zero);
    for (; n < groups && more.in(); ++n, more.advance(), p = advance_pixels(p, group_step)) {
        if constexpr (Rows == no_row) {
            border_group(out, n);
        } else if constexpr (Rows == top_outside) {
            const f4 b = row_values<DX, FX>(next_row(p, pitch), dx, fx);
            store_rgba(out, n, lerp(top_border, b, fy), gb, alpha);
        } else {
            const auto row = [&](const float* q) TAVN_LAMBDA_INLINE { return row_values<DX, FX>(q, dx, fx); };
            const f4 v = rows_value(row, p, next_row(p, pitch), Rows == both_rows, fy);
            if constexpr (Rows == bottom_outside) {
                store_rgba(out, n, lerp(v, zero, fy), gb, alpha);
            } else if constexpr (Rows == both_rows) {
                store_rgba(out, n, v, gb, one);
            } else {
                out.store_opaque(n, v, one);
            }
        }
    }
}

template <bool T, int DX, bool FX>
TAVN_INLINE void row_run_rows(tap_rows rows, const output<T>& out, uintptr_t& n, uintptr_t groups, const float* p,
                              uintptr_t pitch, intptr_t dx, f4 fx, f4 fy, f4 one, run_bound more) {
    switch (rows) {
        case top_only:
            return row_run<T, DX, FX, top_only>(out, n, groups, p, pitch, dx, fx, fy, one, more);
        case both_rows:
            return row_run<T, DX, FX, both_rows>(out, n, groups, p, pitch, dx, fx, fy, one, more);
        case top_outside:
            return row_run<T, DX, FX, top_outside>(out, n, groups, p, pitch, dx, fx, fy, one, more);
        case bottom_outside:
            return row_run<T, DX, FX, bottom_outside>(out, n, groups, p, pitch, dx, fx, fy, one, more);
        case no_row:
            return row_run<T, DX, FX, no_row>(out, n, groups, p, pitch, dx, fx, fy, one, more);
    }
}

// The loop for the step: specialised loads for dx = 1, -1, 2, -2.
template <bool T, bool FX>
TAVN_INLINE void row_run_step(tap_rows rows, const output<T>& out, uintptr_t& n, uintptr_t groups, const float* p,
                              uintptr_t pitch, int32_t dx, f4 fx, f4 fy, f4 one, run_bound more) {
    with_row_step(dx, [&]<int DX>() TAVN_LAMBDA_INLINE {
        row_run_rows<T, DX, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
    });
}

template <bool T>
TAVN_INLINE void row_span(const span_args<T>& a, const entry_values& e) {
    const image_desc* d = a.d;
    const output<T>& out = a.out;
    if (e.dx == 0) {
        // one colour: the one-pixel read at the origin
        const f4 q = to_f4(TAVN_SAMPLER_FN(read_2d_ff, unnormalized, linear, clamp, _transposed)(
            d, reinterpret_cast<tavn_float4>(a.origin)));
        constant_groups(a, 0, a.groups, q);
        return;
    }

    const int32_t dx = e.dx, W = e.W, step4 = wmul(4, dx);
    const int32_t top_row = e.i0y;
    const auto row_inside = [&](int32_t j) { return j >= 0 && j <= max_index_of<1>(d); };
    tap_rows rows;
    if (!e.ny) {
        rows = row_inside(top_row) ? top_only : no_row;
    } else {
        const bool t = row_inside(top_row), b = top_row != INT32_MAX && row_inside(top_row + 1);
        rows = t ? (b ? both_rows : bottom_outside) : (b ? top_outside : no_row);
    }
    // the transposed A plane of a loop that blends right taps comes from
    // the host's ones where the R plane is formed without colours
    const f4 one = (T && e.nx && dx != 1 && dx != -1) ? ones_of(d) : f4_splat(1.0f);
    const uintptr_t pitch = static_cast<uintptr_t>(row_pitch_of(d));
    const uintptr_t top = row_address(d, top_row);

    // base: lane 0's left tap of group n; lo and hi: the group's smallest
    // and largest tap column
    int32_t base = wadd(wmul(dx, a.start), e.i0x);
    const int32_t lo_off = dx > 0 ? 0 : wmul(3, dx), hi_off = dx > 0 ? wadd(wmul(3, dx), e.nx) : e.nx;
    uintptr_t n = 0;
    const auto lo = [&] { return wadd(base, lo_off); };
    const auto hi = [&] { return wadd(base, hi_off); };
    const auto next = [&] {
        ++n;
        base = wadd(base, step4);
    };
    const auto run = [&](run_bound more) {
        const float* p = at_column(top, base);
        const uintptr_t first = n;
        if (e.nx) {
            row_run_step<T, true>(rows, out, n, a.groups, p, pitch, dx, e.fx, e.fy, one, more);
        } else {
            row_run_step<T, false>(rows, out, n, a.groups, p, pitch, dx, e.fx, e.fy, one, more);
        }
        base = wadd(base, wmul(step4, static_cast<int32_t>(n - first)));
    };
    if (dx > 0) {
        while (n < a.groups && hi() < 0) {
            border_group(out, n);
            next();
        }
        if (W > 0 && n < a.groups && base < 0) {
            edge_group_at<bits>(a, n, false);
            next();
        }
        run({hi(), step4, W, false});
        if (W > 0 && n < a.groups && base < W) {
            edge_group_at<bits>(a, n, false);
            next();
        }
    } else {
        while (n < a.groups && lo() >= W) {
            border_group(out, n);
            next();
        }
        if (W > 0 && n < a.groups && hi() >= W) {
            edge_group_at<bits>(a, n, false);
            next();
        }
        run({lo(), step4, 0, true});
        if (W > 0 && n < a.groups && hi() >= 0) {
            edge_group_at<bits>(a, n, false);
            next();
        }
    }
    for (; n < a.groups; ++n) border_group(out, n);
}

}  // namespace tavn::TAVN_NS::span::linear::border
