// The linear clamp-to-edge span read on tables of cases: the worked example,
// the case selection checked by its results, the origin's weights on the
// whole-number paths, and spans at every edge of images fenced by guard
// pages with NaN padding, on every level and both layouts, against the
// scalar reference.
#include <cmath>

#include "levels.h"
#include "ref_linear.h"
#include "ref_span_edge_calls.h"
#include "span_check.h"

using check::inf;
using check::level;
using check::nan_;
using ref::span_in;
using ref::span_path;
using tavn_host::guard;
using tavn_host::image;

namespace {

// Pixel (x, y) holds 1 + x + 100 y; padding is NaN.
void fill_ramp(image& img) {
    check::poison(img);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set(x, y, 0, 1.0f + x + 100.0f * y);
}

span_in span(int32_t start, uintptr_t count, float ox, float oy, float sx, float sy) {
    return span_in{start, count, {ox, oy, 0.0f, 0.0f}, {sx, sy, 0.0f, 0.0f}};
}

class SpanEdge : public check::by_level {};
TAVN_LEVEL_SUITE(SpanEdge);

// Nine samples along row 3 from (2.75, 3.5), one pixel apart: three groups
// of the unit-step row loop with an x weight, 303.25 + e for sample e.
TEST_P(SpanEdge, WorkedExample) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(16, 5, 1, side, 16 * 4 + 32);
        fill_ramp(img);
        const image_desc d = img.desc_2d();
        const span_in in = span(0, 9, 2.75f, 3.5f, 1.0f, 0.0f);
        ASSERT_EQ(ref::span_edge(d, in, false).path, span_path::row);
        for (bool transposed : {false, true}) {
            const span_edge::written w = span_edge::call(l, transposed, d, in);
            ASSERT_TRUE(w.canaries_ok);
            ASSERT_EQ(w.colors.size(), 12u);
            for (int e = 0; e < 12; ++e)
                EXPECT_TRUE(check::same_bits(w.colors[e], ref::color{{303.25f + e, 0.0f, 0.0f, 1.0f}}))
                    << tavn_host::level_name(l) << " sample " << e << " " << check::show(w.colors[e]);
        }
        ASSERT_TRUE(span_edge::agrees(l, d, in));
        // a row that ends at column 11: the last group reaches past it
        image narrow(12, 5, 1, side);
        fill_ramp(narrow);
        ASSERT_TRUE(span_edge::agrees(l, narrow.desc_2d(), in));
    }
}

// The case selection, each row checked by the reference's path and by the
// results of every level and layout.
struct selection_case {
    const char* what;
    span_in in;
    span_path path;
};

