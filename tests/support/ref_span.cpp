/*
 * Works out in scalar float32 steps the colours a span read should return, four samples at a time.
 * read_span rounds the count up to whole groups, then either takes the row path, which picks
 * pixels straight from one row, or turns each group's indices into positions for the four-wide
 * reference read. The interleaved row function derives x afresh from the advancing sample indices,
 * while the transposed one adds to x itself. Both carry rounded state from group to group, so
 * groups have to be worked through in order.
 */
#include "ref_span.h"

#include <cmath>

namespace ref {

namespace {

// The volatile store rounds the product to float32 and keeps it from being fused with the addition
// that follows, which could change the last bit of a position.
float product(float a, float b) {
    volatile float p = a * b;
    return p;
}
float sum(float a, float b) {
    volatile float s = a + b;
    return s;
}

void positions(const span_request& r, const float t[4], float x[4], float y[4]) {
    for (int k = 0; k < 4; ++k) {
        x[k] = sum(r.ox, product(r.dx, t[k]));
        y[k] = sum(r.oy, product(r.dy, t[k]));
    }
}

colors4 four_wide(const image_desc& d, int bits, const float x[4], const float y[4]) {
    return (bits & 16) ? read4_linear(d, bits, x, y) : read4_nearest(d, bits, x, y);
}

colors4 all_border() {
    colors4 c{};
    for (color& v : c.c) v = border_color();
    return c;
}

// Pixels col .. col + 3 of row iy.
colors4 row_pixels(const image_desc& d, int32_t col, int32_t iy) {
    colors4 c{};
    for (int k = 0; k < 4; ++k) c.c[k] = pixel_color(d, col + k, iy);
    return c;
}

int count_if(const float x[4], bool (*pred)(float, float), float W) {
    int n = 0;
    for (int k = 0; k < 4; ++k) n += pred(x[k], W);
    return n;
}
bool at_or_above_zero(float v, float) { return 0.0f <= v; }
bool inside_row(float v, float W) { return 0.0f <= v && v < W; }
bool below_width(float v, float W) { return v < W; }

// The row path, interleaved: positions from the sample indices group by
// group; whole runs copied from the row while every lane lies inside and
// the run's columns stay in the row.
std::vector<colors4> row_interleaved(const image_desc& d, const span_request& r) {
    const uintptr_t n = span_groups(r.count);
    const float W = d.size[0];
    const int32_t width = trunc_(W), iy = trunc_(r.oy);
    const float oy4[4] = {r.oy, r.oy, r.oy, r.oy};
    std::vector<colors4> out(n);
    float t[4], x[4], y[4];
    span_indices(r.start, 0, t);
    auto advance = [&] {
        for (float& v : t) v = sum(v, 4.0f);
        positions(r, t, x, y);
    };
    positions(r, t, x, y);
    uintptr_t g = 0;
    while (g < n && count_if(x, at_or_above_zero, W) == 0) {
        out[g++] = all_border();
        advance();
    }
    if (g < n && count_if(x, at_or_above_zero, W) != 4) {
        out[g++] = read4_nearest(d, 1, x, oy4);
        advance();
    }
    int inside = count_if(x, inside_row, W);
    if (g < n && inside == 4) {
        int32_t col = trunc_(x[0]);
        while (col + 4 <= width) {
            out[g++] = row_pixels(d, col, iy);
            advance();
            col += 4;
            inside = count_if(x, below_width, W);
            if (g >= n || inside != 4) break;
        }
    }
    // Takes the group that straddles the right edge, and also one whose positions are still inside
    // while its columns no longer fit, as when rounding holds x back but col has moved on by 4.
    if (inside != 0 && g < n) out[g++] = read4_nearest(d, 1, x, oy4);
    while (g < n) out[g++] = all_border();
    return out;
}

// The row path, transposed: x = ox + t once, then + 4.0f per group; the run
// length from the smallest lane, only from a group whose lanes are all at 0
// or above and whose first column is a valid int32, and no further than the
// row's last column.
std::vector<colors4> row_transposed(const image_desc& d, const span_request& r) {
    const uintptr_t n = span_groups(r.count);
    const float W = d.size[0];
    const int32_t width = trunc_(W), iy = trunc_(r.oy);
    const float oy4[4] = {r.oy, r.oy, r.oy, r.oy};
    std::vector<colors4> out(n);
    float x[4];
    span_indices(r.start, 0, x);
    for (float& v : x) v = sum(r.ox, v);
    auto advance = [&](float by) {
        for (float& v : x) v = sum(v, by);
    };
    uintptr_t g = 0;
    while (g < n && count_if(x, at_or_above_zero, W) == 0) {
        out[g++] = all_border();
        advance(4.0f);
    }
    if (g < n && count_if(x, at_or_above_zero, W) != 4) {
        out[g++] = read4_nearest(d, 1, x, oy4);
        advance(4.0f);
    }
    const int32_t ix0 = trunc_(x[0]);
    float mn = x[0];
    for (int k = 1; k < 4; ++k) mn = min_(mn, x[k]);
    // Whole groups up to the right edge: with W = 10 and x starting at 0.5, (10 + 0.5 - 0.5) *
    // 0.25 = 2.5 gives k = 2, columns 0 to 7, and leaves columns 8 and 9 to the tail.
    int32_t k = trunc_(product(sum(sum(W, 0.5f), -mn), 0.25f));
    if (!(static_cast<float>(k) > 0.0f)) k = 0;
    if (count_if(x, at_or_above_zero, W) != 4 || ix0 < 0) k = 0;
    if (ix0 + 4 * static_cast<int64_t>(k) > width) k = width - ix0 < 0 ? 0 : (width - ix0) / 4;
    uintptr_t run = n - g;
    bool tail = false;
    // Only when groups remain after the run does x jump over it, in one rounded addition, to see
    // whether a lane of the next group is still below W.
    if (run > static_cast<uintptr_t>(k)) {
        run = static_cast<uintptr_t>(k);
        advance(product(static_cast<float>(k), 4.0f));
        tail = count_if(x, below_width, W) != 0;
    }
    for (uintptr_t e = 0; e < run; ++e) out[g++] = row_pixels(d, ix0 + 4 * static_cast<int32_t>(e), iy);
    if (tail && g < n) out[g++] = read4_nearest(d, 1, x, oy4);
    while (g < n) out[g++] = all_border();
    return out;
}

}  // namespace

uintptr_t span_groups(uintptr_t count) { return (count + 3) / 4; }

void span_indices(int32_t start, uintptr_t g, float t[4]) {
    for (int k = 0; k < 4; ++k)
        t[k] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(k)));
    // Repeated addition is not the same as adding 4 * g once: at 67108864 (2^26) float32 values
    // lie 8 apart, so adding 4 rounds back and every later group repeats the same index.
    for (uintptr_t i = 0; i < g; ++i)
        for (int k = 0; k < 4; ++k) t[k] = sum(t[k], 4.0f);
}

