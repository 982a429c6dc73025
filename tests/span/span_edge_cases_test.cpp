// The linear clamp-to-edge span read on tables of cases, on every level,
// both layouts and outputs 16 and 32 bytes aligned, against the scalar
// reference: spans whose colours were worked out by hand from the read's
// rules (the worked example, the case selection told apart by results,
// the origin's weights against the samples' own, skipped blends against
// performed ones on -0.0 and infinite pixels, the edges of the fixed row,
// the phases of the row and diagonal paths), the case selection by the
// reference's path, and spans at every edge of images fenced by guard
// pages with NaN padding, whose whole-number taps leave the int32 range
// or whose runs end at the edges.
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

// A span and the R value of each of its 4 * group_count samples; G, B and
// A are 0, 0 and 1.0. A NaN R matches any NaN.
struct hand_case {
    const char* what;
    span_in in;
    std::vector<float> r;
};

std::vector<float> repeat(float v, int n) { return std::vector<float>(n, v); }
std::vector<float> join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

::testing::AssertionResult reads_as(level l, const image_desc& d, const hand_case& c) {
    for (bool transposed : {false, true})
        for (bool odd16 : {true, false}) {
            const std::string where = std::string(c.what) + ": " + tavn_host::level_name(l) +
                                      (transposed ? " transposed" : " interleaved") + (odd16 ? " (16 off 32)" : "") +
                                      " " + span_edge::show(c.in);
            const span_edge::written w = span_edge::call(l, transposed, d, c.in, odd16);
            if (!w.canaries_ok) return ::testing::AssertionFailure() << where << ": wrote outside its groups";
            if (w.colors.size() != c.r.size())
                return ::testing::AssertionFailure() << where << ": " << w.colors.size() << " samples";
            for (size_t k = 0; k < c.r.size(); ++k) {
                const ref::color want{{c.r[k], 0.0f, 0.0f, 1.0f}};
                if (!check::same_bits_nan_any(w.colors[k], want))
                    return ::testing::AssertionFailure() << where << ": sample " << k << " got "
                                                         << check::show(w.colors[k]) << " want " << check::show(want);
            }
        }
    // the scalar reference reads the same
    return span_edge::agrees(l, d, c.in);
}

// x + 16 y, with -0.0 at (0, 0), (4, 0), (7, 0) and (4, 3) and +infinity at
// (2, 2) where the image has them; padding NaN.
void fill_small(image& img) {
    check::poison(img);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set(x, y, 0, static_cast<float>(x + 16 * y));
    const auto put = [&](int x, int y, float v) {
        if (x < img.width() && y < img.height()) img.set(x, y, 0, v);
    };
    put(0, 0, -0.0f);
    put(4, 0, -0.0f);
    put(7, 0, -0.0f);
    put(4, 3, -0.0f);
    put(2, 2, inf);
}

class SpanEdge : public check::by_level {};
TAVN_LEVEL_SUITE(SpanEdge);

// Nine samples along row 3 from (2.75, 3.5), one pixel apart: three groups
// of the unit-step row loop with an x weight. On a 16-pixel row every group
// is read straight from row 3, on a 12-pixel row the last group reaches
// past the last column; rows packed and padded with NaN.
TEST_P(SpanEdge, WorkedExample) {
    const level l = GetParam();
    std::vector<float> wide, narrow;
    for (int e = 0; e < 12; ++e) wide.push_back(50.25f + e);
    narrow = wide;
    narrow[9] = narrow[10] = narrow[11] = 59.0f;  // column 11 of row 3
    const span_in in = span(0, 9, 2.75f, 3.5f, 1.0f, 0.0f);
    for (guard side : {guard::after, guard::before})
        for (int W : {16, 12})
            for (size_t pitch : {size_t{0}, static_cast<size_t>(W) * 4 + 32}) {
                image img(W, 5, 1, side, pitch);
                check::poison(img);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < W; ++x) img.set(x, y, 0, static_cast<float>(x + 16 * y));
                const image_desc d = img.desc_2d();
                ASSERT_EQ(ref::span_edge(d, in, false).path, span_path::row);
                EXPECT_TRUE(reads_as(l, d, {"worked example", in, W == 16 ? wide : narrow}));
            }
}

