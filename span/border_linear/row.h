// Row path: every sample on one pair of tap rows, the x taps of
// consecutive samples dx whole columns apart, the weights the origin's.
// Groups whose columns all lie inside are read straight from the rows
// with wide loads; at most one group at each edge goes to the four-wide
// read; dx = 0 is one colour for the whole span.
#pragma once

#include "span/border_linear/common.h"

namespace tavn::TAVN_NS::border_linear {

// (v3, v2, v1, v0)
TAVN_INLINE f4 reversed(f4 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

TAVN_INLINE const float* advance_pixels(const float* p, intptr_t n) {
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(n) * 4u);
}

// The value of each lane in one tap row: the left tap's pixel, or its blend
// with the right one. p is the left tap of lane 0; lane k's left tap is
// dx columns on from lane k - 1's. DX is the step of the specialised
// loads, 0 for any other step.
template <int DX, bool FX>
TAVN_INLINE f4 row_values(const float* p, intptr_t dx, f4 fx) {
    f4 l, r;
    if constexpr (DX == 1) {
        l = loadu4(p);
        if constexpr (FX) r = loadu4(p + 1);
    } else if constexpr (DX == -1) {
        l = reversed(loadu4(p - 3));
        if constexpr (FX) r = reversed(loadu4(p - 2));
    } else if constexpr (DX == 2) {
        const f4 a = loadu4(p);
        if constexpr (FX) {
            const f4 c = loadu4(p + 4);  // columns b + 4 .. b + 7
            l = _mm_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0));
            r = _mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1));
        } else {
            const f4 c = loadu4(p + 3);  // b + 3 .. b + 6: nothing past the last left tap
            l = _mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 2, 0));
        }
    } else if constexpr (DX == -2) {
        const f4 a = loadu4(p - 6);  // b - 6 .. b - 3
        if constexpr (FX) {
            const f4 c = loadu4(p - 2);  // b - 2 .. b + 1
            l = _mm_shuffle_ps(c, a, _MM_SHUFFLE(0, 2, 0, 2));
            r = _mm_shuffle_ps(c, a, _MM_SHUFFLE(1, 3, 1, 3));
        } else {
            const f4 c = loadu4(p - 3);  // b - 3 .. b
            l = _mm_shuffle_ps(c, a, _MM_SHUFFLE(0, 2, 1, 3));
        }
    } else {
        const float* p1 = advance_pixels(p, dx);
        const float* p2 = advance_pixels(p1, dx);
        const float* p3 = advance_pixels(p2, dx);
        if constexpr (FX) {
            const f4 lo = _mm_movelh_ps(load_pair(p), load_pair(p1)), hi = _mm_movelh_ps(load_pair(p2), load_pair(p3));
            l = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
            r = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        } else {
            l = combine_lane0(_mm_load_ss(p), _mm_load_ss(p1), _mm_load_ss(p2), _mm_load_ss(p3));
        }
    }
    if constexpr (FX) return lerp(l, r, fx);
    return l;
}

// Which tap rows a direct run reads: the top row alone (zero y weight),
// both rows, one of them outside (it reads as border_color), or none.
enum row_pair { top_only, both_rows, top_outside, bottom_outside, no_row };

// The bound of a run on the side ahead: the largest tap column of a group
// stays below W (increasing x), or its smallest at 0 or above (decreasing).
struct run_bound {
    int32_t column, step, limit;
    bool decreasing;
    TAVN_INLINE bool in() const { return decreasing ? column >= limit : column < limit; }
    TAVN_INLINE void advance() { column = wadd(column, step); }
};

TAVN_INLINE const float* next_row(const float* p, uintptr_t pitch) {
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(p) + pitch);
}

// The groups of a direct run: n to the first group out of the bound. p is
// lane 0's left tap in the top row of group n; a group moves it by 4 * dx
// columns.
template <bool T, int DX, bool FX, row_pair Rows>
TAVN_INLINE void row_run(const output<T>& out, uintptr_t& n, uintptr_t groups, const float* p, uintptr_t pitch,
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
            store_border(out, n);
        } else if constexpr (Rows == top_outside) {
            const f4 b = row_values<DX, FX>(next_row(p, pitch), dx, fx);
            store_rgba(out, n, lerp(top_border, b, fy), gb, alpha);
        } else {
            f4 v = row_values<DX, FX>(p, dx, fx);
            if constexpr (Rows == both_rows) {
                v = lerp(v, row_values<DX, FX>(next_row(p, pitch), dx, fx), fy);
            }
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
TAVN_INLINE void row_run_rows(row_pair rows, const output<T>& out, uintptr_t& n, uintptr_t groups, const float* p,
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
TAVN_INLINE void row_run_step(row_pair rows, const output<T>& out, uintptr_t& n, uintptr_t groups, const float* p,
                              uintptr_t pitch, int32_t dx, f4 fx, f4 fy, f4 one, run_bound more) {
    switch (dx) {
        case 1:
            return row_run_rows<T, 1, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
        case -1:
            return row_run_rows<T, -1, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
        case 2:
            return row_run_rows<T, 2, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
        case -2:
            return row_run_rows<T, -2, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
        default:
            return row_run_rows<T, 0, FX>(rows, out, n, groups, p, pitch, dx, fx, fy, one, more);
    }
}

template <bool T>
TAVN_INLINE void row_path(const span_args& a, const entry_values& e, const output<T>& out) {
    const image_desc* d = a.d;
    if (e.dx == 0) {
        // one colour: the one-pixel read at the origin
        f4 q;
        if constexpr (T) {
            q = to_f4(TAVN_SAMPLER_FN(read_2d_ff, unnormalized, linear, clamp, _transposed)(
                d, reinterpret_cast<tavn_float4>(a.origin)));
        } else {
            q = bilinear_read_2d<17>(d, a.origin);
        }
        for (uintptr_t g = 0; g < a.groups; ++g) out.store_color(g, q);
        return;
    }

    const int32_t dx = e.dx, W = e.W, step4 = wmul(4, dx);
    const int32_t top_row = e.i0y;
    const auto row_inside = [&](int32_t j) { return j >= 0 && j <= max_index_of<1>(d); };
    row_pair rows;
    if (!e.ny) {
        rows = row_inside(top_row) ? top_only : no_row;
    } else {
        const bool t = row_inside(top_row), b = top_row != INT32_MAX && row_inside(top_row + 1);
        rows = t ? (b ? both_rows : bottom_outside) : (b ? top_outside : no_row);
    }
    // the transposed A plane of a loop that blends right taps comes from
    // the host's ones where the R plane is formed without colours
    const f4 one = (T && e.nx && dx != 1 && dx != -1) ? load4(span::consts(d) + TAVN_CONST_ONES) : f4_splat(1.0f);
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
            store_border(out, n);
            next();
        }
        if (W > 0 && n < a.groups && base < 0) {
            store_edge_at(out, n, a);
            next();
        }
        run({hi(), step4, W, false});
        if (W > 0 && n < a.groups && base < W) {
            store_edge_at(out, n, a);
            next();
        }
    } else {
        while (n < a.groups && lo() >= W) {
            store_border(out, n);
            next();
        }
        if (W > 0 && n < a.groups && hi() >= W) {
            store_edge_at(out, n, a);
            next();
        }
        run({lo(), step4, 0, true});
        if (W > 0 && n < a.groups && hi() >= 0) {
            store_edge_at(out, n, a);
            next();
        }
    }
    for (; n < a.groups; ++n) store_border(out, n);
}

}  // namespace tavn::TAVN_NS::border_linear
