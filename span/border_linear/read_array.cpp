// The unnormalized linear clamp-to-border span reads. Once per call the
// entry decides how the whole span is served: wholly beyond one edge (the
// border fill), a row or a diagonal line of stable whole-number steps, a
// row with a fractional x step, or group by group (the general path).
#include "span/border_linear/diagonal.h"
#include "span/border_linear/fixed_row.h"
#include "span/border_linear/row.h"

namespace tavn::TAVN_NS::border_linear {

namespace {

// Whole-number paths form tap indices and group bounds in int32: a span is
// admitted only when seven times each step, every tap index of every group
// (the lanes past count included) and origin - 0.5 stay within int32.
TAVN_INLINE bool admitted(const span_args& a, const entry_values& e, f4 v) {
    if ((mask_bits(lt(vabs(v), f4_splat(2147483648.0f))) & 3) != 3) return false;
    // beyond 2^30 groups the sample indices themselves leave int32; below,
    // the products stay far inside int64 once 7 * d fits
    if (a.groups > (uintptr_t{1} << 30)) return false;
    const int64_t first = a.start, final = first + 4 * static_cast<int64_t>(a.groups) - 1;
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    const auto axis = [&](int64_t d, int64_t i0, int64_t next) {
        if (!fits(7 * d)) return false;
        const int64_t lo = i0 + d * first, hi = i0 + d * final;
        return fits(lo) && fits(hi) && fits(lo + next) && fits(hi + next);
    };
    return axis(e.dx, e.i0x, e.nx) && axis(e.dy, e.i0y, e.ny);
}

template <int Bits, bool T>
TAVN_INLINE int32_t read_span(const image_desc* d, int32_t start, uintptr_t count, const output<T>& out,
                              tavn_float4 origin_in, tavn_float4 step_in) {
    const f4 origin = to_f4(origin_in), step = to_f4(step_in);
    const char* cv = span::consts(d);
    const span_args a{d, start, span::group_count(count), origin, step};

    // the first and the last sample; last wraps in int32
    const int32_t last = span::last_sample_index(start, count);
    const f4 flast = to_float(i4_splat(last));
    const f4 p0 = add(origin, mul(step, to_float(i4_splat(start))));
    const f4 p1 = add(origin, mul(step, flast));

    // span_outside: both ends beyond the same edge, on any lane
    const f4 h = load4(cv + TAVN_CONST_HALVES);
    const f4 neg_h = _mm_xor_ps(h, as_f4(i4_splat(INT32_MIN)));
    const f4 trip = bor(le(vmax(p0, p1), neg_h), le(desc_size(d), sub(vmin(p0, p1), h)));
    if (mask_bits(trip)) {
        for (uintptr_t g = 0; g < a.groups; ++g) store_border(out, g);
        return 0;
    }

    // integral_step: a whole step in int32 whose origin fraction stays
    // below the stability bound over the span's length
    const i4 isteps = vcvt_current_mode(step);
    const int integral = mask_bits(eq(to_float(isteps), step)) & 3;
    const f4 v = sub(origin, h);
    int pass = 0;
    if (integral) {
        const f4 frac = sub(v, vfloor(v));
        pass = integral & mask_bits(lt(frac, span::stability_bound(d, flast)));
    }

    // the entry values
    const f4 u0 = add(origin, f4_splat(-0.5f));
    const f4 fl0 = vfloor(u0);
    const f4 frac0 = sub(u0, fl0);
    const i4 i0 = vcvt_current_mode(fl0);
    const i4 next = as_i4(neq(fl0, u0));  // -1 where the weight is not zero
    entry_values e;
    e.dx = lane<0>(isteps);
    e.dy = lane<1>(isteps);
    e.i0x = lane<0>(i0);
    e.i0y = lane<1>(i0);
    e.nx = -lane<0>(next);
    e.ny = -lane<1>(next);
    e.fx = broadcast<0>(frac0);
    e.fy = broadcast<1>(frac0);
    e.W = wadd(max_index_of<0>(d), 1);
    e.H = wadd(max_index_of<1>(d), 1);

    if (pass == 2 && fixed_row_path(a, e, out)) return 0;
    if (pass == 3 && admitted(a, e, v)) {
        if (e.dy != 0) {
            diagonal_path(a, e, out);
        } else {
            row_path(a, e, out);
        }
        return 0;
    }
    general_path(a, out);
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::border_linear

TAVN_DEFINE_SPAN(17, unnormalized, linear, clamp, tavn::TAVN_NS::border_linear::read_span)