TEST_P(SpanEdge, CaseSelection) {
    const level l = GetParam();
    const float huge = 1e10f, two31 = 2147483648.0f;
    const selection_case cases[] = {
        {"fractional y step", span(0, 16, 2.25f, 1.75f, 1.0f, 0.5f), span_path::gather},
        {"fractional x step on a row", span(0, 16, 2.25f, 2.75f, 0.5f, 0.0f), span_path::fixed_row},
        {"fractional x step above the rows", span(0, 16, 2.25f, 0.25f, 0.5f, 0.0f), span_path::gather},
        {"fractional x step below the rows", span(0, 16, 2.25f, 7.75f, 0.5f, 0.0f), span_path::gather},
        {"y at the first row centre", span(0, 16, 2.25f, 0.5f, 0.5f, 0.0f), span_path::fixed_row},
        {"y at the last row centre", span(0, 16, 2.25f, 7.5f, 0.5f, 0.0f), span_path::fixed_row},
        {"y just past the last centre", span(0, 16, 2.25f, std::nextafter(7.5f, 8.0f), 0.5f, 0.0f), span_path::gather},
        {"y weight equal to the bound", span(0, 2, 1.0f, 1.5f - 0x1p-23f, 1.0f, 0.0f), span_path::gather},
        {"y weight below the bound", span(0, 2, 1.0f, 1.5f - 0x1p-22f, 1.0f, 0.0f), span_path::row},
        {"x weight equal to the bound", span(0, 2, 1.5f - 0x1p-23f, 1.5f, 1.0f, 0.0f), span_path::fixed_row},
        {"last index 2^23", span(8388600, 9, 1.5f, 1.5f, 0.0f, 0.0f), span_path::gather},
        {"x step 2^31", span(0, 8, 1.5f, 1.5f, two31, 0.0f), span_path::fixed_row},
        {"x step -2^31", span(0, 8, 1.5f, 1.5f, -two31, 0.0f), span_path::gather},
        // whole, but its taps leave int32 within any group
        {"x step -2^31 one sample", span(0, 1, 1.5f, 1.5f, -two31, 0.0f), span_path::gather},
        {"y step 2^31", span(0, 8, 1.5f, 1.5f, 1.0f, two31), span_path::gather},
        {"NaN x step", span(0, 8, 1.5f, 1.5f, nan_, 0.0f), span_path::fixed_row},
        {"NaN y step", span(0, 8, 1.5f, 1.5f, 1.0f, nan_), span_path::gather},
        {"infinite x step", span(0, 8, 1.5f, 1.5f, inf, 0.0f), span_path::fixed_row},
        {"NaN origin x as 2^30", span(0, 8, nan_, 1.5f, 1.0f, 0.0f), span_path::row},
        {"huge origin x as 2^30", span(0, 8, huge, 1.5f, -1.0f, 0.0f), span_path::row},
        {"NaN origin y as 2^30", span(0, 8, 1.5f, nan_, 1.0f, 0.0f), span_path::row},
        {"NaN origin y, fractional x", span(0, 8, 1.5f, nan_, 0.5f, 0.0f), span_path::gather},
        {"y step -0.0, whole x", span(0, 16, 1.25f, 2.5f, 1.0f, -0.0f), span_path::row},
        {"y step -0.0, fractional x", span(0, 16, 1.25f, 2.5f, 0.75f, -0.0f), span_path::fixed_row},
        {"diagonal", span(0, 16, 2.25f, 1.75f, 1.0f, 1.0f), span_path::diagonal},
        {"diagonal upward left", span(0, 16, 20.25f, 6.75f, -2.0f, -1.0f), span_path::diagonal},
        {"column", span(-3, 16, 5.5f, 1.25f, 0.0f, 1.0f), span_path::diagonal},
        {"still", span(5, 7, 3.25f, 2.75f, 0.0f, 0.0f), span_path::row},
        {"still, y step -0.0", span(5, 7, 3.25f, 2.75f, -0.0f, -0.0f), span_path::row},
        {"negative start", span(-9, 30, 1.25f, 2.75f, 1.0f, 0.0f), span_path::row},
        {"fractional both", span(0, 16, 1.25f, 2.75f, 0.25f, 0.125f), span_path::gather},
    };
    for (guard side : {guard::after, guard::before}) {
        image img(24, 8, 1, side, 24 * 4 + 16);
        fill_ramp(img);
        const image_desc d = img.desc_2d();
        for (const selection_case& c : cases) {
            EXPECT_EQ(ref::span_edge(d, c.in, false).path, c.path) << c.what;
            EXPECT_TRUE(span_edge::agrees(l, d, c.in)) << c.what;
        }
    }
}

// On the whole-number paths every direct sample takes the origin's weight:
// 0.25 + 2^-20 at sample 100 of o.x = 0.75 + 2^-20, step 1000, where the
// four-wide read at that sample's position 100000.75 takes 0.25. With a
// step of 1000.5 the x axis fails and the fixed row takes its own weights.
TEST_P(SpanEdge, OriginWeightPinned) {
    const level l = GetParam();
    image img(103010, 2, 1, guard::after);  // samples 100 to 103 inside
    fill_ramp(img);
    img.set(100000, 0, 0, 0.0f);  // small values keep the 2^-20
    img.set(100001, 0, 0, 1.0f);
    const image_desc d = img.desc_2d();
    const float ox = 0.75f + 0x1p-20f;
    const span_in in = span(100, 1, ox, 0.5f, 1000.0f, 0.0f);
    ASSERT_EQ(ref::span_edge(d, in, false).path, span_path::row);
    const float x = ox + 1000.0f * 100.0f;
    ASSERT_EQ(x, 100000.75f);
    const float want = 0.25f + 0x1p-20f, four_wide = 0.25f;
    ASSERT_NE(want, four_wide);
    for (bool transposed : {false, true}) {
        const span_edge::written w = span_edge::call(l, transposed, d, in);
        EXPECT_EQ(w.colors[0].v[0], want) << tavn_host::level_name(l);
        EXPECT_EQ(w.colors[1].v[0], 101001.0f + 0.25f + 0x1p-20f) << tavn_host::level_name(l);
    }
    ASSERT_TRUE(span_edge::agrees(l, d, in));
    ASSERT_TRUE(span_edge::agrees(l, d, span(100, 8, ox, 0.5f, 1000.5f, 0.0f)));
}