// An 8 x 4 image (fill_small): the case selection by its results, the
// edges of the fixed row and the runs of the row path. Each path's test
// runs the cases the reference sends down it.
void small_image_cases(level l, span_path path) {
    const float two31 = 2147483648.0f, two30 = 1073741824.0f, tiny = 0x1p-30f;
    const hand_case cases[] = {
        // a fractional x step too small to leave column 4's centre: the
        // fixed row reads the left taps alone, gather_span blends them
        {"fixed row, zero weights", span(0, 4, 4.5f, 0.5f, tiny, 0.0f), repeat(-0.0f, 4)},
        {"y above the first row centre: gather", span(0, 4, 4.5f, 0.25f, tiny, 0.0f), repeat(0.0f, 4)},
        {"fixed row on the last row", span(0, 4, 4.5f, 3.5f, tiny, 0.0f), repeat(-0.0f, 4)},
        {"y past the last row centre: gather", span(0, 4, 4.5f, 3.5f + 0x1p-22f, tiny, 0.0f), repeat(0.0f, 4)},
        {"y step -0.0 is zero: fixed row", span(0, 4, 4.5f, 0.5f, tiny, -0.0f), repeat(-0.0f, 4)},
        {"y step -0.0 is zero: row", span(0, 4, 4.5f, 0.5f, 1.0f, -0.0f), {-0.0f, 5.0f, 6.0f, -0.0f}},
        {"x step 0.5 on row 1", span(0, 4, 4.5f, 1.5f, 0.5f, 0.0f), {20.0f, 20.5f, 21.0f, 21.5f}},
        {"x step 0.5 on row 0", span(0, 4, 4.5f, 0.5f, 0.5f, 0.0f), {0.0f, 2.5f, 5.0f, 5.5f}},
        {"x step 0.5 above row 0: gather", span(0, 4, 4.5f, 0.25f, 0.5f, 0.0f), {0.0f, 2.5f, 5.0f, 5.5f}},
        {"steps (1, 0.5): gather", span(0, 4, 4.5f, 0.5f, 1.0f, 0.5f), {0.0f, 13.0f, 22.0f, 31.0f}},
        {"diagonal on pixel centres", span(0, 4, 1.5f, 0.5f, 1.0f, 1.0f), {1.0f, 18.0f, 35.0f, -0.0f}},
        {"still: one colour from the one-pixel read", span(5, 3, 4.5f, 3.5f, 0.0f, 0.0f), repeat(-0.0f, 4)},
        {"still, last index 2^23: gather", span(8388605, 4, 4.5f, 3.5f, 0.0f, 0.0f), repeat(0.0f, 4)},
        {"still, last index 2^23 - 1", span(8388604, 4, 4.5f, 3.5f, 0.0f, 0.0f), repeat(-0.0f, 4)},
        {"still on an infinite pixel", span(0, 4, 2.5f, 2.5f, 0.0f, 0.0f), repeat(inf, 4)},
        {"gather on an infinite pixel", span(0, 4, 2.5f, 2.5f, 0.0f, 0.5f), {nan_, nan_, 50.0f, 50.0f}},
        // the weight bound 1 - |start + count - 1| * 2^-23, compared strictly
        {"y weight at the bound: gather",
         span(0, 5, 4.5f, 4.5f - 0x1p-21f, 1.0f, 0.0f),
         {0.0f, 53.0f, 54.0f, 55.0f, 55.0f, 55.0f, 55.0f, 55.0f}},
        {"y weight below the bound: row",
         span(0, 5, 4.5f, 4.5f - 0x1p-20f, 1.0f, 0.0f),
         {-0.0f, 53.0f, 54.0f, 55.0f, 55.0f, 55.0f, 55.0f, 55.0f}},
        {"NaN x step: every lane at the last column", span(0, 4, 1.5f, 1.5f, nan_, 0.0f), repeat(23.0f, 4)},
        {"NaN y step: gather at the last row", span(0, 4, 1.5f, 1.5f, 1.0f, nan_), {49.0f, 50.0f, 51.0f, 0.0f}},
        {"x step 2^31 is fractional", span(0, 4, 1.5f, 1.5f, two31, 0.0f), {17.0f, 23.0f, 23.0f, 23.0f}},
        {"x step -2^31 is whole", span(0, 4, 1.5f, 1.5f, -two31, 0.0f), {17.0f, 16.0f, 16.0f, 16.0f}},
        {"origin x 1e10 acts as 2^30", span(0, 4, 1e10f, 1.5f, -two30, 0.0f), {23.0f, 16.0f, 16.0f, 16.0f}},
        {"NaN origin x acts as 2^30", span(0, 4, nan_, 1.5f, -two30, 0.0f), {23.0f, 16.0f, 16.0f, 16.0f}},
        {"gather at -inf, NaN, +inf", span(-1, 4, 1.5f, 1.5f, inf, 0.5f), {8.0f, 23.0f, 31.0f, 39.0f}},
        // sample indices 2^24, 2^24, 2^24 + 2, 2^24 + 4
        {"start 2^24", span(16777216, 4, 1.5f, 0.5f, 0x1p-22f, 0.0f), {5.0f, 5.0f, 5.0f + 0x1p-21f, 5.0f + 0x1p-20f}},
        // the fixed row's edges: x = 0.5 and x - 0.5 = W - 1 are inside; the
        // descending direct run blends every tap, the four-wide read skips
        // blends whose two taps coincide
        {"descending at x = W - 0.5", span(0, 4, 7.5f, 0.5f, -tiny, 0.0f), repeat(0.0f, 4)},
        {"descending just right of W - 0.5", span(0, 4, 7.5f + 0x1p-21f, 0.5f, -tiny, 0.0f), repeat(-0.0f, 4)},
        {"descending at x = 0.5", span(0, 4, 0.5f, 0.5f, -tiny, 0.0f), repeat(0.0f, 4)},
        {"descending just left of 0.5", span(0, 4, 0.5f - 0x1p-25f, 0.5f, -tiny, 0.0f), repeat(-0.0f, 4)},
        {"ascending at x = 0.5", span(0, 4, 0.5f, 0.5f, tiny, 0.0f), repeat(-0.0f, 4)},
        // diagonal path: lane 0 tested where the line enters, lane 3 where
        // it leaves
        {"diagonal into the last pixel", span(0, 4, 4.5f, 0.5f, 1.0f, 1.0f), {-0.0f, 21.0f, 38.0f, 55.0f}},
        {"diagonal, lane 3's second tap at W", span(0, 4, 4.75f, 0.5f, 1.0f, 1.0f), {1.25f, 21.25f, 38.25f, 55.0f}},
        {"column left of the image",
         span(0, 8, -3.0f, 0.5f, 0.0f, 1.0f),
         {-0.0f, 16.0f, 32.0f, 48.0f, 48.0f, 48.0f, 48.0f, 48.0f}},
        {"column right of the image",
         span(0, 8, 10.0f, 0.5f, 0.0f, 1.0f),
         {-0.0f, 23.0f, 39.0f, 55.0f, 55.0f, 55.0f, 55.0f, 55.0f}},
        {"column entering from above", span(0, 16, 5.5f, -6.25f, 0.0f, 1.0f),
         join({repeat(5.0f, 7), {9.0f, 25.0f, 41.0f}, repeat(53.0f, 6)})},
        // row path
        {"row wholly left: column 0", span(0, 8, -40.25f, 1.75f, 1.0f, 0.0f), repeat(20.0f, 8)},
        {"row wholly right: column W - 1", span(0, 8, 20.25f, 1.75f, 1.0f, 0.0f), repeat(27.0f, 8)},
        {"negative start left of the row", span(-20, 24, 2.25f, 1.5f, 1.0f, 0.0f),
         join({repeat(16.0f, 16), {16.0f, 16.0f, 16.0f, 16.75f, 17.75f, 18.75f, 19.75f, 20.75f}})},
        {"descending off the left end", span(0, 24, 5.25f, 1.5f, -1.0f, 0.0f),
         join({{20.75f, 19.75f, 18.75f, 17.75f, 16.75f, 16.0f, 16.0f, 16.0f}, repeat(16.0f, 16)})},
        {"descending by 3 from the right", span(0, 24, 22.75f, 1.5f, -3.0f, 0.0f),
         join({repeat(23.0f, 6), {20.25f, 17.25f}, repeat(16.0f, 16)})},
        {"a run ending on c + 4 = W",
         span(0, 8, 0.75f, 1.5f, 1.0f, 0.0f),
         {16.25f, 17.25f, 18.25f, 19.25f, 20.25f, 21.25f, 22.25f, 23.0f}},
        {"row above the image: row 0 alone", span(0, 4, 1.5f, 0.25f, 1.0f, 0.0f), {1.0f, 2.0f, 3.0f, -0.0f}},
        {"on the last row: row 3 alone", span(0, 4, 1.5f, 3.75f, 1.0f, 0.0f), {49.0f, 50.0f, 51.0f, -0.0f}},
        {"still, outside the image", span(0, 8, -5.25f, 7.75f, 0.0f, 0.0f), repeat(48.0f, 8)},
        {"no groups", span(0, 0, 1.5f, 1.5f, 1.0f, 0.0f), {}},
    };
    int ran = 0;
    for (guard side : {guard::after, guard::before}) {
        image img(8, 4, 1, side);
        fill_small(img);
        const image_desc d = img.desc_2d();
        for (const hand_case& c : cases)
            if (ref::span_edge(d, c.in, false).path == path) {
                ++ran;
                EXPECT_TRUE(reads_as(l, d, c));
            }
    }
    EXPECT_GT(ran, 0) << ref::path_name(path);
}

