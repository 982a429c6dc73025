// The unnormalized linear clamp-to-edge span read. The span is classified
// once, by its steps and its origin's weights, and read by one path:
// whole-number steps on both axes walk integer taps with the origin's
// weights (row_span, diagonal_span); a fractional x step along one row pair
// fixes the rows (fixed_row_span); anything else is read lane by lane
// (gather_span).
#include "span/edge_linear/diagonal.h"
#include "span/edge_linear/fixed_row.h"
#include "span/edge_linear/general.h"
#include "span/edge_linear/row.h"

namespace tavn::TAVN_NS::span::linear::edge {

namespace {

template <int Bits, bool T>
int32_t read_span(const image_desc* d, int32_t start, uintptr_t count, output<T> out, tavn_float4 origin,
                  tavn_float4 step_in) {
    static_assert(Bits == bits, "the unnormalized linear clamp-to-edge sampler");
    const f4 step = to_f4(step_in);
    // origin_limit: a NaN lane becomes the cap too
    const f4 o = vmin(to_f4(origin), f4_splat(1073741824.0f));
    const axis_taps u = taps_of(sub(o, halves_of(d)));
    // integral_step: a whole step whose origin weight stays below 1 by more
    // than the drift of the span's last index
    const whole_steps n = whole_steps_of(d, step, u.w, last_sample_index(start, count));

    const span_args<T> s{d, out, start, group_count(count), o, step};
    if (s.groups == 0) return 0;
    if (!(n.stable & 2)) {
        gather_span(s);
        return 0;
    }
    const i4 i1 = isub(u.i0, u.next);
    const float fx = lane<0>(u.w), fy = lane<1>(u.w);
    const bool zero_y_step = lane<1>(step) == 0.0f;
    if (!(n.stable & 1)) {
        if (zero_y_step && lane<1>(u.i0) >= 0 && lane<1>(i1) <= max_index_of<1>(d))
            fixed_row_span(s, lane<1>(u.i0), fy);
        else
            gather_span(s);
        return 0;
    }
    const int32_t dx = lane<0>(n.n), dy = lane<1>(n.n);
    const int32_t ex = fx != 0.0f, ey = fy != 0.0f;
    // taps beyond int32 would wrap the column and row tests
    if (zero_y_step) {
        if (dx == 0 || admitted(lane<0>(u.fl), dx, ex, start, s.groups))
            row_span(s, dx, lane<0>(u.i0), fx, lane<1>(u.i0), fy);
        else
            gather_span(s);
    } else {
        if (admitted(lane<0>(u.fl), dx, ex, start, s.groups) && admitted(lane<1>(u.fl), dy, ey, start, s.groups))
            diagonal_span(s, dx, dy, lane<0>(u.i0), lane<1>(u.i0), fx, fy);
        else
            gather_span(s);
    }
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::span::linear::edge

TAVN_DEFINE_SPAN(18, unnormalized, linear, clamp_edge, tavn::TAVN_NS::span::linear::edge::read_span)