// A zero x weight on every lane skips the x blend of the ascending fixed
// row; gather_span blends every tap, so an infinite pixel tells them apart.
TEST_P(SpanEdge, SkippedBlendsShowOnInfinitePixels) {
    const level l = GetParam();
    image img(40, 4, 1, guard::after);
    fill_ramp(img);
    img.set(4, 1, 0, inf);
    const image_desc d = img.desc_2d();
    // a step too small to move x from the centre of column 4, row 1
    const span_in up = span(0, 8, 4.5f, 1.5f, 0x1p-30f, 0.0f);
    ASSERT_EQ(ref::span_edge(d, up, false).path, span_path::fixed_row);
    const span_edge::written w = span_edge::call(l, false, d, up);
    EXPECT_EQ(w.colors[0].v[0], inf) << tavn_host::level_name(l);

    ASSERT_TRUE(span_edge::agrees(l, d, up));
    // with a y step too the span goes to gather_span, which blends inf with
    // itself into NaN
    const span_in gathered = span(0, 8, 4.5f, 1.5f, 0x1p-30f, 0x1p-30f);
    ASSERT_EQ(ref::span_edge(d, gathered, false).path, span_path::gather);
    EXPECT_TRUE(std::isnan(span_edge::call(l, false, d, gathered).colors[0].v[0]));
    ASSERT_TRUE(span_edge::agrees(l, d, gathered));
}

// Spans at the edges: each on images one pixel wide up to wide ones, on the
// first, last and single rows, with both guard sides and NaN padding.
TEST_P(SpanEdge, EdgeSpansStayInside) {
    const level l = GetParam();
    const float two31 = 2147483648.0f;
    std::vector<span_in> spans;
    const float fr[] = {0.0f, 0.25f, 0.5f, 0.75f};
    const float steps[] = {1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f, 7.0f, -5.0f, 0.0f, 0.5f, -0.75f, 1.25f};
    for (float sx : steps)
        for (float fx : fr)
            for (float fy : fr)
                for (float oy : {0.5f, 2.0f, -3.0f, 40.0f})
                    for (int32_t start : {-13, 0, 3})
                        for (uintptr_t count : {uintptr_t{1}, uintptr_t{7}, uintptr_t{26}}) {
                            const float ox = sx < 0 ? 30.0f + fx : -6.0f + fx;
                            spans.push_back(span(start, count, ox, oy + fy, sx, 0.0f));
                            spans.push_back(span(start, count, ox, oy + fy, sx, sx < 0 ? 1.0f : -1.0f));
                        }
    // non-finite and huge values
    for (float v : {nan_, inf, -inf, 1e10f, -1e10f, two31, -two31, 3e9f})
        for (int which = 0; which < 4; ++which) {
            span_in in = span(-2, 11, 1.25f, 1.75f, 1.0f, 0.0f);
            if (which < 2)
                in.origin[which] = v;
            else
                in.step[which - 2] = v;
            spans.push_back(in);
            in.step[1] = which == 3 ? v : 1.0f;
            spans.push_back(in);
        }
    const int shapes[][2] = {{1, 1}, {1, 5}, {2, 3}, {5, 1}, {9, 4}, {23, 6}};
    for (const auto& sh : shapes)
        for (guard side : {guard::after, guard::before}) {
            image img(sh[0], sh[1], 1, side, sh[0] * 4 + 12);
            fill_ramp(img);
            const image_desc d = img.desc_2d();
            for (const span_in& in : spans) ASSERT_TRUE(span_edge::agrees(l, d, in, (in.count & 1) != 0));
        }
}