bool takes_row_path(const image_desc& d, const span_request& r) {
    (void)d;
    if (!(r.dy == 0.0f) || !(r.dx == 1.0f)) return false;
    const float frac = r.ox - floor_(r.ox);
    const int32_t c = static_cast<int32_t>(static_cast<uint32_t>(r.count - 1));
    // The room for the fraction of ox shrinks as the count grows: 4194305 samples give a bound of
    // 0.5, so ox = 3.25 takes the row path and ox = 3.75 does not.
    const float bound = sum(product(std::fabs(static_cast<float>(c)), -0x1p-23f), 1.0f);
    return frac < bound;
}

std::vector<colors4> read_span(const image_desc& d, int bits, bool transposed, const span_request& r) {
    if (bits == 1 && takes_row_path(d, r)) {
        // A NaN oy fails this test too, which makes the whole span border.
        if (!(0.0f <= r.oy && r.oy < d.size[1])) return std::vector<colors4>(span_groups(r.count), all_border());
        return transposed ? row_transposed(d, r) : row_interleaved(d, r);
    }
    const uintptr_t n = span_groups(r.count);
    std::vector<colors4> out(n);
    float t[4], x[4], y[4];
    span_indices(r.start, 0, t);
    for (uintptr_t g = 0; g < n; ++g) {
        positions(r, t, x, y);
        out[g] = four_wide(d, bits, x, y);
        for (float& v : t) v = sum(v, 4.0f);
    }
    return out;
}

}  // namespace ref
