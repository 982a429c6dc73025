// The linear clamp-to-border span read on tables of cases, every case on
// every level in both layouts against the scalar reference: the whole-span
// test, the integral_step guard and the selection; spans whose colours are
// worked out by hand (every group's expected R and A, G and B +0.0,
// unlisted groups zero in all four channels, the image flush against a
// guard page on either side with NaN in its row padding), each in the test
// of its route; the general and fixed-row paths and the spans kept off the
// whole-number paths; the diagonal and row paths, the rows outside the
// image and the specialised loops at both edges; and every group against
// the four-wide read where the coordinates are exact.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using check::nan_;
using ref::span_route;
using span_border::layouts_agree;
using span_border::span;
using span_border::test_image;
using tavn_host::guard;

class SpanBorderEntry : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderEntry);
class SpanBorderDiagonal : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderDiagonal);
class SpanBorderRow : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderRow);
class SpanBorderPaths : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderPaths);

// ---- the whole-span test ----

TEST_P(SpanBorderEntry, WholeSpanTest) {
    const check::level l = GetParam();
    test_image im(8, 6, guard::after, 3, 1);
    struct row {
        ref::span_args a;
        float size2;  // size lane 2 of the descriptor
        bool outside;
    } rows[] = {
        {span(0, 10, -10.0f, 2.5f, 1.0f, 0.0f), 0.0f, true},      // ends at x = -1
        {span(0, 10, -9.5f, 2.5f, 1.0f, 0.0f), 0.0f, true},       // ends at x = -0.5 exactly
        {span(0, 10, -9.4999f, 2.5f, 1.0f, 0.0f), 0.0f, false},   // ends at -0.4999
        {span(0, 10, 8.5f, 2.5f, 1.0f, 0.0f), 0.0f, true},        // starts at x - 0.5 = W
        {span(0, 10, 8.4999f, 2.5f, 0.5f, 0.0f), 0.0f, false},    // one tap inside
        {span(0, 10, 17.5f, 2.5f, -1.0f, 0.0f), 0.0f, true},      // decreasing, beyond the right edge
        {span(0, 7, 3.0f, -0.5f, 0.25f, 0.0f), 0.0f, true},       // above, y = -0.5
        {span(0, 7, 3.0f, 6.5f, 0.25f, 0.0f), 0.0f, true},        // below, y - 0.5 = H
        {span(0, 7, 3.0f, 6.4999f, 0.25f, 0.0f), 0.0f, false},    //
        {span(5, 7, 3.0f, -30.0f, 0.25f, 3.0f), 0.0f, false},     // enters from above
        {span(0, 5, -10.0f, 2.5f, 2.0f, 0.0f), 0.0f, true},       // lanes past count lie inside: zero too
        {span(0, 6, -3.0f, 2.0f, 1.0f, -1.0f), 0.0f, false},      // passes outside a corner
        {span(0, 6, -3.0f, 2.0f, 1.0f, 0.0f), -1.0f, true},       // size lane 2 of -1
        {span(-3, 1, 2.0f, 2.0f, 0.3f, 0.0f), 0.0f, false},       // negative start
        {span(0, 9, -2.0f, 2.5f, nan_, 0.0f), 0.0f, false},       // NaN ends take P1
        {span(0, 9, check::inf, 2.5f, 0.0f, 0.0f), 0.0f, true},   // infinite origin
        {span(0, 9, -check::inf, 2.5f, 1.0f, 0.0f), 0.0f, true},  //
        {span(0, 0, 3.0f, 2.5f, 1.0f, 0.0f), 0.0f, false},        // count 0 writes nothing
    };
    for (const row& r : rows) {
        image_desc d = im.d;
        d.size[2] = r.size2;
        ref::span_args a = r.a;
        EXPECT_EQ(ref::span_entry_of(d, a).route == span_route::outside, r.outside) << span_border::show(a);
        EXPECT_TRUE(layouts_agree(l, d, a));
    }
    // size lane 3 as well
    image_desc d3 = im.d;
    d3.size[3] = -1.0f;
    EXPECT_EQ(ref::span_entry_of(d3, span(0, 6, 3.0f, 2.5f, 0.25f, 0.0f)).route, span_route::outside);
    EXPECT_TRUE(layouts_agree(l, d3, span(0, 6, 3.0f, 2.5f, 0.25f, 0.0f)));
    // origin and step lanes 2 and 3 take part
    ref::span_args a = span(0, 6, 3.0f, 2.5f, 0.25f, 0.0f);
    a.origin[3] = -1.0f;
    EXPECT_EQ(ref::span_entry_of(im.d, a).route, span_route::outside);
    EXPECT_TRUE(layouts_agree(l, im.d, a));
    a.origin[3] = 0.0f;
    a.origin[2] = 5.0f;  // lane 2 from 5 to 10: beyond the edge of size lane 2
    EXPECT_EQ(ref::span_entry_of(im.d, a).route, span_route::outside);
    EXPECT_TRUE(layouts_agree(l, im.d, a));
}

// Every group of an outside span is zero in every channel, the lanes past
// count included, in both layouts.
TEST_P(SpanBorderEntry, OutsideSpanIsZero) {
    const check::level l = GetParam();
    test_image im(8, 6, guard::after, 0, 2);
    const ref::span_args a = span(0, 5, -10.0f, 2.5f, 2.0f, 0.0f);
    for (bool t : {false, true})
        for (const ref::color& c : span_border::run(l, t, im.d, a))
            for (float v : c.v) EXPECT_EQ(check::bits_of(v), 0u);
}

// ---- integral_step and the selection ----

// A row whose neighbouring pixels blend inexactly (1.0 and 1e-8), so that
// the origin's weight and a sample's own weight give different colours.
void fill_inexact(tavn_host::image& img) {
    for (int j = 0; j < img.height(); ++j)
        for (int i = 0; i < img.width(); ++i) img.set(i, j, 0, ((7 * i + 13 * j) % 5 < 2) ? 1e-8f : 1.0f + 0.125f * i);
}