// Whole steps whose taps leave the int32 range wrap the column and row
// tests; such spans are read lane by lane, inside the image.
TEST_P(SpanEdge, WrappingTapsStayInside) {
    const level l = GetParam();
    const span_in cases[] = {
        span(0, 4, 0.5f, 0.5f, 1431655808.0f, 0.0f),   span(0, 4, 0.5f, 0.5f, -1431655808.0f, 0.0f),
        span(0, 12, 0.5f, 0.5f, 715827904.0f, 0.0f),   span(0, 4, 0.5f, 0.5f, 1431655808.0f, 1.0f),
        span(0, 4, 0.5f, 0.5f, 1.0f, 1431655808.0f),   span(0, 4, 0.5f, 0.5f, 1431655808.0f, -1431655808.0f),
        span(2147483600, 200, 0.5f, 0.5f, 1.0f, 0.0f), span(-2147483600, 200, 0.5f, 0.5f, 1.0f, 0.0f),
        span(1000000, 8, 0.5f, 0.5f, 3000.0f, 0.0f),   span(1000000, 8, 0.5f, 0.5f, 3000.0f, 1.0f),
        span(0, 8, -2147483000.0f, 0.5f, 1.0f, 0.0f),  span(0, 8, -3e9f, 0.5f, 2000000000.0f, 0.0f),
    };
    for (guard side : {guard::after, guard::before}) {
        image img(140, 3, 1, side);
        fill_ramp(img);
        const image_desc d = img.desc_2d();
        for (const span_in& in : cases) ASSERT_TRUE(span_edge::agrees(l, d, in));
    }
}

// Count 0 writes nothing; a count within 3 of the top wraps to no group.
TEST_P(SpanEdge, NoGroups) {
    const level l = GetParam();
    image img(8, 3, 1, guard::after);
    fill_ramp(img);
    const image_desc d = img.desc_2d();
    for (uintptr_t count : {uintptr_t{0}, ~uintptr_t{0}, ~uintptr_t{0} - 2})
        for (float sy : {0.0f, 1.0f, 0.5f})
            for (bool transposed : {false, true}) {
                const span_edge::written w = span_edge::call(l, transposed, d, span(0, count, 1.5f, 1.5f, 1.0f, sy));
                EXPECT_TRUE(w.canaries_ok && w.colors.empty());
            }
}

}  // namespace

namespace {

// Unit steps with an x weight, whose transposed runs go two groups a step
// and end on a group with one tap a column past the row: every width
// against every run start and length, both directions, one and two rows.
TEST_P(SpanEdge, UnitRunsEveryLength) {
    const level l = GetParam();
    for (int W = 1; W <= 21; ++W) {
        image img(W, 3, 1, (W & 1) ? guard::after : guard::before);
        fill_ramp(img);
        const image_desc d = img.desc_2d();
        for (float dir : {1.0f, -1.0f})
            for (float fx : {0.25f, 0.0f})
                for (float oy : {1.5f, 1.75f})
                    for (int c = -6; c <= W + 6; ++c)
                        for (uintptr_t count = 1; count <= 28; count += 3)
                            ASSERT_TRUE(span_edge::agrees(l, d, span(0, count, c + 0.5f + fx, oy, dir, 0.0f)));
    }
}

}  // namespace

namespace {

// Far along a row the samples' own positions lose the origin's fraction:
// the four-wide read then takes the rounded weight, a direct group the
// origin's. The transposed unit-step run reads the group whose lane-3 tap
// lies one column past the row directly, the interleaved one hands it to
// the four-wide read, so there the layouts differ in their last bits.
TEST_P(SpanEdge, LayoutsDifferAtTheRowEnd) {
    const level l = GetParam();
    const int W = (1 << 20) + 16;
    image img(W, 1, 1, guard::after);
    for (int x = 0; x < W; ++x) img.set(x, 0, 0, static_cast<float>(x & 1));
    const image_desc d = img.desc_2d();
    int differ = 0;
    for (int32_t start = W - 44; start <= W - 24; ++start) {
        const span_in in = span(start, 24, 0.75f + 0x1p-20f, 0.5f, 1.0f, 0.0f);
        ASSERT_TRUE(span_edge::agrees(l, d, in));
        const auto a = ref::span_edge(d, in, false), b = ref::span_edge(d, in, true);
        for (size_t k = 0; k < a.colors.size(); ++k) differ += !check::same_bits(a.colors[k], b.colors[k]);
    }
    EXPECT_GT(differ, 0);
}

}  // namespace

namespace {

// A row of 2^24 + 4 pixels: W - 1 = 2^24 + 3 rounds up to 2^24 + 4 as a
// float, so a fixed-row edge test on that float would admit x = 2^24 + 4,
// whose taps lie past the row, on the guard page.
TEST_P(SpanEdge, FixedRowEndsExactlyOnWideRows) {
    const level l = GetParam();
    const int W = (1 << 24) + 4;
    image img(W, 1, 1, guard::after);
    for (int x = W - 64; x < W; ++x) img.set(x, 0, 0, static_cast<float>(x - W));
    const image_desc d = img.desc_2d();
    for (float sx : {0.5f, 0.75f, 1.5f, -0.5f})
        for (int32_t start : {0, 7}) {
            const span_in in = span(start, 40, sx > 0 ? 16777200.0f : 16777230.0f, 0.5f, sx, 0.0f);
            ASSERT_EQ(ref::span_edge(d, in, false).path, span_path::fixed_row);
            ASSERT_TRUE(span_edge::agrees(l, d, in));
        }
}

}  // namespace

