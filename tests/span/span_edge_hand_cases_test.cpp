// The linear clamp-to-edge span read on tables of spans whose colours were
// worked out by hand from the read's rules: the case selection told apart
// by results (the origin's weights against the samples' own, skipped
// blends against performed ones on -0.0 and infinite pixels), the edges
// of the fixed row, the phases of the row and diagonal paths, and spans
// whose whole-number taps leave the int32 range. Every level, both
// layouts, outputs 16 and 32 bytes aligned, images against guard pages.
#include <cmath>

#include "levels.h"
#include "ref_linear.h"
#include "ref_span_edge_calls.h"

using check::inf;
using check::level;
using check::nan_;
using ref::span_in;
using tavn_host::guard;
using tavn_host::image;

namespace {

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

class SpanEdgeHandCases : public check::by_level {};
TAVN_LEVEL_SUITE(SpanEdgeHandCases);

// The road of a span read: 9 samples along row 3 from (2.75, 3.5), one
// pixel apart; on a 16-pixel row every group is read straight from row 3,
// on a 12-pixel row the last group reaches past the last column.
TEST_P(SpanEdgeHandCases, WorkedExample) {
    const level l = GetParam();
    std::vector<float> wide, narrow;
    for (int e = 0; e < 12; ++e) wide.push_back(50.25f + e);
    narrow = wide;
    narrow[9] = narrow[10] = narrow[11] = 59.0f;  // column 11 of row 3
    for (guard side : {guard::after, guard::before}) {
        for (int W : {16, 12}) {
            image img(W, 5, 1, side);
            check::poison(img);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < W; ++x) img.set(x, y, 0, static_cast<float>(x + 16 * y));
            const hand_case c{"worked example", span(0, 9, 2.75f, 3.5f, 1.0f, 0.0f), W == 16 ? wide : narrow};
            EXPECT_TRUE(reads_as(l, img.desc_2d(), c));
        }
    }
}

// An 8 x 4 image (fill_small): the case selection by its results, the
// edges of the fixed row and the runs of the row path.
TEST_P(SpanEdgeHandCases, SmallImage) {
    const level l = GetParam();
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
    for (guard side : {guard::after, guard::before}) {
        image img(8, 4, 1, side);
        fill_small(img);
        const image_desc d = img.desc_2d();
        for (const hand_case& c : cases) EXPECT_TRUE(reads_as(l, d, c));
    }
}

// Narrow images: one pixel wide, where only x = 0.5 is inside the fixed
// row; two wide, where one group has taps beyond both edges; twelve wide,
// where the transposed descending unit run ends on a group with c = 2.
TEST_P(SpanEdgeHandCases, NarrowImages) {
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
TEST_P(SpanEdgeHandCases, OriginWeights) {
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
    for (const hand_case& c : cases) EXPECT_TRUE(reads_as(l, d, c));
}

// Whole x steps whose taps pass 2^31 within one group: a wrapped column
// test would admit a direct run at wrapped columns. Read lane by lane,
// they take the clamped edge columns.
TEST_P(SpanEdgeHandCases, WrappingTaps) {
    const level l = GetParam();
    const float big = 1431655808.0f;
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
    }
}

// A row of 2^24 + 3 pixels has the float size 2^24 + 4; a lane at +inf
// clamps to it, and its first tap, floor(2^24 + 4 - 0.5) = 2^24 + 4, is
// kept at the last column.
TEST_P(SpanEdgeHandCases, WideRowGather) {
    const level l = GetParam();
    const int W = (1 << 24) + 3;
    image img(W, 1, 1, guard::after);
    img.set(W - 1, 0, 0, 7.0f);
    EXPECT_TRUE(reads_as(l, img.desc_2d(),
                         {"gather at the end of a wide row", span(0, 4, inf, 0.5f, 0.0f, 0.5f), repeat(7.0f, 4)}));
}

}  // namespace

namespace {

// Seeded spans of whole steps whose taps run near the int32 ends: steps of
// 2^26 to 2^31 in magnitude, origins near 0, near the cap and far below
// 0, starts near 0 and near +-2^20. Every level and layout against the
// reference, on images against guard pages.
TEST_P(SpanEdgeHandCases, TapsNearTheInt32Ends) {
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