TEST_P(SpanBorderEntry, IntegralStepThresholds) {
    const check::level l = GetParam();
    tavn_host::image img(64, 8, 1, guard::after);
    fill_inexact(img);
    const image_desc d = img.desc_2d();
    struct row {
        ref::span_args a;
        span_route route, other;  // the route taken, and a route whose colours differ (or the same route)
    } rows[] = {
        // frac of 0.5 - 2^-25 - 0.5 rounds to 1.0: x fails whatever the bound
        {span(0, 40, 0.5f - 0x1p-25f, 2.5f, 1.0f, 0.0f), span_route::fixed_row, span_route::row},
        {span(0, 40, 0.5f, 2.5f, 1.0f, 0.0f), span_route::row, span_route::row},
        // last = 0: bound 1.0, so frac 1 - 2^-20 passes; last = 100 fails it
        {span(-100, 101, 0.5f - 0x1p-20f, 2.5f, -1.0f, 0.0f), span_route::row, span_route::fixed_row},
        {span(0, 101, 0.5f - 0x1p-20f, 2.5f, 1.0f, 0.0f), span_route::fixed_row, span_route::row},
        // y fails the same way: the general path, not the diagonal one
        {span(0, 40, 0.5f, 0.5f - 0x1p-25f, 1.0f, 1.0f), span_route::general, span_route::diagonal},
    };
    for (const row& r : rows) {
        const ref::span_result want = ref::read_span_border(d, r.a);
        EXPECT_EQ(want.route, r.route) << span_border::show(r.a);
        const ref::span_result other = ref::read_span_border_as(d, r.a, r.other);
        bool differ = r.other == r.route;
        for (size_t e = 0; e < want.c.size(); ++e) differ = differ || !check::same_bits(want.c[e], other.c[e]);
        EXPECT_TRUE(differ) << "the case does not separate the paths: " << span_border::show(r.a);
        EXPECT_TRUE(layouts_agree(l, d, r.a));
    }
}

TEST_P(SpanBorderEntry, Selection) {
    const check::level l = GetParam();
    test_image im(16, 10, guard::after, 2, 3);
    struct row {
        ref::span_args a;
        span_route route;
    } rows[] = {
        {span(0, 9, 2.0f, 3.0f, 0.5f, 0.0f), span_route::fixed_row},
        {span(0, 9, 2.0f, -0.2f, 0.5f, 0.0f), span_route::general},   // tap row -1
        {span(0, 9, 2.0f, 0.25f, 0.5f, 0.0f), span_route::general},   // tap row -1
        {span(0, 9, 2.0f, 9.75f, 0.5f, 0.0f), span_route::general},   // tap row H
        {span(0, 9, 2.0f, 9.5f, 0.5f, 0.0f), span_route::fixed_row},  // row H - 1 alone
        {span(0, 9, 2.0f, 3.0f, 0.5f, 1.0f), span_route::general},
        {span(0, 9, 2.0f, 3.0f, 0.5f, -0.0f), span_route::fixed_row},
        {span(0, 9, 2.0f, 3.0f, 0.5f, 0.5f), span_route::general},
        {span(0, 9, 2.0f, 3.0f, 1.0f, 0.0f), span_route::row},
        {span(0, 9, 12.0f, 3.0f, -2.0f, 0.0f), span_route::row},
        {span(0, 9, 2.0f, 3.0f, 0.0f, 0.0f), span_route::constant},
        {span(0, 9, 2.0f, 3.0f, 0.0f, -0.0f), span_route::constant},
        {span(0, 9, 2.0f, 3.0f, 3.0f, -1.0f), span_route::diagonal},
        {span(0, 9, 2.0f, 3.0f, -1.0f, 2.0f), span_route::diagonal},
        {span(0, 9, 2.0f, 3.0f, 0.0f, 1.0f), span_route::diagonal},
        {span(0x800000, 9, 2.0f, 3.0f, 0.0f, 0.0f), span_route::general},  // |last| >= 2^23: both fail
        {span(-0x800000 - 8, 9, 2.0f, 3.0f, 0.0f, 0.0f), span_route::general},
        {span(-0x800000 + 1, 9, 2.5f, 3.5f, 0.0f, 0.0f), span_route::constant},  // last = 2^23 - 1
        {span(0, 9, 2.0f, 3.0f, nan_, 0.0f), span_route::fixed_row},
        {span(-4, 9, 2.0f, 3.0f, check::inf, 0.0f), span_route::fixed_row},
        {span(0, 9, 2.0f, 3.0f, check::inf, 0.0f), span_route::outside},       // inf * 0 is NaN: both ends at +inf
        {span(0, 9, 2.0f, 3.0f, 2147483648.0f, 0.0f), span_route::fixed_row},  // converts to -2^31
        {span(0, 1, 2.0f, 3.0f, -2147483648.0f, 0.0f), span_route::general},   // passes, but 7 dx wraps
    };
    for (const row& r : rows) {
        EXPECT_EQ(ref::span_entry_of(im.d, r.a).route, r.route)
            << span_border::show(r.a) << " took " << ref::route_name(ref::span_entry_of(im.d, r.a).route);
        EXPECT_TRUE(layouts_agree(l, im.d, r.a));
    }
}

// ---- worked lanes of the general and fixed-row paths ----

TEST_P(SpanBorderEntry, WorkedLanes) {
    const check::level l = GetParam();
    tavn_host::image img(8, 6, 1, guard::after);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) img.set(i, j, 0, 10.0f * j + i + 1.0f);
    const image_desc d = img.desc_2d();
    const float W = 8.0f;
    struct row {
        float x, y;
        float r, a;  // colour (r, 0, 0, a) of the first sample
    } rows[] = {
        {-0.25f, 2.5f, 0.25f * 21.0f, 0.25f},                    // taps -1 and 0
        {W - 0.25f, 2.5f, 28.0f - 0.75f * 28.0f + 0.0f, 0.75f},  // taps 7 and 8, computed below
        {W - 0.5f, 2.5f, 28.0f, 1.0f},                           // both taps column 7
        {-0.5f, 2.5f, 0.0f, 0.0f},                               // both taps column -1
        {3.5f, 0.0f, 0.5f * 4.0f, 0.5f},                         // rows -1 and 0
        {3.5f, 5.5f, 54.0f, 1.0f},                               // row 5 alone
    };
    rows[1].r = 28.0f + 0.25f * (0.0f - 28.0f);
    for (const row& r : rows) {
        // step (0.5, 1) takes the general path, (0.5, 0) the fixed-row path
        // when both tap rows are inside
        for (float sy : {1.0f, 0.0f}) {
            const ref::span_args a = span(0, 1, r.x, r.y, 0.5f, sy);
            for (bool t : {false, true}) {
                const ref::color c = span_border::run(l, t, d, a)[0];
                EXPECT_EQ(check::bits_of(c.v[0]), check::bits_of(r.r)) << span_border::show(a);
                EXPECT_EQ(check::bits_of(c.v[1]), 0u);
                EXPECT_EQ(check::bits_of(c.v[2]), 0u);
                EXPECT_EQ(check::bits_of(c.v[3]), check::bits_of(r.a)) << span_border::show(a);
            }
            EXPECT_TRUE(layouts_agree(l, d, a));
        }
    }
}

