// Nearest clamp-to-border spans. Ordinary groups are computed in place with
// the four-wide read's arithmetic; an unnormalized span that walks one row
// one pixel per sample takes unit_row_span instead: zeros before and after
// the image, at most two edge groups through the four-wide read, and the
// groups between copied straight from the row.
#include <cstring>
#include <new>

#include "span/frame.h"

namespace tavn::TAVN_NS::span {

namespace {

// The colours of one group at (x, y), unscaled: an outside axis gets index
// -1 (INT32_MIN for NaN), and a lane with a negative index is border_color
// and reads nothing.
template <bool Norm, bool Transposed>
TAVN_INLINE pack_t<Transposed> border_group_colors(const image_desc* d, f4 x, f4 y, f4 W, f4 H) {
    const i4 i = nearest_index<clamp, Norm>(x, W);
    const i4 j = nearest_index<clamp, Norm>(y, H);
    const int border_mask = mask_bits(bor(i, j));
    if (border_mask == 0) {
        const i4 steps = _mm_set_epi32(-3, -2, -1, 0);
        if (all_lanes(band(same_as_lane0(j), same_as_lane0(iadd(i, steps))))) {
            const f4 run = loadu4(run_base(d, i, j));
            if constexpr (Transposed)
                return pack<true>({run, ones_of(d)});
            else
                return colors_opaque(run);
        }
    }
    const int inside = ~border_mask & 15;
    const lane_offsets o = offsets_of(d, i, j);
    if constexpr (Transposed) {
        const f4 out = as_f4(_mm_srai_epi32(bor(i, j), 31));
        return pack<true>({gather_plane_masked(d, o, inside), bandnot(out, ones_of(d))});
    } else {
        const auto lane_color = [&](int k) {
            return pub((inside >> k) & 1 ? channel_fill(lane_pixel(d, o, k)) : border_color());
        };
        return colors4{{lane_color(0), lane_color(1), lane_color(2), lane_color(3)}};
    }
}

// One pixel per sample along one row: a zero y step, an x step of exactly
// 1.0, and an origin whose fraction leaves the whole-number run of the
// origin intact for count - 1 further samples.
TAVN_INLINE bool unit_row_span(const image_desc* d, uintptr_t count, f4 o, f4 s) {
    const f4 ones = ones_of(d);
    const f4 frac = sub(o, vfloor(o));
    const int32_t c = static_cast<int32_t>(static_cast<uint32_t>(count - 1));
    const f4 abs_mask = desc_abs_mask(d);
    const f4 bound = add(mul(band(to_float(i4_splat(c)), abs_mask), f4_splat(-0x1p-23f)), ones);
    const f4 ok = band(band(eq(broadcast<1>(s), f4_zero()), eq(s, ones)), lt(frac, bound));
    return mask_bits(ok) & 1;
}

// Every lane of x at 0 or above.
TAVN_INLINE int at_or_above_zero(f4 x) { return mask_bits(le(f4_zero(), x)); }

// The groups of a direct run, from the current one on, that the run's own
// group-by-group test would store, found at once where the sample indices
// are exact: while every index stays within 2^24 each addition of 4.0 is
// exact, the lanes rise from 0 to 3 and every position rises with the group,
// so the run goes on while lane 3 lies below W. 0 where the indices may
// round; at most `remaining` groups and `columns` (the groups the row still
// holds from the run's column).
TAVN_INLINE uintptr_t exact_run(f4 t, f4 x, f4 ox, f4 W, uintptr_t remaining, int32_t columns) {
    const float t0 = _mm_cvtss_f32(t), t3 = lane<3>(t);
    constexpr float limit = 16777216.0f;
    if (!(t0 >= -limit && t3 <= limit)) return 0;
    const int32_t last = static_cast<int32_t>(t3);
    uintptr_t cap = remaining;
    if (static_cast<uintptr_t>(columns) < cap) cap = static_cast<uintptr_t>(columns);
    // the indices after the run are exact too
    const uintptr_t exact = static_cast<uintptr_t>((16777216 - last) / 4);
    if (exact < cap) cap = exact;
    if (cap == 0) return 0;
    const float o = _mm_cvtss_f32(ox), w = _mm_cvtss_f32(W);
    // lane 3 of the group j past the current one lies below W
    const auto below = [&](uintptr_t j) { return o + static_cast<float>(last + 4 * static_cast<int32_t>(j)) < w; };
    const float ahead = (w - lane<3>(x)) * 0.25f;
    uintptr_t j = ahead >= static_cast<float>(cap - 1) ? cap - 1 : static_cast<uintptr_t>(ahead > 0.0f ? ahead : 0.0f);
    while (j > 0 && !below(j)) --j;
    while (j + 1 < cap && below(j + 1)) ++j;
    return j + 1;
}

// unit_row_span with the row inside, interleaved.
template <int Bits>
TAVN_INLINE void row_span(const image_desc* d, uintptr_t groups, output<false> out, f4 ox, f4 oy, f4 dx, f4 t, f4 W) {
    const f4 zero = f4_zero();
    const int32_t iy = lane<0>(vtrunc(oy));
    const int32_t width = lane<0>(vtrunc(W));
    uintptr_t g = 0;
    f4 x = position(ox, dx, t);
    for (; g < groups && at_or_above_zero(x) == 0; ++g) {
        out.store_color(g, zero);
        t = next_sample_index(d, t);
        x = position(ox, dx, t);
    }
    if (at_or_above_zero(x) != 15 && g < groups) {
        out.store(g++, read4<Bits, false>(d, x, oy));
        t = next_sample_index(d, t);
        x = position(ox, dx, t);
    }
    int inside = at_or_above_zero(x) & mask_bits(lt(x, W));
    if (g < groups && inside == 15) {
        // The run also stops at the row's last column: once the sample
        // index stops advancing (from 2^26 on) the positions stay put while
        // the run's pixels would walk on past the row.
        int32_t col = lane<0>(vtrunc(x));
        const float* p = pixel_at(d, col, iy);
        while (col <= width - 4) {
            const uintptr_t m = exact_run(t, x, ox, W, groups - g, (width - col) / 4);
            for (uintptr_t e = g + m; g < e; ++g, p += 4)
                ::new (static_cast<void*>(out.colors + 16 * g)) colors4(colors_opaque(loadu4(p)));
            if (m == 0) {
                ::new (static_cast<void*>(out.colors + 16 * g)) colors4(colors_opaque(loadu4(p)));
                ++g;
                t = next_sample_index(d, t);
                p += 4;
                col += 4;
            } else {
                t = add(t, to_float(i4_splat(static_cast<int32_t>(4 * m))));
                col += static_cast<int32_t>(4 * m);
            }
            x = position(ox, dx, t);
            inside = mask_bits(lt(x, W));
            if (g >= groups || inside != 15) break;
        }
    }
    if (inside != 0 && g < groups) out.store(g++, read4<Bits, false>(d, x, oy));
    for (; g < groups; ++g) out.store_color(g, zero);
}

// unit_row_span with the row inside, transposed: x advances by 4.0 itself
// and the run's length is computed once.
template <int Bits>
TAVN_INLINE void row_span(const image_desc* d, uintptr_t groups, output<true> out, f4 ox, f4 oy, f4, f4 t, f4 W) {
    const f4 zero = f4_zero(), four = f4_splat(4.0f);
    const int32_t iy = lane<0>(vtrunc(oy));
    const int32_t width = lane<0>(vtrunc(W));
    uintptr_t g = 0;
    f4 x = add(ox, t);
    for (; g < groups && at_or_above_zero(x) == 0; ++g) {
        out.store_planes(g, zero, zero, zero, zero);
        x = add(x, four);
    }
    if (at_or_above_zero(x) != 15 && g < groups) {
        out.store(g++, read4<Bits, true>(d, x, oy));
        x = add(x, four);
    }
    const int32_t ix0 = lane<0>(vtrunc(x));
    const f4 half_min = vmin(x, _mm_movehl_ps(x, x));
    const f4 mn = vmin(half_min, _mm_shuffle_ps(half_min, half_min, _MM_SHUFFLE(1, 1, 1, 1)));
    const f4 span_len = mul(sub(add(W, f4_splat(0.5f)), broadcast<0>(mn)), f4_splat(0.25f));
    int32_t k = lane<0>(vtrunc(span_len));
    if (k <= 0) k = 0;
    // The run starts only where every lane is at 0 or above, at a column
    // inside the int32 range (a lane 0 of 2^31 and more truncates to
    // INT32_MIN), and ends at the row's last column: sample indices beyond
    // 2^24 round, and lanes of one group can then lie apart or out of order.
    if (at_or_above_zero(x) != 15 || ix0 < 0)
        k = 0;
    else if ((width - ix0) / 4 < k)
        k = width - ix0 < 0 ? 0 : (width - ix0) / 4;
    const uintptr_t r = groups - g;
    uintptr_t run;
    int tail = 0;
    if (r <= static_cast<uintptr_t>(k)) {
        run = r;
    } else {
        run = static_cast<uintptr_t>(k);
        x = add(x, mul(to_float(i4_splat(k)), four));
        tail = mask_bits(lt(x, W));
    }
    const float* p = pixel_at(d, ix0, iy);
    const f4 ones = ones_of(d);
    for (uintptr_t e = g + run; g < e; ++g, p += 4) out.store_planes(g, loadu4(p), zero, zero, ones);
    if (tail != 0 && g < groups) out.store(g++, read4<Bits, true>(d, x, oy));
    for (; g < groups; ++g) out.store_planes(g, zero, zero, zero, zero);
}

// A span whose row lies outside the image reads nothing: every group is
// border_color.
TAVN_INLINE void border_span(uintptr_t groups, output<false> out) {
    for (uintptr_t g = 0; g < groups; ++g) out.store_color(g, f4_zero());
}
TAVN_INLINE void border_span(uintptr_t groups, output<true> out) {
    const size_t bytes = 16 * groups;
    std::memset(out.r, 0, bytes);
    std::memset(out.g, 0, bytes);
    std::memset(out.b, 0, bytes);
    std::memset(out.a, 0, bytes);  // alpha 0.0 too: the same zero bytes
}

template <int Bits, bool Transposed>
TAVN_INLINE int32_t border_nearest_span(const image_desc* d, int32_t start, uintptr_t count, output<Transposed> out,
                                        tavn_float4 origin, tavn_float4 step) {
    constexpr bool norm = sampler<Bits>::normalized;
    const uintptr_t groups = group_count(count);
    const f4 o = to_f4(origin), s = to_f4(step);
    const f4 ox = broadcast<0>(o), oy = broadcast<1>(o), dx = broadcast<0>(s), dy = broadcast<1>(s);
    const f4 size = desc_size(d);
    const f4 W = broadcast<0>(size), H = broadcast<1>(size);
    f4 t = first_sample_index(d, start);
    if constexpr (!norm) {
        if (unit_row_span(d, count, o, s)) {
            if (mask_bits(band(le(f4_zero(), oy), lt(oy, H))) & 1)
                row_span<Bits>(d, groups, out, ox, oy, dx, t, W);
            else
                border_span(groups, out);
            return 0;
        }
    }
    for (uintptr_t g = 0; g < groups; ++g) {
        const f4 x = position(ox, dx, t), y = position(oy, dy, t);
        if constexpr (Transposed)
            out.store(g, border_group_colors<norm, true>(d, x, y, W, H));
        else
            ::new (static_cast<void*>(out.colors + 16 * g)) colors4(border_group_colors<norm, false>(d, x, y, W, H));
        t = next_sample_index(d, t);
    }
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::span

using tavn::TAVN_NS::span::border_nearest_span;

TAVN_DEFINE_SPAN(1, unnormalized, nearest, clamp, border_nearest_span)
TAVN_DEFINE_SPAN(9, normalized, nearest, clamp, border_nearest_span)
