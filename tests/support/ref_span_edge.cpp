/*
 * Computes the expected colours of a linear clamp-to-edge span one sample at a time and records
 * how each group of four was read. span_edge classifies the origin and step once, then hands the
 * whole span to gather, fixed_row, row or diagonal. These walk the groups in ascending order and
 * store through a shared writer, whose result must already be sized. The paths can differ in bits
 * at equal positions, because they skip blends under different conditions and round sample indices
 * differently, so the choice of path is part of the expected result.
 */
#include "ref_span_edge.h"

#include <cmath>
#include <cstring>

namespace ref {

namespace {

float f32(int32_t v) { return static_cast<float>(v); }
// Going through unsigned keeps the low 32 bits, so index sums wrap: 2147483647 + 1 becomes
// -2147483648.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Everything the case selection fixes.
struct setup {
    float o[4];
    bool whole[2], passes[2];
    int32_t n[2];  // whole-number steps
    float fl[2], w[2];
    int32_t i0[2], i1[2];
};

setup classify(const span_in& in) {
    setup s;
    // Origins are capped at 2^30. A NaN fails the comparison and becomes 2^30 too.
    for (int a = 0; a < 4; ++a) s.o[a] = in.origin[a] < 1073741824.0f ? in.origin[a] : 1073741824.0f;
    const int32_t last =
        wrap32(static_cast<int64_t>(in.start) + static_cast<int64_t>(static_cast<uint32_t>(in.count)) - 1);
    // The weight limit tightens as the last index grows: last = 7 admits weights below 1 - 7/2^23,
    // and from a magnitude of 2^23 on the bound is 0 or less, so neither axis passes.
    const float bound = 1.0f - std::fabs(f32(last) * 0x1p-23f);
    for (int a = 0; a < 2; ++a) {
        const float r = rint_(in.step[a]);
        const bool fits = r >= -2147483648.0f && r < 2147483648.0f;
        // A step that does not fit, NaN included, gets INT32_MIN, which cannot equal it as a
        // float, so the axis does not count as whole.
        s.n[a] = fits ? static_cast<int32_t>(r) : INT32_MIN;
        s.whole[a] = f32(s.n[a]) == in.step[a];
        const float u = s.o[a] - 0.5f;
        // An origin of 10.75 gives u = 10.25, so taps 10 and 11 with weight 0.25. An origin of
        // 10.5 gives weight 0 and both taps at 10.
        s.fl[a] = floor_(u);
        s.w[a] = u - s.fl[a];
        s.passes[a] = s.whole[a] && s.w[a] < bound;
        s.i0[a] = trunc_(s.fl[a]);
        s.i1[a] = s.w[a] != 0.0f ? wrap32(static_cast<int64_t>(s.i0[a]) + 1) : s.i0[a];
    }
    return s;
}

// Every tap and sample index of a whole-number axis within int32.
bool taps_fit(float fl, int32_t d, int32_t e, int32_t start, uintptr_t groups) {
    if (fl < -2147483648.0f || fl != fl) return false;
    // Tap positions are linear in the sample index, so the first and last sample bound those
    // between. The last group counts in full, and long double sums cannot wrap as integers would.
    // The second tap, e, can only raise the upper end.
    const long double k0 = start, k1 = static_cast<long double>(start) + 4.0L * groups - 1.0L;
    if (k1 > 2147483647.0L) return false;
    const long double a = fl + static_cast<long double>(d) * k0, b = fl + static_cast<long double>(d) * k1;
    const long double lo = a < b ? a : b, hi = (a < b ? b : a) + e;
    return lo >= -2147483648.0L && hi <= 2147483647.0L;
}

// The taps of one axis of the bilinear clamp-to-edge reads. From an
// extent of 2^23 on, c - 0.5 can round up to the extent itself: the first
// tap is kept inside then too.
linear_axis edge_taps(float s, float S, int32_t M) {
    linear_axis a = linear_taps(clamp_edge, false, s, S, M);
    // With S = 2^24 and s at or past it, 16777216 - 0.5 rounds to 16777216, one past M = 16777215.
    if (a.i0 > M) a.i0 = M;
    return a;
}

// The four-wide read: per lane taps, the x blends skipped when every lane's
// two x taps coincide, the y blend when every lane's y taps do.
colors4 four_wide(const image_desc& d, const float x[4], const float y[4]) {
    linear_axis ax[4], ay[4];
    bool x_skip = true, y_skip = true;
    for (int k = 0; k < 4; ++k) {
        ax[k] = edge_taps(x[k], d.size[0], d.max_index[0]);
        ay[k] = edge_taps(y[k], d.size[1], d.max_index[1]);
        // The decision is shared by the lanes: one lane with distinct taps makes the others blend
        // as well. That shows in the bits, since blending an infinite pixel with itself gives NaN
        // and blending -0.0 with itself gives +0.0.
        x_skip = x_skip && ax[k].skip();
        y_skip = y_skip && ay[k].skip();
    }
    colors4 out{};
    for (int k = 0; k < 4; ++k) {
        const auto row = [&](int32_t j) {
            const color l = pixel_color(d, ax[k].i0, j);
            return x_skip ? l : lerp(l, pixel_color(d, ax[k].i1, j), ax[k].w);
        };
        const color top = row(ay[k].i0);
        out.c[k] = y_skip ? top : lerp(top, row(ay[k].i1), ay[k].w);
    }
    return out;
}

// The one-pixel read: the same taps, each blend skipped where its taps
// coincide.
color one_pixel(const image_desc& d, float x, float y) {
    const linear_axis ax = edge_taps(x, d.size[0], d.max_index[0]);
    const linear_axis ay = edge_taps(y, d.size[1], d.max_index[1]);
    const auto row = [&](int32_t j) {
        const color l = pixel_color(d, ax.i0, j);
        return ax.skip() ? l : lerp(l, pixel_color(d, ax.i1, j), ax.w);
    };
    const color top = row(ay.i0);
    return ay.skip() ? top : lerp(top, row(ay.i1), ay.w);
}

// Stores group g at samples 4g to 4g + 3. edge and constant also record the group's kind; whoever
// calls put directly has to set it.
struct writer {
    const image_desc& d;
    span_result& res;
    void put(uintptr_t g, int k, const color& c) { res.colors[4 * g + k] = c; }
    void edge(uintptr_t g, const float x[4], const float y[4]) {
        const colors4 c = four_wide(d, x, y);
        for (int k = 0; k < 4; ++k) put(g, k, c.c[k]);
        res.kind[g] = group_kind::edge;
    }
    void constant(uintptr_t g, const color& c) {
        for (int k = 0; k < 4; ++k) put(g, k, c);
        res.kind[g] = group_kind::constant;
    }
};

// A tap of a whole-number path, its column kept in the row (only the
// transposed unit-step runs read an edge column for a tap one past it).
float tap(const image_desc& d, int64_t x, int64_t y) {
    const int64_t W = d.max_index[0] + int64_t{1};
    // Only the column is held, so y must already be a row of the image.
    if (x < 0) x = 0;
    if (x > W - 1) x = W - 1;
    return pixel(d, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// top + wy * (bottom - top) on the rows, each row blended along x unless
// its weight is 0: a direct sample with the origin's weights.
color direct_sample(const image_desc& d, int64_t x, int64_t y, float wx, float wy, bool two_rows) {
    const auto row = [&](int64_t yy) {
        const float l = tap(d, x, yy);
        return wx != 0.0f ? l + wx * (tap(d, x + 1, yy) - l) : l;
    };
    float v = row(y);
    // Without two_rows the row y + 1 is not touched, so y may be the last row.
    if (two_rows) v = v + wy * (row(y + 1) - v);
    return channel_fill(v);
}

// The general path, lane by lane. Both blends run even where taps coincide, unlike in four_wide,
// so an infinite pixel comes out as NaN here.
void gather(const image_desc& d, const span_in& in, const setup& s, uintptr_t groups, writer& out) {
    float t[4];
    for (int k = 0; k < 4; ++k) t[k] = f32(wrap32(static_cast<int64_t>(in.start) + k));
    for (uintptr_t g = 0; g < groups; ++g) {
        for (int k = 0; k < 4; ++k) {
            const float x = s.o[0] + in.step[0] * t[k], y = s.o[1] + in.step[1] * t[k];
            const linear_axis ax = edge_taps(x, d.size[0], d.max_index[0]);
            const linear_axis ay = edge_taps(y, d.size[1], d.max_index[1]);
            const color top = lerp(pixel_color(d, ax.i0, ay.i0), pixel_color(d, ax.i1, ay.i0), ax.w);
            const color bottom = lerp(pixel_color(d, ax.i0, ay.i1), pixel_color(d, ax.i1, ay.i1), ax.w);
            out.put(g, k, lerp(top, bottom, ay.w));
            // The index is summed in float rather than converted anew for each group. A lane at
            // 67108864 (2^26) stays there, since floats are 8 apart from that point and adding 4
            // is a tie that rounds back to even. positions() would move on.
            t[k] += 4.0f;
        }
        out.res.kind[g] = group_kind::lanes;
    }
}

// Handles a y that stays on rows inside the image while x does not qualify as a whole-number axis.
// Groups before the image and after it take the four-wide read; those between are read from the
// rows with weights of their own.
void fixed_row(const image_desc& d, const span_in& in, const setup& s, uintptr_t groups, writer& out) {
    const int32_t r = s.i0[1];
    const float wy = s.w[1];
    const bool descending = !(in.step[0] >= 0.0f);
    const double last_col = d.max_index[0];
    const auto inside_near = [&](float x) { return x >= 0.5f; };
    // For a last column of 3, x = 3.5 is inside because its weight is 0 and one tap is enough,
    // while 3.6 would need column 4. Comparing in double keeps last_col exact.
    const auto inside_far = [&](float x) { return static_cast<double>(x - 0.5f) <= last_col; };
    float t[4], x[4], y[4];
    for (int k = 0; k < 4; ++k) t[k] = f32(wrap32(static_cast<int64_t>(in.start) + k));
    uintptr_t g = 0;
    const auto place = [&] {
        for (int k = 0; k < 4; ++k) {
            x[k] = s.o[0] + in.step[0] * t[k];
            y[k] = s.o[1];
        }
    };
    const auto next = [&] {
        ++g;
        for (int k = 0; k < 4; ++k) t[k] += 4.0f;
        place();
    };
    const auto all = [&](auto test) {
        for (int k = 0; k < 4; ++k)
            if (!test(x[k])) return false;
        return true;
    };
    place();
    // A NaN position fails both tests, so such a span stays in this loop to its end.
    while (g < groups && !(all(inside_near) && all(inside_far))) {
        out.edge(g, x, y);
        next();
    }
    bool first = true;
    // The first group has passed both tests above. x moves in one direction only, so later groups
    // need testing just against the edge they approach.
    while (g < groups && (first || (descending ? all(inside_near) : all(inside_far)))) {
        first = false;
        float u[4], wx[4];
        int32_t i0[4];
        bool any_weight = false;
        for (int k = 0; k < 4; ++k) {
            u[k] = x[k] + -0.5f;
            const float f = floor_(u[k]);
            wx[k] = u[k] - f;
            i0[k] = trunc_(f);
            any_weight = any_weight || wx[k] != 0.0f;
        }
        for (int k = 0; k < 4; ++k) {
            const int32_t i1 = wx[k] != 0.0f ? i0[k] + 1 : i0[k];
            const auto row = [&](int32_t yy) {
                const float l = pixel(d, i0[k], yy);
                // Only an ascending span skips the blend, and only when its four weights are all
                // 0. A descending one blends with weight 0 too, which turns an infinite pixel into
                // NaN.
                if (!descending && !any_weight) return l;
                return l + wx[k] * (pixel(d, i1, yy) - l);
            };
            float v = row(r);
            if (wy != 0.0f) v = v + wy * (row(r + 1) - v);
            out.put(g, k, channel_fill(v));
        }
        out.res.kind[g] = group_kind::direct;
        next();
    }
    while (g < groups) {
        out.edge(g, x, y);
        next();
    }
}

// The positions of group g of a whole-number path, from int32 indices.
void positions(const span_in& in, const setup& s, uintptr_t g, bool zero_y, float x[4], float y[4]) {
    for (int k = 0; k < 4; ++k) {
        // Each index is converted from its own integer, so no rounding builds up from group to
        // group.
        const float t = f32(wrap32(static_cast<int64_t>(in.start) + 4 * static_cast<int64_t>(g) + k));
        x[k] = s.o[0] + in.step[0] * t;
        y[k] = zero_y ? s.o[1] : s.o[1] + in.step[1] * t;
    }
}

void row(const image_desc& d, const span_in& in, const setup& s, uintptr_t groups, bool transposed, writer& out) {
    const int32_t dx = s.n[0];
    // With no movement on either axis one read serves the whole span.
    if (dx == 0) {
        const color c = one_pixel(d, s.o[0], s.o[1]);
        for (uintptr_t g = 0; g < groups; ++g) out.constant(g, c);
        return;
    }
    const int64_t W = d.max_index[0] + int64_t{1}, H = d.max_index[1] + int64_t{1};
    const int64_t f = s.w[0] != 0.0f ? 1 : 0;
    const int64_t c0 = s.i0[0] + static_cast<int64_t>(dx) * in.start;
    // First tap column of lane 0 in group g. left and right below give the lowest and highest
    // column the group touches: dx = 2 with a weight covers c to c + 7, and dx = -1 covers c - 3
    // to c + 1.
    const auto c = [&](uintptr_t g) { return c0 + 4 * static_cast<int64_t>(dx) * static_cast<int64_t>(g); };
    const int64_t dx3 = 3 * static_cast<int64_t>(dx);
    const auto left = [&](uintptr_t g) { return dx > 0 ? c(g) : c(g) + dx3; };
    const auto right = [&](uintptr_t g) { return (dx > 0 ? c(g) + dx3 : c(g)) + f; };
    const auto colour_at = [&](uintptr_t g) {
        const float t = f32(wrap32(static_cast<int64_t>(in.start) + 4 * static_cast<int64_t>(g)));
        return one_pixel(d, s.o[0] + in.step[0] * t, s.o[1]);
    };
    const auto edge = [&](uintptr_t g) {
        float x[4], y[4];
        positions(in, s, g, true, x, y);
        out.edge(g, x, y);
    };
    // rows: both taps of a row beyond the image read the edge row alone
    const int32_t r = s.i0[1];
    // A y origin of 0.25 gives r = -1 with weight 0.75. Its taps at rows -1 and 0 both land on row
    // 0, so the blend is dropped.
    int64_t row0 = r;
    bool two = s.w[1] != 0.0f;
    if (r < 0) {
        row0 = 0;
        two = false;
    } else if (r >= H - 1) {
        row0 = H - 1;
        two = false;
    }
    const auto direct = [&](uintptr_t g) {
        for (int k = 0; k < 4; ++k)
            out.put(g, k, direct_sample(d, c(g) + static_cast<int64_t>(k) * dx, row0, s.w[0], s.w[1], two));
        out.res.kind[g] = group_kind::direct;
    };

    uintptr_t g = 0;
    // The stages below run in span order and each starts at the group where the one before
    // stopped. One group is enough at each edge: groups advance by 4 * dx but span only 3 * dx +
    // f, so the group after a straddling one lies wholly past that edge.
    const bool up = dx > 0;
    // 1. beyond the near edge: one colour
    if (g < groups && (up ? right(g) < 0 : left(g) >= W)) {
        const color col = colour_at(g);
        while (g < groups && (up ? right(g) < 0 : left(g) >= W)) out.constant(g++, col);
    }
    // 2. across the near edge
    if (g < groups && (up ? left(g) < 0 : right(g) >= W)) edge(g++);
    // 3. the direct run
    if (g < groups && (up ? right(g) < W : left(g) >= 0)) {
        if (transposed && (dx == 1 || dx == -1) && f == 1) {
            // the unit-step loop with a weight: two groups a step while a
            // third follows, then one or two more
            const auto far_margin = [&](uintptr_t gg, int64_t m) { return up ? c(gg) + m < W : c(gg) - m >= 0; };
            // With W = 20 and c = 8, 8 + 11 < 20 holds and two groups are read. The next starts at
            // column 16, and its last sample wants columns 19 and 20, the latter held to 19 by
            // tap. The loop leaves at least one group for the code after it.
            while (g + 3 <= groups && far_margin(g, 11 - (up ? 0 : 1))) {
                direct(g);
                direct(g + 1);
                g += 2;
            }
            // With W = 16 and c = 8 both groups are still read directly, although the last second
            // tap is column 16.
            if (g + 1 < groups && (up ? c(g) + 8 <= W : c(g) - 7 >= 0)) {
                direct(g);
                direct(g + 1);
                g += 2;
            } else {
                direct(g++);
            }
        } else {
            do direct(g++);
            while (g < groups && (up ? right(g) < W : left(g) >= 0));
        }
    }
    // 4. across the far edge
    if (g < groups && (up ? left(g) < W : right(g) >= 0)) edge(g++);
    // 5. beyond the far edge
    if (g < groups) {
        const color col = colour_at(g);
        while (g < groups) out.constant(g++, col);
    }
}

void diagonal(const image_desc& d, const span_in& in, const setup& s, uintptr_t groups, writer& out) {
    const int64_t dx = s.n[0], dy = s.n[1];
    const int64_t W = d.max_index[0] + int64_t{1}, H = d.max_index[1] + int64_t{1};
    const int64_t ex = s.w[0] != 0.0f, ey = s.w[1] != 0.0f;
    const auto xg = [&](uintptr_t g) { return s.i0[0] + dx * (in.start + 4 * static_cast<int64_t>(g)); };
    const auto yg = [&](uintptr_t g) { return s.i0[1] + dy * (in.start + 4 * static_cast<int64_t>(g)); };
    // Tests lane 0 against the edges the span comes in from. Once true it stays true, since later
    // groups only move further from those edges.
    const auto leading_ok = [&](uintptr_t g) {
        const bool xs = dx >= 0 ? xg(g) >= 0 : xg(g) + ex < W;
        const bool ys = dy > 0 ? yg(g) >= 0 : yg(g) + ey < H;
        return xs && ys;
    };
    // Tests lane 3 against the edges the span is heading for; with leading_ok it puts every tap of
    // the group inside. For dx = 2, a weight and W = 16, a group at column 8 reaches 15 and
    // passes, while one at 9 reaches 16 and does not.
    const auto middle_ok = [&](uintptr_t g) {
        const bool xs = dx >= 0 ? xg(g) + 3 * dx + ex < W : xg(g) + 3 * dx >= 0;
        const bool ys = dy > 0 ? yg(g) + 3 * dy + ey < H : yg(g) + 3 * dy >= 0;
        return xs && ys;
    };
    const auto edge = [&](uintptr_t g) {
        float x[4], y[4];
        positions(in, s, g, false, x, y);
        out.edge(g, x, y);
    };
    uintptr_t g = 0;
    while (g < groups && !leading_ok(g)) edge(g++);
    while (g < groups && middle_ok(g)) {
        for (int k = 0; k < 4; ++k)
            out.put(g, k, direct_sample(d, xg(g) + k * dx, yg(g) + k * dy, s.w[0], s.w[1], ey != 0));
        out.res.kind[g] = group_kind::direct;
        ++g;
    }
    while (g < groups) edge(g++);
}

}  // namespace

const char* path_name(span_path p) {
    switch (p) {
        case span_path::gather:
            return "gather";
        case span_path::fixed_row:
            return "fixed_row";
        case span_path::diagonal:
            return "diagonal";
        default:
            return "row";
    }
}

// A count of 5 makes 2 groups. The sum wraps in the width of count, so the three largest counts
// give 0 groups.
uintptr_t edge_span_groups(uintptr_t count) { return (count + 3) / 4; }

span_result span_edge(const image_desc& d, const span_in& in, bool transposed) {
    span_result res;
    const uintptr_t groups = edge_span_groups(in.count);
    res.colors.assign(4 * groups, color{});
    res.kind.assign(groups, group_kind::lanes);
    writer out{d, res};
    const setup s = classify(in);
    res.path = span_path::gather;
    if (groups == 0) return res;
    // y has to qualify before x matters: without it the span is gathered whatever x does.
    if (!s.passes[1]) {
        gather(d, in, s, groups, out);
        return res;
    }
    const bool zero_y = in.step[1] == 0.0f;
    if (!s.passes[0]) {
        // fixed_row does not hold its rows, so both must be inside the image here.
        if (zero_y && s.i0[1] >= 0 && s.i1[1] <= d.max_index[1]) {
            res.path = span_path::fixed_row;
            fixed_row(d, in, s, groups, out);
        } else {
            gather(d, in, s, groups, out);
        }
        return res;
    }
    const int32_t ex = s.w[0] != 0.0f, ey = s.w[1] != 0.0f;
    const bool x_fits = taps_fit(s.fl[0], s.n[0], ex, in.start, groups);
    if (zero_y) {
        // A zero x step needs no range check, because row() then reads one clamped position and
        // computes no columns.
        if (s.n[0] == 0 || x_fits) {
            res.path = span_path::row;
            row(d, in, s, groups, transposed, out);
            return res;
        }
    } else if (x_fits && taps_fit(s.fl[1], s.n[1], ey, in.start, groups)) {
        res.path = span_path::diagonal;
        diagonal(d, in, s, groups, out);
        return res;
    }
    gather(d, in, s, groups, out);
    return res;
}

}  // namespace ref