namespace {

// Spans on the last row and column and on the first, against tightly packed
// images whose first pixel starts, or whose last pixel ends, a guard page:
// a row below the last, or a column before the first, is never touched.
TEST_P(SpanEdge, LastRowAndFirstColumnOnly) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before})
        for (int W : {1, 3, 8, 13})
            for (int H : {1, 2, 5}) {
                image img(W, H, 1, side);
                fill_ramp(img);
                const image_desc d = img.desc_2d();
                const float last_y = H - 0.5f, last_x = W - 0.5f;
                const span_in spans[] = {
                    span(0, 13, 0.5f, last_y, 0.75f, 0.0f),         span(0, 13, last_x, last_y, -0.75f, 0.0f),
                    span(0, 13, 0.5f, last_y, 1.0f, 0.0f),          span(0, 13, last_x, last_y, -1.0f, 0.0f),
                    span(-4, 13, 0.75f, last_y, 2.0f, 0.0f),        span(-4, 13, last_x + 0.25f, last_y, -2.0f, 0.0f),
                    span(0, 9, last_x, 0.5f, 0.0f, 1.0f),           span(0, 9, 0.5f, last_y, 0.0f, -1.0f),
                    span(0, 9, last_x, last_y, -1.0f, -1.0f),       span(0, 9, 0.5f, 0.5f, 1.0f, 1.0f),
                    span(0, 9, last_x + 0.25f, 0.75f, -1.0f, 1.0f), span(0, 9, 0.25f, last_y + 0.25f, 1.0f, -1.0f),
                    span(2, 9, 0.5f, last_y, 0.5f, 0.0f),           span(-3, 9, last_x, last_y, 0.0f, 0.0f),
                };
                for (const span_in& in : spans) ASSERT_TRUE(span_edge::agrees(l, d, in));
            }
}

}  // namespace

namespace {

// The groups end flush against a guard page, through the shared span
// driver: a store past the last group faults. Every path, both layouts.
TEST_P(SpanEdge, OutputsEndAtGuardPages) {
    const level l = GetParam();
    image img(19, 6, 1, guard::after);
    fill_ramp(img);
    const image_desc d = img.desc_2d();
    const span_in spans[] = {
        span(-5, 23, 0.25f, 2.75f, 1.0f, 0.0f), span(-5, 23, 18.75f, 2.75f, -1.0f, 0.0f),
        span(0, 9, 2.25f, 1.75f, 1.0f, 1.0f),   span(0, 17, 0.5f, 2.5f, 0.75f, 0.0f),
        span(3, 5, 1.25f, 0.75f, 0.3f, 0.2f),   span(1, 30, 2.75f, 3.5f, 2.0f, 0.0f),
        span(0, 6, 5.25f, 4.25f, 0.0f, 0.0f),   span(0, 13, 30.25f, 5.25f, -3.0f, -1.0f),
    };
    for (const span_in& in : spans)
        for (bool transposed : {false, true}) {
            const ref::span_result want = ref::span_edge(d, in, transposed);
            std::vector<ref::colors4> groups(want.kind.size());
            for (size_t g = 0; g < groups.size(); ++g)
                for (int k = 0; k < 4; ++k) groups[g].c[k] = want.colors[4 * g + k], groups[g].free[k] = false;
            span_check::args a;
            a.start = in.start;
            a.count = in.count;
            for (int k = 0; k < 4; ++k) a.origin[k] = in.origin[k], a.step[k] = in.step[k];
            for (bool not32 : {false, true})
                ASSERT_TRUE(span_check::check_span(l, transposed, span_edge::bits, d, a,
                                                   span_check::from_groups(groups), {true, {not32, true}}));
        }
}

}  // namespace