TEST_P(SpanEdge, SmallImageGather) { small_image_cases(GetParam(), span_path::gather); }
TEST_P(SpanEdge, SmallImageFixedRow) { small_image_cases(GetParam(), span_path::fixed_row); }
TEST_P(SpanEdge, SmallImageDiagonal) { small_image_cases(GetParam(), span_path::diagonal); }
TEST_P(SpanEdge, SmallImageRow) { small_image_cases(GetParam(), span_path::row); }

// Narrow images: one pixel wide, where only x = 0.5 is inside the fixed
// row; two wide, where one group has taps beyond both edges; twelve wide,
// where the transposed descending unit run ends on a group with c = 2.
TEST_P(SpanEdge, NarrowImages) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image one(1, 2, 1, side);
        check::poison(one);
        one.set(0, 0, 0, -0.0f);
        one.set(0, 1, 0, 16.0f);
        const hand_case one_cases[] = {
            {"one column, at 0.5", span(0, 4, 0.5f, 0.5f, -0x1p-30f, 0.0f), repeat(0.0f, 4)},
            {"one column, right of 0.5", span(0, 4, 0.5f + 0x1p-24f, 0.5f, -0x1p-30f, 0.0f), repeat(-0.0f, 4)},
        };
        for (const hand_case& c : one_cases) EXPECT_TRUE(reads_as(l, one.desc_2d(), c));

        image two(2, 2, 1, side);
        check::poison(two);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) two.set(x, y, 0, static_cast<float>(x + 16 * y));
        EXPECT_TRUE(reads_as(l, two.desc_2d(),
                             {"taps beyond both edges",
                              span(0, 8, -0.25f, 0.5f, 1.0f, 0.0f),
                              {0.0f, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}));

        image twelve(12, 2, 1, side);
        check::poison(twelve);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 12; ++x) twelve.set(x, y, 0, static_cast<float>(x + 16 * y));
        EXPECT_TRUE(reads_as(l, twelve.desc_2d(),
                             {"descending to column 0",
                              span(0, 12, 11.25f, 0.5f, -1.0f, 0.0f),
                              {10.75f, 9.75f, 8.75f, 7.75f, 6.75f, 5.75f, 4.75f, 3.75f, 2.75f, 1.75f, 0.75f, 0.0f}}));
    }
}

