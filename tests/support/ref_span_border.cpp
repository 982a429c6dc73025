/*
 * Decides which path a linear clamp-to-border span takes and computes the colours of that path
 * sample by sample. span_entry_of first rules out spans that lie wholly outside, then tests
 * whether steps and origins allow integer tap arithmetic, and read_span_border_as runs the chosen
 * path over a result already filled with border. The general and fixed-row paths walk the groups
 * in order with a float index and a phase that only moves forward; the whole-number path computes
 * each group on its own from int64 indices. Groups at an edge are mostly handed to the four-wide
 * reference read.
 */
#include "ref_span_border.h"

#include <cmath>

namespace ref {

namespace {

constexpr int bits17 = 17;

int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The upper bound is strict because 2147483648.0f is a float32 value but one past the largest
// int32.
bool whole_int32(float s) { return std::isfinite(s) && std::floor(s) == s && s >= -2147483648.0f && s < 2147483648.0f; }

struct origin_taps {
    int32_t i0;
    int32_t n;  // 1 when the weight is not zero
    float w;
};
// Origin 2.75 gives u = 2.25, so taps 2 and 3 with weight 0.25. Origin 2.5 sits on a pixel centre:
// n is 0 and the second tap falls on the first, so a sample on the last column never asks for the
// one after it.
origin_taps origin_axis(float o) {
    const float u = o + -0.5f;
    const float fl = floor_(u);
    return {trunc_(fl), fl != u ? 1 : 0, u - fl};
}

color ra(float r, float a) { return color{{r, 0.0f, 0.0f, a}}; }

bool inside(const image_desc& d, int64_t i, int64_t j) {
    return i >= 0 && i <= d.max_index[0] && j >= 0 && j <= d.max_index[1];
}

// One lane of the general path: all four taps, outside ones border_color,
// blended on all four channels.
color general_lane(const image_desc& d, float x, float y) {
    const linear_axis ax = linear_taps(clamp, false, x, 0.0f, d.max_index[0]);
    const linear_axis ay = linear_taps(clamp, false, y, 0.0f, d.max_index[1]);
    // A negative index marks a tap outside the image. Alpha is blended like the other channels, so
    // a sample halfway between an outside and an inside column ends with alpha 0.5.
    const auto tap = [&](int32_t i, int32_t j) { return (i < 0 || j < 0) ? ra(0.0f, 0.0f) : ra(pixel(d, i, j), 1.0f); };
    const color top = lerp(tap(ax.i0, ay.i0), tap(ax.i1, ay.i0), ax.w);
    const color bottom = lerp(tap(ax.i0, ay.i1), tap(ax.i1, ay.i1), ax.w);
    return lerp(top, bottom, ay.w);
}

struct lane_pos {
    float x[4], y[4];
};

// Positions from sample_index: float(start + k), then 4.0 added per group.
struct float_index {
    float t[4];
    explicit float_index(int32_t start) {
        for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(wrap32(static_cast<int64_t>(start) + k));
    }
    void next() {
        for (float& v : t) v = v + 4.0f;
    }
    lane_pos at(const span_args& a) const {
        lane_pos p;
        for (int k = 0; k < 4; ++k) {
            p.x[k] = a.origin[0] + a.step[0] * t[k];
            p.y[k] = a.origin[1] + a.step[1] * t[k];
        }
        return p;
    }
};

// Positions of group g on the whole-number paths: the int32 index, converted.
lane_pos exact_positions(const span_args& a, uint64_t g) {
    lane_pos p;
    for (int k = 0; k < 4; ++k) {
        // Each index is converted afresh, so rounding does not build up as it does in float_index.
        // From start 67108864, lane 1 of group 1 is 67108869 and converts to 67108872, while
        // float_index is still at 67108864.
        const float t = static_cast<float>(wrap32(static_cast<int64_t>(a.start) + 4 * static_cast<int64_t>(g) + k));
        p.x[k] = a.origin[0] + a.step[0] * t;
        p.y[k] = a.origin[1] + a.step[1] * t;
    }
    return p;
}

void put_read4(span_result& r, uint64_t g, const image_desc& d, const lane_pos& p) {
    const colors4 c = read4_linear(d, bits17, p.x, p.y);
    for (int k = 0; k < 4; ++k) {
        r.c[4 * g + k] = c.c[k];
        r.free[4 * g + k] = c.free[k];
    }
}
void put_zero(span_result& r, uint64_t g) {
    for (int k = 0; k < 4; ++k) r.c[4 * g + k] = border_color();
}

void general(const image_desc& d, const span_args& a, span_result& r, uint64_t groups) {
    float_index t(a.start);
    // 3 leading border, 4 leading partial, 5 inside, 6 trailing partial, 7 trailing border
    int phase = 3;
    for (uint64_t g = 0; g < groups; ++g, t.next()) {
        const lane_pos p = t.at(a);
        bool border = true, tap_out = false;
        for (int k = 0; k < 4; ++k) {
            const linear_axis ax = linear_taps(clamp, false, p.x[k], 0.0f, d.max_index[0]);
            const linear_axis ay = linear_taps(clamp, false, p.y[k], 0.0f, d.max_index[1]);
            border = border && ((ax.i0 < 0 && ax.i1 < 0) || (ay.i0 < 0 && ay.i1 < 0));
            tap_out = tap_out || ax.i0 < 0 || ax.i1 < 0 || ay.i0 < 0 || ay.i1 < 0;
        }
        // The tests are chained without else so that one group can pass several phases: a first
        // group with all taps inside goes from 3 through 4 to 5 at once. Phase 7 is final, so
        // every later group is border whatever its positions are.
        if (phase == 3 && !border) phase = 4;
        if (phase == 4 && !tap_out) phase = 5;
        if (phase == 5 && tap_out) phase = 6;
        if (phase == 6 && border) phase = 7;
        if (phase == 3 || phase == 7) {
            put_zero(r, g);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            r.c[4 * g + k] = general_lane(d, p.x[k], p.y[k]);
            r.free[4 * g + k] = !std::isfinite(p.x[k]) || !std::isfinite(p.y[k]);
        }
    }
}

void fixed_row(const image_desc& d, const span_args& a, span_result& r, uint64_t groups) {
    const origin_taps ty = origin_axis(a.origin[1]);
    const float W = d.size[0], M = static_cast<float>(d.max_index[0]);
    // A decreasing span enters from the right, so its leading border is the groups with all lanes
    // beyond the right edge. A NaN step counts as decreasing.
    const bool decreasing = !(a.step[0] >= 0.0f);
    float_index t(a.start);
    int phase = 0;  // 0 leading border, 1 leading edge, 2 run, 3 trailing edge, 4 trailing border
    for (uint64_t g = 0; g < groups; ++g, t.next()) {
        const lane_pos p = t.at(a);
        int left = 0, right = 0, in = 0;
        for (int k = 0; k < 4; ++k) {
            // For W = 8 and M = 7 a lane is in from 0.5 to 7.5, left up to -0.5 and right from
            // 8.5; between those, one of its two columns is outside.
            const float x = p.x[k];
            left += x <= -0.5f;
            right += W <= x - 0.5f;
            in += x >= 0.5f && x - 0.5f <= M;  // a NaN lane is at an edge
        }
        if (phase == 0 && (decreasing ? right : left) != 4) phase = 1;
        if (phase == 1 && in == 4) phase = 2;
        if (phase == 2 && in != 4) phase = 3;
        if (phase == 3 && left + right == 4) phase = 4;
        if (phase == 0 || phase == 4) {
            put_zero(r, g);
        } else if (phase == 2) {
            // All columns are inside here and the entry chooses this path only with both tap rows
            // inside, so no tap needs a border test and alpha is 1 without blending.
            for (int k = 0; k < 4; ++k) {
                const origin_taps tx = origin_axis(p.x[k]);
                const auto row = [&](int32_t j) {
                    const float l = pixel(d, tx.i0, j);
                    return lerp(l, pixel(d, tx.i0 + tx.n, j), tx.w);
                };
                float v = row(ty.i0);
                if (ty.n) v = lerp(v, row(ty.i0 + 1), ty.w);
                r.c[4 * g + k] = ra(v, 1.0f);
            }
        } else {
            // Edge groups use the origin's y just as the run does, which keeps them on the same
            // row even if the path is forced on a span that has a y step.
            lane_pos q = p;
            for (float& y : q.y) y = a.origin[1];
            put_read4(r, g, d, q);
        }
    }
}

// The row and diagonal paths: taps from the origin's first taps and the
// integer steps, the origin's weights for every sample. Groups with every
// tap inside (for a row: every column; a tap row outside reads as border)
// are read directly, groups with no tap inside are border, the others are
// the four-wide read's at their own positions.
void whole_number(const image_desc& d, const span_args& a, span_result& r, uint64_t groups, bool row_path) {
    const origin_taps tx = origin_axis(a.origin[0]), ty = origin_axis(a.origin[1]);
    const int64_t dx = static_cast<int64_t>(a.step[0]), dy = static_cast<int64_t>(a.step[1]);
    for (uint64_t g = 0; g < groups; ++g) {
        int all_in = 0, none_in = 0;
        int64_t col[4], row[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t s = static_cast<int64_t>(a.start) + 4 * static_cast<int64_t>(g) + k;
            // A whole step times a whole index moves the taps by whole pixels, so the origin's
            // weights hold for every sample. Origin 1.75 with step 2 has first tap 1 and weight
            // 0.25; sample 3 reads columns 7 and 8 with that same weight.
            col[k] = tx.i0 + dx * s;
            row[k] = ty.i0 + dy * s;
            // When n is 0 the same tap is counted twice, so 4 still means all inside and 0 still
            // means none.
            int in = 0;
            for (int64_t c : {col[k], col[k] + tx.n})
                for (int64_t j : {row[k], row[k] + ty.n}) in += inside(d, c, j);
            const bool cols_in = col[k] >= 0 && col[k] + tx.n <= d.max_index[0];
            all_in += row_path ? cols_in : in == 4;
            none_in += in == 0;
        }
        if (all_in == 4) {
            for (int k = 0; k < 4; ++k) {
                const auto row_colour = [&](int64_t j) {
                    if (j < 0 || j > d.max_index[1]) return ra(0.0f, 0.0f);
                    const int32_t c = static_cast<int32_t>(col[k]), jj = static_cast<int32_t>(j);
                    float v = pixel(d, c, jj);
                    if (tx.n) v = lerp(v, pixel(d, c + 1, jj), tx.w);
                    return ra(v, 1.0f);
                };
                color top = row_colour(row[k]);
                if (ty.n) {
                    // Here a tap row outside shows in alpha: origin y -0.25 gives rows -1 and 0
                    // with weight 0.25, and the blend of alpha 0 and 1 is 0.25.
                    const color bottom = row_colour(row[k] + 1);
                    top = lerp(top, bottom, ty.w);
                }
                r.c[4 * g + k] = top;
            }
        } else if (none_in == 4) {
            put_zero(r, g);
        } else {
            put_read4(r, g, d, exact_positions(a, g));
        }
    }
}

}  // namespace

const char* route_name(span_route r) {
    switch (r) {
        case span_route::outside:
            return "outside";
        case span_route::general:
            return "general";
        case span_route::fixed_row:
            return "fixed_row";
        case span_route::row:
            return "row";
        case span_route::constant:
            return "constant";
        case span_route::diagonal:
            return "diagonal";
    }
    return "?";
}

span_entry span_entry_of(const image_desc& d, const span_args& a) {
    span_entry e{};
    // Only the low 32 bits of count take part, and the sum wraps; a count of 0 gives start - 1.
    e.last = wrap32(static_cast<int64_t>(a.start) + static_cast<int64_t>(static_cast<uint32_t>(a.count)) - 1);
    const float fs = static_cast<float>(a.start), fl = static_cast<float>(e.last);
    // Position is linear in the index, so the two end samples bound all between them. One of the
    // four components lying outside is enough, and the early return leaves the other entry fields
    // false.
    for (int k = 0; k < 4; ++k) {
        const float p0 = a.origin[k] + a.step[k] * fs, p1 = a.origin[k] + a.step[k] * fl;
        if (max_(p0, p1) <= -0.5f || d.size[k] <= min_(p0, p1) - 0.5f) {
            e.route = span_route::outside;
            return e;
        }
    }
    // The larger the last index, the less fraction is allowed: with last = 4194304 the bound is
    // 0.5, so origin 2.75 (fraction 0.25 after the half-pixel shift) passes and 2.25 (0.75) fails.
    // From 8388608 on nothing passes.
    const float bound = 1.0f - std::fabs(fl * 0x1p-23f);
    for (int k = 0; k < 2; ++k) {
        e.integral[k] = whole_int32(a.step[k]);
        const float v = a.origin[k] - 0.5f;
        e.pass[k] = e.integral[k] && (v - floor_(v)) < bound;
    }
    const origin_taps tx = origin_axis(a.origin[0]), ty = origin_axis(a.origin[1]);
    if (!e.pass[1]) {
        e.route = span_route::general;
    } else if (!e.pass[0]) {
        const bool kept = a.step[1] == 0.0f && ty.i0 >= 0 && static_cast<int64_t>(ty.i0) + ty.n <= d.max_index[1];
        e.route = kept ? span_route::fixed_row : span_route::general;
    } else {
        // admission: every int32 quantity of the whole-number paths fits
        const uint64_t groups = (a.count + 3) / 4;
        bool ok = std::fabs(a.origin[0] - 0.5f) < 2147483648.0f && std::fabs(a.origin[1] - 0.5f) < 2147483648.0f &&
                  groups <= (uint64_t{1} << 30);
        // The range covers the padding of the last group too: a count of 5 makes two groups, so
        // final is first + 7. Taps move in one direction, so checking both ends covers the samples
        // between.
        const int64_t first = a.start, final = first + 4 * static_cast<int64_t>(groups) - 1;
        for (int k = 0; ok && k < 2; ++k) {
            const int64_t dd = static_cast<int64_t>(a.step[k]);
            const origin_taps t = k ? ty : tx;
            const int64_t lo = t.i0 + dd * first, hi = t.i0 + dd * final;
            ok = fits32(7 * dd) && fits32(lo) && fits32(hi) && fits32(lo + t.n) && fits32(hi + t.n);
        }
        e.admitted = ok;
        if (!ok)
            e.route = span_route::general;
        else if (a.step[1] != 0.0f)
            e.route = span_route::diagonal;
        else
            e.route = a.step[0] == 0.0f ? span_route::constant : span_route::row;
    }
    return e;
}

span_result read_span_border(const image_desc& d, const span_args& a) {
    return read_span_border_as(d, a, span_entry_of(d, a).route);
}

span_result read_span_border_as(const image_desc& d, const span_args& a, span_route route) {
    const uint64_t groups = (a.count + 3) / 4;
    span_result r;
    r.route = route;
    // Border is the starting value, which is why the outside route has nothing left to do.
    r.c.assign(4 * groups, border_color());
    r.free.assign(4 * groups, false);
    switch (r.route) {
        case span_route::outside:
            break;
        case span_route::general:
            general(d, a, r, groups);
            break;
        case span_route::fixed_row:
            fixed_row(d, a, r, groups);
            break;
        case span_route::row:
            whole_number(d, a, r, groups, true);
            break;
        case span_route::diagonal:
            whole_number(d, a, r, groups, false);
            break;
        case span_route::constant: {
            const color q = read_linear_2d(d, bits17, a.origin[0], a.origin[1]);
            for (auto& c : r.c) c = q;
            break;
        }
    }
    return r;
}

}  // namespace ref