namespace {

// How each group of a span is read, one letter a group: L lane by lane, E
// four-wide read, C one colour for a run beyond an edge, D straight from
// the rows.
std::string kinds(const ref::span_result& r) {
    std::string s;
    for (ref::group_kind k : r.kind)
        s += k == ref::group_kind::lanes      ? 'L'
             : k == ref::group_kind::edge     ? 'E'
             : k == ref::group_kind::constant ? 'C'
                                              : 'D';
    return s;
}

// The runs of the row, diagonal and fixed-row paths at the edges: each case's
// groups are read as its letters say, and every level and layout gives
// the reference's colours.
struct run_case {
    const char* what;
    int W, H;
    span_in in;
    const char* groups;
};

TEST_P(SpanEdge, RunsAtTheEdges) {
    const level l = GetParam();
    const run_case cases[] = {
        {"diagonal wholly inside", 64, 64, span(0, 16, 2.25f, 1.75f, 1.0f, 1.0f), "DDDD"},
        {"diagonal on column centres", 64, 64, span(0, 16, 10.5f, 1.75f, 1.0f, 1.0f), "DDDD"},
        {"lane 3 at W - 0.5 without x weight", 16, 16, span(0, 4, 12.5f, 1.75f, 1.0f, 1.0f), "D"},
        {"lane 3's second tap at W", 16, 16, span(0, 4, 12.75f, 1.75f, 1.0f, 1.0f), "E"},
        {"diagonal on row centres", 64, 64, span(0, 16, 2.25f, 3.5f, 1.0f, 1.0f), "DDDD"},
        {"column left of the image", 16, 16, span(0, 16, -3.0f, 1.25f, 0.0f, 1.0f), "EEEE"},
        {"column right of the image", 16, 16, span(0, 16, 18.0f, 1.25f, 0.0f, 1.0f), "EEEE"},
        {"column entering from above", 16, 16, span(0, 16, 5.5f, -6.25f, 0.0f, 1.0f), "EEDD"},
        {"down and left from the right", 16, 64, span(0, 32, 20.25f, 1.75f, -1.0f, 1.0f), "EEDDDEEE"},
        {"up and left by (2, 1)", 32, 32, span(0, 32, 30.25f, 20.75f, -2.0f, -1.0f), "DDDEEEEE"},
        {"lane 0 left of column 0", 16, 16, span(0, 8, -0.25f, 2.75f, 1.0f, 1.0f), "ED"},
        {"row wholly left", 8, 3, span(0, 16, -40.25f, 1.5f, 1.0f, 0.0f), "CCCC"},
        {"row wholly right", 8, 3, span(0, 16, 20.25f, 1.5f, 1.0f, 0.0f), "CCCC"},
        {"negative start left of the row", 8, 3, span(-20, 24, 2.25f, 1.5f, 1.0f, 0.0f), "CCCCED"},
        {"narrow row", 2, 3, span(0, 8, -0.25f, 0.5f, 1.0f, 0.0f), "EC"},
        {"descending off the left end", 8, 3, span(0, 24, 5.25f, 1.5f, -1.0f, 0.0f), "DECCCC"},
        {"run to the end of the span", 64, 3, span(0, 16, 2.25f, 1.5f, 1.0f, 0.0f), "DDDD"},
        {"row below the image", 16, 3, span(0, 12, 2.25f, 7.75f, 1.0f, 0.0f), "DDD"},
        {"still, outside", 16, 3, span(0, 12, -5.25f, 7.75f, 0.0f, 0.0f), "CCC"},
        {"descending by 3 from the right", 16, 3, span(0, 24, 46.75f, 1.25f, -3.0f, 0.0f), "CCEDCC"},
        {"fixed row across the whole row", 16, 3, span(0, 40, -3.3f, 1.5f, 0.75f, 0.0f), "EEDDDDEEEE"},
        {"fixed row across it leftwards", 16, 3, span(0, 40, 19.3f, 1.75f, -0.75f, 0.0f), "EEDDDDEEEE"},
        {"fixed row on one column", 1, 3, span(0, 12, 0.5f, 1.5f, 0x1p-30f, 0.0f), "DDD"},
        {"fixed row next to one column", 1, 3, span(0, 12, 0.5f, 1.5f, 0.25f, 0.0f), "EEE"},
        {"descending by 3, no direct group", 16, 3, span(0, 24, 30.75f, 1.25f, -3.0f, 0.0f), "CEECCC"},
    };
    for (const run_case& c : cases)
        for (guard side : {guard::after, guard::before}) {
            image img(c.W, c.H, 1, side);
            fill_ramp(img);
            const image_desc d = img.desc_2d();
            EXPECT_EQ(kinds(ref::span_edge(d, c.in, false)), c.groups) << c.what;
            EXPECT_TRUE(span_edge::agrees(l, d, c.in)) << c.what;
        }
}

}  // namespace