// Far from the origin a sample's float position loses the origin's
// fraction: o.x = 0.75 + 2^-20 with x steps of 1000 puts the taps of
// sample k on columns 1000 k (0) and 1000 k + 1 (1), so a colour is its x
// weight. Direct groups of the whole-number paths take the origin's,
// 0.25 + 2^-20; the four-wide read, gather_span and the fixed row take the
// sample's own, 0.25 (or 0.75).
TEST_P(SpanEdge, OriginWeights) {
    const level l = GetParam();
    const float p = 0.25f + 0x1p-20f, ox = 0.75f + 0x1p-20f;
    const int W = 104000, H = 8;
    image img(W, H, 1, guard::after);
    check::poison(img);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set(x, y, 0, static_cast<float>(x & 1));
    const hand_case cases[] = {
        {"row", span(100, 4, ox, 0.5f, 1000.0f, 0.0f), repeat(p, 4)},
        {"fractional y step: gather", span(100, 4, ox, 0.5f, 1000.0f, 0.5f), repeat(0.25f, 4)},
        {"fractional x step: fixed row", span(100, 4, ox, 0.5f, 1000.5f, 0.0f), {0.25f, 0.75f, 0.75f, 0.25f}},
        // down the rows: leading edge group while lane 0 is left of
        // column 0, direct groups, trailing edge groups from the first
        // group whose lane 3 is below the last row
        {"diagonal down and right", span(-2, 12, ox, 0.5f, 1000.0f, 1.0f),
         join({{0.0f, 0.0f, p, 0.25f}, repeat(p, 4), repeat(0.25f, 4)})},
        // up and left: leading while lane 0 is below the last row, trailing
        // from the first group whose lane 3 is above row 0
        {"diagonal up and left", span(-101, 12, ox, -92.5f, -1000.0f, -1.0f),
         join({repeat(0.25f, 4), repeat(p, 4), repeat(0.25f, 4)})},
    };
    const image_desc d = img.desc_2d();
    ASSERT_EQ(ref::span_edge(d, cases[0].in, false).path, span_path::row);
    ASSERT_EQ(ox + 1000.0f * 100.0f, 100000.75f);  // sample 100's own weight: 0.25
    for (const hand_case& c : cases) EXPECT_TRUE(reads_as(l, d, c));
    // the fractional step over two groups
    EXPECT_TRUE(span_edge::agrees(l, d, span(100, 8, ox, 0.5f, 1000.5f, 0.0f)));
}