// Spans of the general and fixed-row paths across the image and its
// edges: zero, partial, inside, partial and zero groups.
TEST_P(SpanBorderEntry, GeneralAndFixedRowSpans) {
    const check::level l = GetParam();
    test_image im(13, 9, guard::after, 3, 4);
    test_image narrow(2, 3, guard::before, 0, 5);
    const ref::span_args rows[] = {
        span(0, 90, -3.0f, -2.0f, 0.3f, 0.7f),
        span(0, 90, 16.0f, 12.0f, -0.3f, -0.2f),
        span(-7, 61, 4.0f, 4.0f, 0.7f, -0.45f),
        span(0, 77, -10.0f, 2.0f, 0.25f, 0.0f),
        span(0, 77, 22.0f, 2.0f, -0.25f, 0.0f),
        span(0, 77, 22.0f, 8.5f, -0.25f, -0.0f),
        span(0, 33, -1.0f, 4.25f, 0.75f, 0.0f),
        span(3, 6, 0.49f, 3.5f, 0.5f, 0.0f),
        span(0, 40, 12.5f, 3.5f, -0.5f, 0.0f),
        span(0, 40, 0.5f, 3.5f, 0.5f, 0.0f),
        span(0, 31, 2.0f, 3.0f, 0.0f, 0.0f),
        span(0x800000, 17, 2.0f, 3.0f, 0.0f, 0.0f),
        span(0x1000000, 17, -0x1000000, 3.0f, 1.0f, 0.0f),
    };
    for (const ref::span_args& a : rows) EXPECT_TRUE(layouts_agree(l, im.d, a));
    // two columns, step 2.5: every group after the leading border ones goes to the four-wide read
    EXPECT_TRUE(layouts_agree(l, narrow.d, span(0, 30, -6.0f, 1.5f, 2.5f, 0.0f)));
    EXPECT_TRUE(layouts_agree(l, narrow.d, span(0, 30, 1.0f, 1.0f, 0.75f, 0.0f)));
}

// ---- safety: spans kept off the whole-number paths ----

// NaN lanes of the fixed-row path are served by the four-wide read; huge
// whole-number steps take the general path. Guard pages on both sides,
// NaN in the row padding.
TEST_P(SpanBorderEntry, NonFiniteAndWrappingSpans) {
    const check::level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        test_image im(1000, 3, side, 5, 6);
        const ref::span_args rows[] = {
            span(0, 12, nan_, 2.5f, 0.5f, 0.0f),
            span(0, 12, 3.0f, 2.5f, nan_, 0.0f),
            span(0, 12, 3.0f, 1.0f, nan_, 0.0f),
            span(-4, 12, 3.0f, 1.0f, check::inf, 0.0f),
            span(0, 12, nan_, 1.5f, 0.5f, 1.0f),
            span(0, 1, 300.75f, 0.5f, 1431655680.0f, 1.0f),
            span(0, 1, 300.75f, 0.5f, 1431655680.0f, 0.0f),
            span(0, 1, 5.5f, 0.5f, 1073741824.0f, 0.0f),
            span(0, 5, 5.5f, 0.5f, -2147483648.0f, 0.0f),
            span(0, 1, 5.5f, 0.5f, -2147483648.0f, 0.0f),
            span(1, 3, 5.5f, 0.5f, 1073741824.0f, 1.0f),
            span(-1, 3, 900.5f, 2.5f, 268435456.0f, 0.0f),
        };
        for (const ref::span_args& a : rows) EXPECT_TRUE(layouts_agree(l, im.d, a));
        // the sound output of the 2^30 step: pixel 5 of row 0
        const ref::span_args a = span(0, 1, 5.5f, 0.5f, 1073741824.0f, 0.0f);
        for (bool t : {false, true}) {
            const ref::color c = span_border::run(l, t, im.d, a)[0];
            EXPECT_EQ(check::bits_of(c.v[0]), check::bits_of(im.img.get(5, 0)));
            EXPECT_EQ(c.v[3], 1.0f);
        }
    }
}

// ---- spans worked out by hand ----

struct group_values {
    int group;
    float r[4], a[4];
};

struct hand_case {
    const char* name;
    int w, h;
    float row_mul, add;  // pixel (i, j) holds row_mul * j + i + add
    int32_t start;
    uint64_t count;
    float ox, oy, sx, sy;
    std::vector<group_values> groups;
    // groups g0 <= g < g1 lie wholly inside: lane k of group g has R = run(4g + k), A = 1.0
    int g0 = 0, g1 = 0;
    float (*run)(int e) = nullptr;
    float size2 = 0.0f;  // size lane 2
    bool any = false;    // colours open: only safety is checked
};

