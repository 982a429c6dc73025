// The unnormalized linear clamp-to-edge span read. The span is classified
// once, by its steps and its origin's weights, and read by one path:
// whole-number steps on both axes walk integer taps with the origin's
// weights (row_span, diagonal_span); a fractional x step along one row pair
// fixes the rows (fixed_row_span); anything else is read lane by lane
// (gather_span).
#include "span/edge_linear/diagonal.h"
#include "span/edge_linear/fixed_row.h"
#include "span/edge_linear/gather.h"
#include "span/edge_linear/row.h"

namespace tavn::TAVN_NS::edge_linear {

namespace {

template <int Bits, bool T>
int32_t edge_span(const image_desc* d, int32_t start, uintptr_t count, output<T> out, tavn_float4 origin,
                  tavn_float4 step_in) {
    static_assert(Bits == 18, "the unnormalized linear clamp-to-edge sampler");
    const f4 step = to_f4(step_in);
    const char* cv = span::consts(d);
    const f4 halves = load4(cv + TAVN_CONST_HALVES);

    // a whole-number step converts to int32 and back unchanged (2^31 does not)
    const i4 n = vtrunc(vrint(step));
    const int whole = mask_bits(eq(to_float(n), step));
    // origin_limit: a NaN lane becomes the cap too
    const f4 o = vmin(to_f4(origin), f4_splat(1073741824.0f));
    const f4 u = sub(o, halves), fl = vfloor(u), w = sub(u, fl);
    // integral_step: the origin's weight stays below 1 by more than the drift
    // of the span's last index
    const f4 bound = span::stability_bound(d, to_float(i4_splat(span::last_sample_index(start, count))));
    const int integral = whole & mask_bits(lt(w, bound));

    const span_args<T> s{d, out, start, span::group_count(count), o, step};
    if (s.groups == 0) return 0;
    if (!(integral & 2)) {
        gather_span(s);
        return 0;
    }
    const i4 i0 = vtrunc(fl);
    const i4 i1 = isub(i0, as_i4(neq(w, f4_zero())));
    const float fx = lane<0>(w), fy = lane<1>(w);
    const bool zero_y_step = lane<1>(step) == 0.0f;
    if (!(integral & 1)) {
        if (zero_y_step && lane<1>(i0) >= 0 && lane<1>(i1) <= max_index_of<1>(d))
            fixed_row_span(s, lane<1>(i0), fy);
        else
            gather_span(s);
        return 0;
    }
    const int32_t dx = lane<0>(n), dy = lane<1>(n);
    const int32_t ex = fx != 0.0f, ey = fy != 0.0f;
    // taps beyond int32 would wrap the column and row tests
    if (zero_y_step) {
        if (dx == 0 || taps_in_int32(lane<0>(fl), dx, ex, start, s.groups))
            row_span(s, dx, lane<0>(i0), fx, lane<1>(i0), fy);
        else
            gather_span(s);
    } else {
        if (taps_in_int32(lane<0>(fl), dx, ex, start, s.groups) && taps_in_int32(lane<1>(fl), dy, ey, start, s.groups))
            diagonal_span(s, dx, dy, lane<0>(i0), lane<1>(i0), fx, fy);
        else
            gather_span(s);
    }
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::edge_linear

TAVN_DEFINE_SPAN(18, unnormalized, linear, clamp_edge, tavn::TAVN_NS::edge_linear::edge_span)