// Whole steps whose taps pass 2^31 within one group: a wrapped column or
// row test would admit a direct run at wrapped columns. Read lane by lane,
// they take the clamped edge columns, inside the image.
TEST_P(SpanEdge, WrappingTapsStayInside) {
    const level l = GetParam();
    const float big = 1431655808.0f;
    // and against the reference, taps past both ends and far starts
    const span_in more[] = {
        span(0, 4, 0.5f, 0.5f, 1431655808.0f, 0.0f),   span(0, 4, 0.5f, 0.5f, -1431655808.0f, 0.0f),
        span(0, 12, 0.5f, 0.5f, 715827904.0f, 0.0f),   span(0, 4, 0.5f, 0.5f, 1431655808.0f, 1.0f),
        span(0, 4, 0.5f, 0.5f, 1.0f, 1431655808.0f),   span(0, 4, 0.5f, 0.5f, 1431655808.0f, -1431655808.0f),
        span(2147483600, 200, 0.5f, 0.5f, 1.0f, 0.0f), span(-2147483600, 200, 0.5f, 0.5f, 1.0f, 0.0f),
        span(1000000, 8, 0.5f, 0.5f, 3000.0f, 0.0f),   span(1000000, 8, 0.5f, 0.5f, 3000.0f, 1.0f),
        span(0, 8, -2147483000.0f, 0.5f, 1.0f, 0.0f),  span(0, 8, -3e9f, 0.5f, 2000000000.0f, 0.0f),
    };
    for (guard side : {guard::after, guard::before}) {
        image img(130, 4, 1, side);
        check::poison(img);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 130; ++x) img.set(x, y, 0, static_cast<float>(x + 256 * y));
        const hand_case cases[] = {
            {"rightwards", span(0, 4, 0.5f, 0.5f, big, 0.0f), {0.0f, 129.0f, 129.0f, 129.0f}},
            {"leftwards", span(0, 4, 129.5f, 0.5f, -big, 0.0f), {129.0f, 0.0f, 0.0f, 0.0f}},
            {"diagonal", span(0, 4, 0.5f, 0.5f, big, 1.0f), {0.0f, 385.0f, 641.0f, 897.0f}},
        };
        for (const hand_case& c : cases) EXPECT_TRUE(reads_as(l, img.desc_2d(), c));
        for (const span_in& in : more) ASSERT_TRUE(span_edge::agrees(l, img.desc_2d(), in));
    }
}