// clang-format off
const hand_case cases[] = {
    // the 8 x 8 image of 10j + i along the four diagonals
    {"diagonal case 0", 8, 8, 10, 0, 0, 40, -9.25f, -11.0f, 1, 1,
     {{2, {0, 0, 0, 0.625f}, {0, 0, 0, 0.5f}},
      {3, {7.25f, 18.25f, 29.25f, 40.25f}, {1, 1, 1, 1}},
      {4, {51.25f, 46.5f, 0, 0}, {1, 0.75f, 0, 0}}}},
    {"diagonal case 1", 8, 8, 10, 0, 0, 40, 17.75f, -11.0f, -1, 1,
     {{2, {0, 0, 0, 3.125f}, {0, 0, 0, 0.5f}},
      {3, {10.25f, 19.25f, 28.25f, 37.25f}, {1, 1, 1, 1}},
      {4, {46.25f, 55.25f, 16.25f, 0}, {1, 1, 0.25f, 0}}}},
    {"diagonal case 2", 8, 8, 10, 0, 0, 40, -9.25f, 19.0f, 1, -1,
     {{2, {0, 0, 0, 35.625f}, {0, 0, 0, 0.5f}},
      {3, {67.25f, 58.25f, 49.25f, 40.25f}, {1, 1, 1, 1}},
      {4, {31.25f, 16.5f, 0, 0}, {1, 0.75f, 0, 0}}}},
    {"diagonal case 3", 8, 8, 10, 0, 0, 40, 17.75f, 19.0f, -1, -1,
     {{2, {0, 0, 0, 38.125f}, {0, 0, 0, 0.5f}},
      {3, {70.25f, 59.25f, 48.25f, 37.25f}, {1, 1, 1, 1}},
      {4, {26.25f, 15.25f, 1.25f, 0}, {1, 1, 0.25f, 0}}}},
    // both weights zero; groups 3 and 4 go to the four-wide read right of the image
    {"diagonal case 2, columns right of the image", 16, 12, 100, 1, 0, 20, 3.5f, 20.5f, 2, -1, {}},
    // a corner passed outside: not wholly beyond one edge, still all zero
    {"corner pass", 8, 8, 10, 1, 0, 8, -3.0f, 2.0f, 1, -1, {}},

    // the road of one span: row 3 of 64 x 64, x weight 0.25
    {"road", 64, 64, 100, 0, 0, 100, -5.25f, 3.5f, 1, 0,
     {{1, {0, 75, 300.25f, 301.25f}, {0, 0.25f, 1, 1}},
      {17, {362.25f, 272.25f, 0, 0}, {1, 0.75f, 0, 0}}},
     2, 17, [](int e) { return 300.25f + static_cast<float>(e - 6); }},
    // tap row -1: (0 + fy (bottom - 0), 0, 0, fy)
    {"row, top row outside", 8, 2, 10, 0, 0, 12, 2.5f, 0.25f, 1, 0,
     {{0, {1.5f, 2.25f, 3, 3.75f}, {0.75f, 0.75f, 0.75f, 0.75f}},
      {1, {4.5f, 5.25f, 0, 0}, {0.75f, 0.75f, 0, 0}}}},
    // tap row H: (top + fy (0 - top), 0, 0, 1 + fy (0 - 1))
    {"row, bottom row outside", 8, 2, 10, 0, 0, 8, 2.75f, 1.75f, 1, 0,
     {{0, {9.1875f, 9.9375f, 10.6875f, 11.4375f}, {0.75f, 0.75f, 0.75f, 0.75f}},
      {1, {12.1875f, 9.5625f, 0, 0}, {0.75f, 0.5625f, 0, 0}}}},
    {"row backwards, bottom row outside", 8, 2, 10, 0, 0, 16, 9.75f, 1.75f, -1, 0,
     {{0, {0, 0, 9.5625f, 12.1875f}, {0, 0, 0.5625f, 0.75f}},
      {1, {11.4375f, 10.6875f, 9.9375f, 9.1875f}, {0.75f, 0.75f, 0.75f, 0.75f}},
      {2, {8.4375f, 7.6875f, 1.875f, 0}, {0.75f, 0.75f, 0.1875f, 0}}}},
    // backwards from column 10 with both rows: the group at column 2 takes a border tap for column -1
    {"row backwards, last group at column 2", 12, 3, 10, 1, 0, 16, 10.75f, 1.25f, -1, 0,
     {{2, {10.75f, 9.75f, 8.75f, 2.125f}, {1, 1, 1, 0.25f}}},
     0, 2, [](int e) { return 18.75f - static_cast<float>(e); }},
    // W a multiple of four: lane 3 of the last inside group has its right tap at column W
    {"row, right tap at column W", 8, 1, 10, 1, 0, 12, 0.75f, 0.5f, 1, 0,
     {{1, {5.25f, 6.25f, 7.25f, 6}, {1, 1, 1, 0.75f}}},
     0, 1, [](int e) { return 1.25f + static_cast<float>(e); }},
    {"row, dx 2 at the right edge", 10, 1, 10, 1, 0, 8, 0.75f, 0.5f, 2, 0,
     {{1, {9.25f, 0, 0, 0}, {1, 0, 0, 0}}},
     0, 1, [](int e) { return 1.25f + 2.0f * static_cast<float>(e); }},
    {"row, dx -2 with x weight", 12, 1, 10, 1, 0, 12, 11.25f, 0.5f, -2, 0,
     {{0, {11.75f, 9.75f, 7.75f, 5.75f}, {1, 1, 1, 1}},
      {1, {3.75f, 1.75f, 0, 0}, {1, 1, 0, 0}}}},
    {"row, dx 3 with x weight", 32, 1, 10, 1, 0, 16, 0.25f, 0.5f, 3, 0,
     {{0, {0.75f, 3.75f, 6.75f, 9.75f}, {0.75f, 1, 1, 1}},
      {1, {12.75f, 15.75f, 18.75f, 21.75f}, {1, 1, 1, 1}},
      {2, {24.75f, 27.75f, 30.75f, 0}, {1, 1, 1, 0}}}},
    {"row, dx -3", 16, 1, 10, 1, 0, 12, 15.5f, 0.5f, -3, 0,
     {{0, {16, 13, 10, 7}, {1, 1, 1, 1}},
      {1, {4, 1, 0, 0}, {1, 1, 0, 0}}}},
    {"row backwards from column W - 1", 8, 1, 10, 1, 0, 12, 7.5f, 0.5f, -1, 0, {},
     0, 2, [](int e) { return 8.0f - static_cast<float>(e); }},
    {"row backwards from column W", 8, 1, 10, 1, 0, 16, 8.5f, 0.5f, -1, 0,
     {{0, {0, 8, 7, 6}, {0, 1, 1, 1}},
      {1, {5, 4, 3, 2}, {1, 1, 1, 1}},
      {2, {1, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"row, one column", 1, 1, 10, 5, 0, 8, 0.5f, 0.5f, 1, 0,
     {{0, {5, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"row backwards, two columns", 2, 1, 10, 1, 0, 8, 2.25f, 0.5f, -1, 0,
     {{0, {0.5f, 1.75f, 0.75f, 0}, {0.25f, 1, 0.75f, 0}}}},
    {"fixed row, two columns", 2, 1, 10, 1, 0, 16, -10.0f, 0.5f, 2.5f, 0,
     {{1, {0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}}}},
    {"constant colour left of the image", 4, 2, 10, 1, 0, 4, -0.25f, 1.5f, 0, 0,
     {{0, {2.75f, 2.75f, 2.75f, 2.75f}, {0.25f, 0.25f, 0.25f, 0.25f}}}},
    // one colour: tap row -1, weight 0.5
    {"constant colour", 4, 2, 10, 1, 0, 5, 2.5f, 0.0f, 0, 0,
     {{0, {1.5f, 1.5f, 1.5f, 1.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {1, {1.5f, 1.5f, 1.5f, 1.5f}, {0.5f, 0.5f, 0.5f, 0.5f}}}},

    // fixed rows 1 and 2 with y weight 0.5, x step 0.75
    {"fixed row, two rows", 8, 4, 10, 0, 0, 16, 0.5f, 2.0f, 0.75f, 0,
     {{2, {21, 21.75f, 11, 0}, {1, 1, 0.5f, 0}}},
     0, 2, [](int e) { return 15.0f + 0.75f * static_cast<float>(e); }},
    {"fixed row, y step -0.0", 8, 4, 10, 0, 0, 16, 0.5f, 2.0f, 0.75f, -0.0f,
     {{2, {21, 21.75f, 11, 0}, {1, 1, 0.5f, 0}}},
     0, 2, [](int e) { return 15.0f + 0.75f * static_cast<float>(e); }},
    {"fixed row, image one row high", 4, 1, 10, 0, 0, 12, 0.5f, 0.5f, 0.5f, 0,
     {{1, {2, 2.5f, 3, 1.5f}, {1, 1, 1, 0.5f}}},
     0, 1, [](int e) { return 0.5f * static_cast<float>(e); }},
    {"fixed row, count 5", 4, 1, 10, 0, 0, 5, 0.5f, 0.5f, 0.5f, 0,
     {{1, {2, 2.5f, 3, 1.5f}, {1, 1, 1, 0.5f}}},
     0, 1, [](int e) { return 0.5f * static_cast<float>(e); }},
    {"fixed row backwards", 4, 1, 10, 1, 0, 12, 3.5f, 0.5f, -0.5f, 0,
     {{1, {2, 1.5f, 1, 0.5f}, {1, 1, 1, 0.5f}}},
     0, 1, [](int e) { return 4.0f - 0.5f * static_cast<float>(e); }},

    // the general path: a fractional y step
    {"general, left edge", 8, 4, 10, 1, 0, 8, -0.25f, 1.5f, 1, 0.5f,
     {{0, {2.75f, 16.25f, 22.25f, 28.25f}, {0.25f, 1, 1, 1}},
      {1, {34.25f, 17.625f, 0, 0}, {1, 0.5f, 0, 0}}}},
    {"general, right edge", 8, 4, 10, 1, 0, 4, 7.75f, 1.5f, -1, 0.5f,
     {{0, {13.5f, 22.25f, 26.25f, 30.25f}, {0.75f, 1, 1, 1}}}},
    {"general, x at W - 0.5", 8, 4, 10, 1, 0, 1, 7.5f, 1.5f, 1, 0.5f,
     {{0, {18, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"general, x at -0.5", 8, 4, 10, 1, 0, 4, -0.5f, 1.5f, 1, 0.5f,
     {{0, {0, 16, 22, 28}, {0, 1, 1, 1}}}},

    // wholly beyond one edge: zero, the lanes past count too
    {"outside, lanes past count inside", 8, 2, 10, 1, 0, 1, -1.0f, 1.5f, 2, 0, {}},
    {"outside, ending at -0.5", 8, 2, 10, 1, 0, 2, -1.5f, 1.5f, 1, 0, {}},
    {"not outside, ending at -0.499", 8, 2, 10, 0, 0, 2, -1.4990234375f, 1.5f, 1, 0,
     {{0, {0, 0.009765625f, 10.0009765625f, 11.0009765625f}, {0, 0.0009765625f, 1, 1}}}},
    {"outside by size lane 2", 8, 2, 10, 1, 0, 4, 2.5f, 1.5f, 1, 0, {}, 0, 0, nullptr, -1.0f},
    {"count 0", 8, 2, 10, 1, 0, 0, 2.5f, 1.5f, 1, 0, {}},

    // int32 wraps kept off the whole-number paths: the general path's colours
    {"wrap, step (1431655680, 1)", 1000, 4, 0, 1, 0, 1, 300.75f, 0.5f, 1431655680.0f, 1,
     {{0, {301.25f, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"wrap, step (1431655680, 0)", 1000, 4, 0, 1, 0, 1, 300.75f, 0.5f, 1431655680.0f, 0,
     {{0, {301.25f, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"wrap, step (2^30, 0)", 16, 2, 0, 1, 0, 1, 5.5f, 0.5f, 1073741824.0f, 0,
     {{0, {6, 0, 0, 0}, {1, 0, 0, 0}}}},
    {"wrap, step -2^31", 16, 2, 0, 1, 0, 3, 5.5f, 0.5f, -2147483648.0f, 0,
     {{0, {6, 0, 0, 0}, {1, 0, 0, 0}}}},

    // NaN positions on the fixed rows: colours open, every read inside
    {"fixed row, origin x NaN", 8, 4, 10, 1, 0, 9, check::nan_, 2.5f, 0.5f, 0, {}, 0, 0, nullptr, 0, true},
    {"fixed row, step x NaN", 8, 4, 10, 1, 0, 9, 1.5f, 2.5f, check::nan_, 0, {}, 0, 0, nullptr, 0, true},
    {"fixed row, step x infinite", 8, 4, 10, 1, -4, 9, 1.5f, 2.5f, check::inf, 0, {}, 0, 0, nullptr, 0, true},
};
// clang-format on

struct fenced_image {
    fenced_image(const hand_case& c, guard side) : img(c.w, c.h, 1, side, static_cast<size_t>(c.w + 3) * 4) {
        for (int j = 0; j < c.h; ++j) {
            float* row = img.at(0, j);
            for (int i = 0; i < c.w + (j + 1 < c.h ? 3 : 0); ++i)
                row[i] = i < c.w ? c.row_mul * static_cast<float>(j) + static_cast<float>(i) + c.add : check::nan_;
        }
        d = img.desc_2d();
        d.size[2] = c.size2;
    }
    tavn_host::image img;
    image_desc d;
};

// Runs the cases of the table whose spans take one of the routes (each
// route's test runs some).
void worked_spans(check::level l, std::initializer_list<span_route> routes) {
    int ran = 0;
    for (const hand_case& c : cases) {
        const ref::span_args a = span_border::span(c.start, c.count, c.ox, c.oy, c.sx, c.sy);
        if (std::find(routes.begin(), routes.end(), ref::span_entry_of(fenced_image(c, guard::after).d, a).route) ==
            routes.end())
            continue;
        ++ran;
        const uint64_t groups = (c.count + 3) / 4;
        // expected R and A of every sample
        std::vector<float> r(4 * groups, 0.0f), al(4 * groups, 0.0f);
        for (int g = c.g0; g < c.g1; ++g)
            for (int k = 0; k < 4; ++k) {
                r[4 * g + k] = c.run(4 * g + k);
                al[4 * g + k] = 1.0f;
            }
        for (const group_values& gv : c.groups)
            for (int k = 0; k < 4; ++k) {
                r[4 * gv.group + k] = gv.r[k];
                al[4 * gv.group + k] = gv.a[k];
            }
        for (guard side : {guard::after, guard::before}) {
            const fenced_image im(c, side);
            for (bool t : {false, true}) {
                const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
                if (c.any) continue;
                ASSERT_EQ(got.size(), r.size());
                for (size_t e = 0; e < got.size(); ++e) {
                    const ref::color want{{r[e], 0.0f, 0.0f, al[e]}};
                    EXPECT_TRUE(check::same_bits(got[e], want))
                        << c.name << ": " << tavn_host::level_name(l) << (t ? " transposed" : " interleaved")
                        << " sample " << e << " got " << check::show(got[e]) << " want " << check::show(want);
                }
            }
        }
    }
    EXPECT_GT(ran, 0);
}

TEST_P(SpanBorderEntry, WorkedSpans) {
    worked_spans(GetParam(), {span_route::outside, span_route::general, span_route::fixed_row});
}

TEST_P(SpanBorderDiagonal, WorkedSpans) { worked_spans(GetParam(), {span_route::diagonal}); }

// The row path's cases, and the road over pixels that do not blend
// exactly: tap row 3, x weight 0.25, one edge group at each end.
TEST_P(SpanBorderRow, WorkedSpans) {
    const check::level l = GetParam();
    worked_spans(l, {span_route::row, span_route::constant});
    test_image im(64, 64, guard::after, 0, 21);
    const ref::span_args a = span(0, 100, -5.25f, 3.5f, 1.0f, 0.0f);
    EXPECT_EQ(ref::span_entry_of(im.d, a).route, span_route::row);
    for (bool t : {false, true}) {
        const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
        for (int g : {0, 18, 19, 20, 21, 22, 23, 24})
            for (int k = 0; k < 4; ++k)
                for (float v : got[4 * g + k].v) EXPECT_EQ(check::bits_of(v), 0u) << g;
        for (int g = 2; g <= 16; ++g)
            for (int k = 0; k < 4; ++k) {
                const int c = 4 * g + k - 6;  // left tap column of sample 4g + k
                const float p = im.img.get(c, 3), q = im.img.get(c + 1, 3);
                EXPECT_EQ(got[4 * g + k].v[0], p + 0.25f * (q - p)) << g;
                EXPECT_EQ(got[4 * g + k].v[3], 1.0f);
            }
    }
    EXPECT_TRUE(layouts_agree(l, im.d, a));
}

// ---- the whole-number paths ----

// Lines through every case, both weights zero or not, vertical lines on
// the first and last column, the image one column wide, spans starting and
// ending inside the image and lanes past count outside.
TEST_P(SpanBorderDiagonal, Cases) {
    const check::level l = GetParam();
    test_image im(16, 12, guard::after, 3, 11);
    test_image one_column(1, 9, guard::before, 0, 12);
    test_image empty_rows(5, 7, guard::after, 2, 13);
    const ref::span_args rows[] = {
        span(0, 20, 3.5f, 20.5f, 2.0f, -1.0f),   span(0, 20, 3.5f, -6.5f, 2.0f, 1.0f),
        span(0, 37, 0.25f, -3.0f, 0.0f, 1.0f),   span(0, 37, 15.75f, -3.0f, 0.0f, 1.0f),
        span(0, 37, 0.75f, 14.0f, 0.0f, -1.0f),  span(0, 37, 15.25f, 14.0f, 0.0f, -1.0f),
        span(0, 37, -0.25f, 14.0f, 0.0f, -1.0f), span(0, 37, 16.25f, 14.0f, 0.0f, -1.0f),
        span(-9, 31, 4.5f, 3.5f, 1.0f, 1.0f),    span(2, 9, 4.5f, 3.5f, -1.0f, 1.0f),
        span(0, 13, 7.0f, 6.0f, -3.0f, -2.0f),   span(5, 3, 1.5f, 1.5f, 1.0f, 1.0f),
        span(0, 22, -30.0f, 2.75f, 5.0f, 1.0f),  span(-20, 41, 8.0f, 6.0f, 1.0f, -1.0f),
        span(0, 70, -4.5f, 0.5f, 1.0f, 7.0f),    span(0, 6, 8.5f, 0.5f, 1.0f, 2.0f),
    };
    for (const ref::span_args& a : rows) {
        EXPECT_TRUE(layouts_agree(l, im.d, a));
        EXPECT_TRUE(layouts_agree(l, one_column.d, a));
    }
    // no columns at all: border groups only
    image_desc d = empty_rows.d;
    d.max_index[0] = -1;
    EXPECT_TRUE(layouts_agree(l, d, span(0, 20, 0.5f, -3.5f, 0.0f, 1.0f)));
    EXPECT_TRUE(layouts_agree(l, d, span(0, 20, 2.5f, -3.5f, -1.0f, 1.0f)));
}

// Rows of the specialised loops: dx = 1, -1, 2, -2, 3, -3, 5 with and
// without an x weight, one and two tap rows, a tap row outside, runs ending
// at both edges and counts ending inside a run.
TEST_P(SpanBorderRow, Loops) {
    const check::level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        test_image im(37, 6, side, 3, 22);
        for (int dx : {1, -1, 2, -2, 3, -3, 5, -7})
            for (float fx : {0.0f, 0.25f, 0.75f})
                for (float oy : {3.5f, 2.0f, 0.25f, 5.75f, 0.5f, 5.5f, -0.25f, 6.25f})
                    for (int start : {-40, -9, 0, 3})
                        for (uint64_t count : {uint64_t{1}, uint64_t{6}, uint64_t{33}, uint64_t{80}}) {
                            const float ox = (dx > 0 ? 0.5f : 36.5f) + fx;
                            const ref::span_args a = span(start, count, ox, oy, static_cast<float>(dx), 0.0f);
                            ASSERT_TRUE(layouts_agree(l, im.d, a));
                        }
    }
}

// Top and bottom rows outside: the run blends toward the border colour.
TEST_P(SpanBorderRow, RowOutside) {
    const check::level l = GetParam();
    test_image im(20, 5, guard::after, 1, 23);
    for (int dx : {1, -2, 4})
        for (float oy : {0.25f, 4.75f}) {
            const float fy = oy < 1 ? oy + 0.5f : oy - 4.5f;
            const int row = oy < 1 ? 0 : 4;
            const ref::span_args a = span(0, 12, dx > 0 ? 2.5f : 17.5f, oy, static_cast<float>(dx), 0.0f);
            EXPECT_EQ(ref::span_entry_of(im.d, a).route, span_route::row);
            for (bool t : {false, true}) {
                const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
                for (int e = 0; e < 4; ++e) {  // group 0 lies inside
                    const float v = im.img.get((dx > 0 ? 2 : 17) + dx * e, row);
                    const float r = oy < 1 ? 0.0f + fy * (v - 0.0f) : v + fy * (0.0f - v);
                    const float al = oy < 1 ? fy : 1.0f + fy * (0.0f - 1.0f);
                    EXPECT_EQ(got[e].v[0], r) << span_border::show(a) << " sample " << e;
                    EXPECT_EQ(got[e].v[3], al) << span_border::show(a);
                }
            }
            EXPECT_TRUE(layouts_agree(l, im.d, a));
        }
}

// dx = 0: one colour for every sample, also when the origin lies at an edge
// or the image is one or two columns wide; the transposed read takes it
// from the one-pixel read.
TEST_P(SpanBorderRow, ConstantColour) {
    const check::level l = GetParam();
    test_image im(9, 4, guard::after, 2, 24);
    test_image w1(1, 4, guard::before, 0, 25);
    test_image w2(2, 4, guard::after, 0, 26);
    for (const image_desc* d : {&im.d, &w1.d, &w2.d})
        for (float ox : {-0.25f, 0.5f, 0.75f, 1.5f, 1.25f, 8.75f, 9.25f})
            for (float oy : {0.0f, 0.5f, 2.25f, 3.5f, 4.0f}) {
                const ref::span_args a = span(-3, 22, ox, oy, 0.0f, 0.0f);
                EXPECT_TRUE(layouts_agree(l, *d, a));
                const ref::color q = ref::read_linear_2d(*d, 17, ox, oy);
                for (bool t : {false, true})
                    for (const ref::color& c : span_border::run(l, t, *d, a))
                        EXPECT_TRUE(check::same_bits(c, q)) << span_border::show(a);
            }
}

// The ends of the runs where the layouts' loops could part: the group
// whose last right tap is column W, and the decreasing run reaching
// column -1 in its last lane, for both weights and row forms.
TEST_P(SpanBorderRow, RunEnds) {
    const check::level l = GetParam();
    for (int w : {32, 33, 12, 13}) {
        test_image im(w, 4, guard::after, 0, 50 + w);
        for (float oy : {1.5f, 1.25f, 0.25f, 3.75f})
            for (int start : {0, 1, 2, 3, -8}) {
                EXPECT_TRUE(layouts_agree(l, im.d, span(start, 4 * w, 0.75f, oy, 1.0f, 0.0f)));
                EXPECT_TRUE(layouts_agree(l, im.d, span(start, 4 * w, 0.5f, oy, 1.0f, 0.0f)));
                for (float ox : {10.75f, 6.75f, 2.75f, 11.25f})
                    EXPECT_TRUE(layouts_agree(l, im.d, span(start, 4 * w, ox, oy, -1.0f, 0.0f)));
            }
    }
}

// Narrow images: no run fits; the edge groups and border groups serve it.
TEST_P(SpanBorderRow, NarrowImages) {
    const check::level l = GetParam();
    for (int w : {1, 2, 3, 4, 5}) {
        test_image im(w, 3, guard::after, 0, 27 + w);
        for (int dx : {1, -1, 2, -2, 3})
            for (float fx : {0.0f, 0.5f})
                for (int start : {-6, -2, 0}) {
                    const float ox = (dx > 0 ? 0.5f : w - 0.5f) + fx;
                    EXPECT_TRUE(layouts_agree(l, im.d, span(start, 17, ox, 1.5f, static_cast<float>(dx), 0.0f)));
                    EXPECT_TRUE(layouts_agree(l, im.d, span(start, 17, ox, 1.25f, static_cast<float>(dx), 0.0f)));
                }
    }
}

// For exact coordinates every group of every path equals the library's own
// four-wide read at the group's positions, in both layouts.
TEST_P(SpanBorderPaths, GroupsEqualTheFourWideRead) {
    const check::level l = GetParam();
    test_image im(23, 17, guard::after, 2, 31);
    std::mt19937 rng(32);
    const auto pick = [&](std::initializer_list<float> v) { return *(v.begin() + rng() % v.size()); };
    for (int it = 0; it < 400; ++it) {
        const float sx = pick({0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -5.0f, 0.5f, -0.25f, 0.125f, 1.5f});
        const float sy = pick({0.0f, 0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -0.75f});
        const float ox = static_cast<float>(static_cast<int>(rng() % 320) - 100) / 8.0f;
        const float oy = static_cast<float>(static_cast<int>(rng() % 240) - 60) / 8.0f;
        const int32_t start = static_cast<int32_t>(rng() % 60) - 30;
        const uint64_t count = rng() % 70;
        const ref::span_args a = span(start, count, ox, oy, sx, sy);
        const uint64_t groups = (count + 3) / 4;
        // an outside span is zero also where its lanes past count lie inside
        const bool outside = ref::span_entry_of(im.d, a).route == span_route::outside;
        const std::vector<ref::color> got[2] = {span_border::run(l, false, im.d, a),
                                                span_border::run(l, true, im.d, a)};
        for (uint64_t g = 0; g < groups; ++g) {
            const std::vector<ref::color> ci = span_border::four_wide_at(l, false, im.d, a, g),
                                          cp = span_border::four_wide_at(l, true, im.d, a, g);
            for (int k = 0; k < 4; ++k) {
                if (outside && 4 * g + k >= count) continue;
                EXPECT_TRUE(check::same_bits(got[0][4 * g + k], ci[k]))
                    << tavn_host::level_name(l) << " " << span_border::show(a) << " group " << g << " lane " << k
                    << ": " << check::show(got[0][4 * g + k]) << " vs " << check::show(ci[k]);
                EXPECT_TRUE(check::same_bits(got[1][4 * g + k], cp[k]))
                    << tavn_host::level_name(l) << " transposed " << span_border::show(a) << " group " << g;
            }
        }
    }
}

// Outputs aligned to 16 bytes but not to 32 are written by every path of
// every level with 16-byte stores alone.
TEST_P(SpanBorderPaths, OutputsAlignedTo16Bytes) {
    const check::level l = GetParam();
    test_image im(40, 9, guard::after, 1, 41);
    const ref::span_args rows[] = {
        span(0, 41, -3.25f, 4.5f, 1.0f, 0.0f),    span(0, 41, 43.75f, 4.25f, -1.0f, 0.0f),
        span(0, 41, -3.25f, 4.5f, 2.0f, 0.0f),    span(0, 41, 1.5f, -2.25f, 1.0f, 1.0f),
        span(0, 41, 38.5f, 11.75f, -1.0f, -1.0f), span(0, 41, 2.0f, 4.0f, 0.0f, 0.0f),
        span(0, 41, -3.0f, 4.0f, 0.75f, 0.0f),    span(0, 41, -3.0f, 1.0f, 0.7f, 0.2f),
        span(0, 41, -90.0f, 4.0f, 1.0f, 0.0f),
    };
    for (const ref::span_args& a : rows) {
        const ref::span_result want = ref::read_span_border(im.d, a);
        for (bool t : {false, true})
            for (size_t offset : {16, 48})
                EXPECT_TRUE(span_border::agree(span_border::run(l, t, im.d, a, offset), want, l, t, a)) << offset;
    }
}

// The span read and the reads it calls use halves, ones, lane_index and
// fours of const_vectors and abs_mask of mask_vectors alone: with every
// other byte of both tables garbage, every route writes the same bits.
TEST_P(SpanBorderPaths, HostTableEntries) {
    const check::level l = GetParam();
    test_image im(29, 13, guard::after, 1, 61);
    alignas(16) static unsigned char consts[TAVN_CONST_VECTORS_BYTES], masks[TAVN_MASK_VECTORS_BYTES];
    std::memset(consts, 0xFF, sizeof consts);
    std::memset(masks, 0xA5, sizeof masks);
    for (int e : {TAVN_CONST_HALVES, TAVN_CONST_ONES, TAVN_CONST_LANE_INDEX, TAVN_CONST_FOURS})
        std::memcpy(consts + e, static_cast<const char*>(tavn_host::const_vectors()) + e, 16);
    std::memcpy(masks + TAVN_MASK_ABS, static_cast<const char*>(tavn_host::mask_vectors()) + TAVN_MASK_ABS, 16);
    image_desc odd = im.d;
    odd.const_vectors = consts;
    odd.mask_vectors = masks;
    const ref::span_args rows[] = {
        span(0, 41, -3.25f, 4.5f, 1.0f, 0.0f),       span(0, 41, 33.75f, 4.25f, -1.0f, 0.0f),
        span(0, 41, -3.25f, 4.75f, 2.0f, 0.0f),      span(0, 41, 40.25f, 4.25f, -3.0f, 0.0f),
        span(0, 41, 1.5f, -2.25f, 1.0f, 1.0f),       span(0, 41, 28.5f, 15.75f, -1.0f, -1.0f),
        span(0, 41, 2.25f, 4.75f, 0.0f, 0.0f),       span(0, 41, -3.0f, 4.0f, 0.75f, 0.0f),
        span(0, 41, -3.0f, 1.0f, 0.7f, 0.2f),        span(0, 41, -90.0f, 4.0f, 1.0f, 0.0f),
        span(-5, 41, 3.0f, 0.25f, 1.0f, 0.0f),       span(0, 41, 3.0f, 12.75f, 2.0f, 0.0f),
        span(3, 1, 5.5f, 0.5f, 1073741824.0f, 0.0f),
    };
    for (const ref::span_args& a : rows)
        for (bool t : {false, true}) {
            const std::vector<ref::color> want = span_border::run(l, t, im.d, a), got = span_border::run(l, t, odd, a);
            for (size_t e = 0; e < want.size(); ++e)
                ASSERT_TRUE(check::same_bits(got[e], want[e])) << tavn_host::level_name(l) << (t ? " transposed " : " ")
                                                               << span_border::show(a) << " sample " << e;
        }
}

// An infinite pixel at a sample's own position, weights zero on both axes:
// the general path and the fixed-row run blend the tap with itself (NaN),
// the row and diagonal runs read the left tap alone, the one colour skips
// both blends.
TEST_P(SpanBorderPaths, InfinitePixelUnderZeroWeights) {
    const check::level l = GetParam();
    struct row {
        const char* name;
        float sx, sy;
        bool nan_r;
    } rows[] = {
        {"general", 1, 0.5f, true}, {"fixed row", 0.5f, 0, true}, {"row", 1, 0, false},
        {"diagonal", 1, 1, false},  {"constant", 0, 0, false},
    };
    for (guard side : {guard::after, guard::before}) {
        tavn_host::image img(8, 6, 1, side);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 8; ++i) img.set(i, j, 0, 10.0f * j + i + 1.0f);
        img.set(2, 1, 0, check::inf);
        const image_desc d = img.desc_2d();
        for (const row& r : rows) {
            const ref::span_args a = span_border::span(0, 4, 2.5f, 1.5f, r.sx, r.sy);
            for (bool t : {false, true}) {
                const ref::color c = span_border::run(l, t, d, a)[0];
                const std::string where =
                    std::string(r.name) + ": " + tavn_host::level_name(l) + (t ? " transposed" : " interleaved");
                if (r.nan_r) {
                    EXPECT_TRUE(std::isnan(c.v[0])) << where << " " << check::show(c);
                } else {
                    EXPECT_EQ(c.v[0], check::inf) << where << " " << check::show(c);
                }
                EXPECT_EQ(check::bits_of(c.v[1]), 0u) << where;
                EXPECT_EQ(check::bits_of(c.v[2]), 0u) << where;
                EXPECT_EQ(c.v[3], 1.0f) << where;
            }
        }
    }
}

}  // namespace
