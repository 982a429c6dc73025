// The unnormalized linear clamp-to-border span reads. Once per call the
// entry decides how the whole span is served: wholly beyond one edge (the
// border fill), a row or a diagonal line of stable whole-number steps, a
// row with a fractional x step, or group by group (the general path).
#include "span/border_linear/diagonal.h"
#include "span/border_linear/fixed_row.h"
#include "span/border_linear/row.h"

namespace tavn::TAVN_NS::span::linear::border {

namespace {

// Whole-number paths form tap indices and group bounds in int32: a span is
// admitted only when seven times each step, every tap index of every group
// (the lanes past count included) and origin - 0.5 stay within int32.
template <bool T>
TAVN_INLINE bool admitted(const span_args<T>& a, const entry_values& e, f4 v) {
    if ((mask_bits(lt(vabs(v), f4_splat(2147483648.0f))) & 3) != 3) return false;
    // beyond 2^30 groups the sample indices themselves leave int32; below,
    // the products stay far inside int64 once 7 * d fits
    if (a.groups > (uintptr_t{1} << 30)) return false;
    const auto axis = [&](int64_t d, int32_t i0, int32_t next) {
        if (7 * d < INT32_MIN || 7 * d > INT32_MAX) return false;
        return taps_in_int32(i0, static_cast<int32_t>(d), next, a.start, a.groups);
    };
    return axis(e.dx, e.i0x, e.nx) && axis(e.dy, e.i0y, e.ny);
}

template <int Bits, bool T>
TAVN_INLINE int32_t read_span(const image_desc* d, int32_t start, uintptr_t count, const output<T>& out,
                              tavn_float4 origin_in, tavn_float4 step_in) {
    static_assert(Bits == bits, "the unnormalized linear clamp-to-border sampler");
    const f4 origin = to_f4(origin_in), step = to_f4(step_in);
    const span_args<T> a{d, out, start, group_count(count), origin, step};

    // the first and the last sample; last wraps in int32
    const int32_t last = last_sample_index(start, count);
    const f4 p0 = add(origin, mul(step, to_float(i4_splat(start))));
    const f4 p1 = add(origin, mul(step, to_float(i4_splat(last))));

    // span_outside: both ends beyond the same edge, on any lane
    const f4 h = halves_of(d);
    const f4 trip = bor(le(vmax(p0, p1), flip_sign(h)), le(desc_size(d), sub(vmin(p0, p1), h)));
    if (mask_bits(trip)) {
        constant_groups(a, 0, a.groups, f4_zero());
        return 0;
    }

    // integral_step: a whole step in int32 whose origin fraction stays
    // below the stability bound over the span's length
    const f4 v = sub(origin, h);
    const whole_steps steps = whole_steps_of(d, step, sub(v, vfloor(v)), last);

    // the entry values
    const axis_taps u = taps_of(add(origin, f4_splat(-0.5f)));
    entry_values e;
    e.dx = lane<0>(steps.n);
    e.dy = lane<1>(steps.n);
    e.i0x = lane<0>(u.i0);
    e.i0y = lane<1>(u.i0);
    e.nx = -lane<0>(u.next);
    e.ny = -lane<1>(u.next);
    e.fx = broadcast<0>(u.w);
    e.fy = broadcast<1>(u.w);
    e.W = wadd(max_index_of<0>(d), 1);
    e.H = wadd(max_index_of<1>(d), 1);

    if (steps.stable == 2 && fixed_row_span(a, e)) return 0;
    if (steps.stable == 3 && admitted(a, e, v)) {
        if (e.dy != 0) {
            diagonal_span(a, e);
        } else {
            row_span(a, e);
        }
        return 0;
    }
    general_span(a);
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::span::linear::border

TAVN_DEFINE_SPAN(17, unnormalized, linear, clamp, tavn::TAVN_NS::span::linear::border::read_span)