// A row of 2^24 + 3 pixels has the float size 2^24 + 4; a lane at +inf
// clamps to it, and its first tap, floor(2^24 + 4 - 0.5) = 2^24 + 4, is
// kept at the last column.
TEST_P(SpanEdge, WideRowGather) {
    const level l = GetParam();
    const int W = (1 << 24) + 3;
    image img(W, 1, 1, guard::after);
    img.set(W - 1, 0, 0, 7.0f);
    EXPECT_TRUE(reads_as(l, img.desc_2d(),
                         {"gather at the end of a wide row", span(0, 4, inf, 0.5f, 0.0f, 0.5f), repeat(7.0f, 4)}));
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

// Seeded spans of whole steps whose taps run near the int32 ends: steps of
// 2^26 to 2^31 in magnitude, origins near 0, near the cap and far below
// 0, starts near 0 and near +-2^20. Every level and layout against the
// reference, on images against guard pages.
TEST_P(SpanEdge, TapsNearTheInt32Ends) {
    const level l = GetParam();
    std::mt19937 rng(20261227);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto big_step = [&] {
        const float m = std::ldexp(1.0f, pick(26, 31)) + 128.0f * pick(-3, 3);
        return pick(0, 1) ? m : -m;
    };
    const auto origin = [&](int W) {
        switch (pick(0, 3)) {
            case 0:
                return -2147483000.0f + 128.0f * pick(-8, 8);
            case 1:
                return 1073741824.0f - 64.0f * pick(0, 4);
            default:
                return static_cast<float>(pick(-2, W + 2)) + 0.25f * pick(0, 3);
        }
    };
    int paths[4] = {};
    for (int img_no = 0; img_no < 12; ++img_no) {
        const int W = pick(1, 40), H = pick(1, 6);
        image img(W, H, 1, (img_no & 1) ? guard::before : guard::after);
        fill_small(img);
        const image_desc d = img.desc_2d();
        for (int n = 0; n < 200; ++n) {
            span_in in{};
            in.start = pick(0, 2) ? pick(-3, 3) : pick(-3, 3) + (pick(0, 1) ? 1 : -1) * (1 << 20);
            in.count = static_cast<uintptr_t>(pick(1, 16));
            in.origin[0] = origin(W);
            in.origin[1] = pick(0, 1) ? origin(H) : 0.5f + pick(0, H - 1);
            in.step[0] = pick(0, 3) ? big_step() : static_cast<float>(pick(-2, 2));
            in.step[1] = pick(0, 1) ? 0.0f : pick(0, 1) ? big_step() : static_cast<float>(pick(-2, 2));
            ++paths[static_cast<int>(ref::span_edge(d, in, false).path)];
            ASSERT_TRUE(span_edge::agrees(l, d, in));
        }
    }
    // the whole-number paths are taken, not only the lane-by-lane one
    for (ref::span_path p : {ref::span_path::gather, ref::span_path::diagonal, ref::span_path::row})
        EXPECT_GT(paths[static_cast<int>(p)], 100) << ref::path_name(p);
}

}  // namespace
