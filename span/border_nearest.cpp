// Nearest clamp-to-border spans. Ordinary groups are the four-wide read
// inlined; an unnormalized span that walks one row one pixel per sample
// takes unit_row_span instead: zeros before and after the image, at most
// two edge groups through the exported four-wide read, and the groups
// between copied straight from the row.
#include <cstring>

#include "core/nearest4.h"
#include "span/frame.h"

namespace tavn::TAVN_NS::span {

namespace {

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
    const float t0 = lane<0>(t), t3 = lane<3>(t);
    constexpr float limit = 16777216.0f;
    if (!(t0 >= -limit && t3 <= limit)) return 0;
    const int32_t last = static_cast<int32_t>(t3);
    uintptr_t cap = remaining;
    if (static_cast<uintptr_t>(columns) < cap) cap = static_cast<uintptr_t>(columns);
    // the indices after the run are exact too
    const uintptr_t exact = static_cast<uintptr_t>((16777216 - last) / 4);
    if (exact < cap) cap = exact;
    if (cap == 0) return 0;
    const float o = lane<0>(ox), w = lane<0>(W);
    // lane 3 of the group j past the current one lies below W
    const auto below = [&](uintptr_t j) { return o + static_cast<float>(last + 4 * static_cast<int32_t>(j)) < w; };
    const float ahead = (w - lane<3>(x)) * 0.25f;
    uintptr_t j = ahead >= static_cast<float>(cap - 1) ? cap - 1 : static_cast<uintptr_t>(ahead > 0.0f ? ahead : 0.0f);
    while (j > 0 && !below(j)) --j;
    while (j + 1 < cap && below(j + 1)) ++j;
    return j + 1;
}

// The direct run of the row path: `groups` groups from column `col` of the
// row, then an edge group if `tail`.
struct direct_run {
    uintptr_t groups;
    int32_t col;
    bool tail;
};

// How the row path moves x from group to group and finds its direct run:
// the one place where the layouts part. Interleaved positions come anew
// from the sample indices, transposed ones from x + 4.0 with the run's
// length computed once; where positions round the two meet other columns.
template <bool Transposed>
struct row_walk;

template <>
struct row_walk<false> {
    const image_desc* d;
    f4 ox, dx, t, x;
    TAVN_INLINE row_walk(const image_desc* desc, f4 o, f4 step, f4 t0)
        : d(desc), ox(o), dx(step), t(t0), x(position(o, step, t0)) {}
    TAVN_INLINE void next() {
        t = next_sample_index(d, t);
        x = position(ox, dx, t);
    }
    // Group by group while every lane lies inside, in strides where the
    // indices are exact. The run also stops at the row's last column: once
    // the sample index stops advancing (from 2^26 on) the positions stay put
    // while the run's pixels would walk on past the row.
    TAVN_INLINE direct_run run(uintptr_t remaining, f4 W, int32_t width) {
        direct_run r{0, 0, false};
        int inside = at_or_above_zero(x) & mask_bits(lt(x, W));
        if (remaining > 0 && inside == 15) {
            int32_t col = r.col = lane<0>(vtrunc(x));
            while (col <= width - 4) {
                const uintptr_t m = exact_run(t, x, ox, W, remaining - r.groups, (width - col) / 4);
                if (m == 0) {
                    ++r.groups;
                    t = next_sample_index(d, t);
                    col += 4;
                } else {
                    r.groups += m;
                    t = add(t, to_float(i4_splat(static_cast<int32_t>(4 * m))));
                    col += static_cast<int32_t>(4 * m);
                }
                x = position(ox, dx, t);
                inside = mask_bits(lt(x, W));
                if (r.groups >= remaining || inside != 15) break;
            }
        }
        r.tail = inside != 0;
        return r;
    }
};

template <>
struct row_walk<true> {
    f4 x;
    // dx is 1.0 and is not multiplied in
    TAVN_INLINE row_walk(const image_desc*, f4 ox, f4, f4 t0) : x(add(ox, t0)) {}
    TAVN_INLINE void next() { x = add(x, f4_splat(4.0f)); }
    // The run starts only where every lane is at 0 or above, at a column
    // inside the int32 range (a lane 0 of 2^31 and more truncates to
    // INT32_MIN), and ends at the row's last column: sample indices beyond
    // 2^24 round, and lanes of one group can then lie apart or out of order.
    TAVN_INLINE direct_run run(uintptr_t remaining, f4 W, int32_t width) {
        const int32_t ix0 = lane<0>(vtrunc(x));
        const f4 span_len = mul(sub(add(W, f4_splat(0.5f)), min_of_lanes(x)), f4_splat(0.25f));
        int32_t k = lane<0>(vtrunc(span_len));
        if (k <= 0) k = 0;
        if (at_or_above_zero(x) != 15 || ix0 < 0)
            k = 0;
        else if ((width - ix0) / 4 < k)
            k = width - ix0 < 0 ? 0 : (width - ix0) / 4;
        if (remaining <= static_cast<uintptr_t>(k)) return {remaining, ix0, false};
        x = add(x, mul(to_float(i4_splat(k)), f4_splat(4.0f)));
        return {static_cast<uintptr_t>(k), ix0, mask_bits(lt(x, W)) != 0};
    }
};

// unit_row_span with the row inside.
template <int Bits, bool Transposed>
TAVN_INLINE void row_span(const image_desc* d, uintptr_t groups, output<Transposed> out, f4 ox, f4 oy, f4 dx, f4 t,
                          f4 W) {
    const f4 zero = f4_zero();
    const int32_t iy = lane<0>(vtrunc(oy));
    const int32_t width = lane<0>(vtrunc(W));
    row_walk<Transposed> w(d, ox, dx, t);
    uintptr_t g = 0;
    for (; g < groups && at_or_above_zero(w.x) == 0; ++g) {
        out.store_color(g, zero);
        w.next();
    }
    if (at_or_above_zero(w.x) != 15 && g < groups) {
        out.store(g++, read4<Bits, Transposed>(d, w.x, oy));
        w.next();
    }
    const direct_run r = w.run(groups - g, W, width);
    const float* p = pixel_at(d, r.col, iy);
    const f4 ones = ones_of(d);
    for (uintptr_t e = g + r.groups; g < e; ++g, p += 4) out.store_opaque(g, loadu4(p), ones);
    if (r.tail && g < groups) out.store(g++, read4<Bits, Transposed>(d, w.x, oy));
    for (; g < groups; ++g) out.store_color(g, zero);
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
        out.store(g, read4_nearest<Bits, Transposed>(d, x, y, W, H));
        t = next_sample_index(d, t);
    }
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::span

using tavn::TAVN_NS::span::border_nearest_span;

TAVN_DEFINE_SPAN(1, unnormalized, nearest, clamp, border_nearest_span)
TAVN_DEFINE_SPAN(9, normalized, nearest, clamp, border_nearest_span)
