// Diagonal path: whole-number steps on both axes, the y step not zero.
// The taps of consecutive samples move by whole pixels and share the
// origin's weights; five stages of groups, tested on each group's front
// tap (most advanced along the step) and back tap (least advanced).
#pragma once

#include "span/border_linear/row.h"

namespace tavn::TAVN_NS::span::linear::border {

// One axis of the diagonal: the offsets of the front and back taps from
// lane 0's first tap, and the sides of the image the line comes from
// (before) and goes toward (past).
template <bool Negative>
struct diagonal_axis {
    int32_t front, back, size;
    diagonal_axis(int32_t d, int32_t next, int32_t s)
        : front(Negative ? wmul(3, d) : wadd(wmul(3, d), next)), back(Negative ? next : 0), size(s) {}
    TAVN_INLINE bool before(int32_t i) const { return Negative ? i >= size : i < 0; }
    TAVN_INLINE bool past(int32_t i) const { return Negative ? i < 0 : i >= size; }
};

// The direct run, both tap rows of a group read in one go (the same values
// as a first pass over the top rows and a second blending in the bottom).
template <bool T, bool FX, bool FY, class More>
TAVN_INLINE void diagonal_run(const output<T> out, uintptr_t& n, uintptr_t groups, uintptr_t p, uintptr_t stride,
                              uintptr_t pitch, f4 fx, f4 fy, f4 one, More more) {
    // G and B after the second row's blend
    const f4 gb = zero_blend(fy);
    // lane k at p + k * stride bytes
    const auto row = [&](uintptr_t q) TAVN_LAMBDA_INLINE { return row_value<FX>(strided_taps<FX>(q, stride), fx); };
    for (; n < groups && more(); ++n, p += 4 * stride) {
        const f4 v = rows_value(row, p, p + pitch, FY, fy);
        if constexpr (FY) {
            store_rgba(out, n, v, gb, one);
        } else {
            out.store_opaque(n, v, one);
        }
    }
}

template <bool XNeg, bool YNeg, bool T>
TAVN_INLINE void diagonal_case(const span_args<T>& a, const entry_values& e) {
    const image_desc* d = a.d;
    const output<T>& out = a.out;
    const diagonal_axis<XNeg> ax(e.dx, e.nx, e.W);
    const diagonal_axis<YNeg> ay(e.dy, e.ny, e.H);
    const int32_t sx4 = wmul(4, e.dx), sy4 = wmul(4, e.dy);
    int32_t X = wadd(wmul(e.dx, a.start), e.i0x), Y = wadd(wmul(e.dy, a.start), e.i0y);
    uintptr_t n = 0;
    const auto next = [&] {
        ++n;
        X = wadd(X, sx4);
        Y = wadd(Y, sy4);
    };
    const auto ahead_inside = [&] { return !ax.past(wadd(X, ax.front)) && !ay.past(wadd(Y, ay.front)); };

    // leading border: the front tap before the image on y, then on x
    while (n < a.groups && ay.before(wadd(Y, ay.front))) {
        border_group(out, n);
        next();
    }
    while (n < a.groups && ax.before(wadd(X, ax.front))) {
        border_group(out, n);
        next();
    }
    // leading edge: the back tap still before the image on an axis
    if (e.W > 0) {
        while (n < a.groups && (ax.before(wadd(X, ax.back)) || ay.before(wadd(Y, ay.back)))) {
            edge_group_at<bits>(a, n, false);
            next();
        }
    }
    // direct run: the front tap past the image on neither axis
    if (n < a.groups && ahead_inside()) {
        const uintptr_t pitch = static_cast<uintptr_t>(row_pitch_of(d));
        const uintptr_t p = reinterpret_cast<uintptr_t>(at_column(row_address(d, Y), X));
        const uintptr_t stride = static_cast<uintptr_t>(static_cast<intptr_t>(e.dy)) * pitch +
                                 static_cast<uintptr_t>(4 * static_cast<intptr_t>(e.dx));
        const auto more = [&] {
            if (!ahead_inside()) return false;
            X = wadd(X, sx4);
            Y = wadd(Y, sy4);
            return true;
        };
        const f4 one = (T && e.nx) ? ones_of(d) : f4_splat(1.0f);
        if (e.nx) {
            if (e.ny) {
                diagonal_run<T, true, true>(out, n, a.groups, p, stride, pitch, e.fx, e.fy, one, more);
            } else {
                diagonal_run<T, true, false>(out, n, a.groups, p, stride, pitch, e.fx, e.fy, one, more);
            }
        } else if (e.ny) {
            diagonal_run<T, false, true>(out, n, a.groups, p, stride, pitch, e.fx, e.fy, one, more);
        } else {
            diagonal_run<T, false, false>(out, n, a.groups, p, stride, pitch, e.fx, e.fy, one, more);
        }
    }
    // trailing edge: until the back tap lies past the image on both axes;
    // with a negative x step one group at most
    if (e.W > 0) {
        while (n < a.groups && !(ax.past(wadd(X, ax.back)) && ay.past(wadd(Y, ay.back)))) {
            edge_group_at<bits>(a, n, false);
            next();
            if (XNeg) break;
        }
    }
    for (; n < a.groups; ++n) border_group(out, n);
}

template <bool T>
TAVN_INLINE void diagonal_span(const span_args<T>& a, const entry_values& e) {
    switch ((e.dx < 0) + 2 * (e.dy < 0)) {
        case 0:
            return diagonal_case<false, false>(a, e);
        case 1:
            return diagonal_case<true, false>(a, e);
        case 2:
            return diagonal_case<false, true>(a, e);
        case 3:
            return diagonal_case<true, true>(a, e);
        default:
            __builtin_trap();
    }
}

}  // namespace tavn::TAVN_NS::span::linear::border
