// The linear clamp-to-border span read: the whole-span test, the
// integral_step guard and the selection, the general and fixed-row paths
// and the spans kept off the whole-number paths. Every case runs on every
// level in both layouts against the scalar reference.
#include <cmath>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using check::nan_;
using ref::span_route;
using span_border::layouts_agree;
using span_border::span;
using span_border::test_image;
using tavn_host::guard;

// ---- the whole-span test ----

class SpanBorderEntry : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderEntry);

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

}  // namespace
