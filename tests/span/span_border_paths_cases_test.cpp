// The whole-number paths of the linear clamp-to-border span read: the
// diagonal cases and the row cases, their worked spans, the rows outside
// the image, the specialised loops at both edges, and every group against
// the four-wide read where the coordinates are exact.
#include <cmath>
#include <cstring>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using ref::span_route;
using span_border::layouts_agree;
using span_border::span;
using span_border::test_image;
using tavn_host::guard;

// An 8 x 8 image whose pixel (i, j) holds 10j + i.
struct tens {
    tens(guard side = guard::after) : img(8, 8, 1, side) {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) img.set(i, j, 0, 10.0f * j + i);
        d = img.desc_2d();
    }
    tavn_host::image img;
    image_desc d;
};

struct group_values {
    int group;
    float r[4];
    float a[4];  // NaN: not checked
};

void expect_groups(check::level l, const image_desc& d, const ref::span_args& a, std::initializer_list<int> zero_groups,
                   std::initializer_list<group_values> groups) {
    for (bool t : {false, true}) {
        const std::vector<ref::color> got = span_border::run(l, t, d, a);
        const std::string where =
            std::string(tavn_host::level_name(l)) + (t ? " transposed " : " interleaved ") + span_border::show(a);
        for (int g : zero_groups)
            for (int k = 0; k < 4; ++k)
                for (float v : got[4 * g + k].v) EXPECT_EQ(check::bits_of(v), 0u) << where << " group " << g;
        for (const group_values& gv : groups)
            for (int k = 0; k < 4; ++k) {
                const ref::color& c = got[4 * gv.group + k];
                EXPECT_EQ(c.v[0], gv.r[k]) << where << " group " << gv.group << " lane " << k;
                EXPECT_EQ(check::bits_of(c.v[1]), 0u);
                EXPECT_EQ(check::bits_of(c.v[2]), 0u);
                if (!std::isnan(gv.a[k])) {
                    EXPECT_EQ(c.v[3], gv.a[k]) << where << " group " << gv.group;
                }
            }
    }
    EXPECT_TRUE(layouts_agree(l, d, a));
}

constexpr float any = std::numeric_limits<float>::quiet_NaN();

class SpanBorderDiagonal : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderDiagonal);

TEST_P(SpanBorderDiagonal, WorkedCases) {
    const check::level l = GetParam();
    tens im;
    // case 0: down and right
    expect_groups(l, im.d, span(0, 40, -9.25f, -11.0f, 1.0f, 1.0f), {0, 1, 5, 6, 7, 8, 9},
                  {{3, {7.25f, 18.25f, 29.25f, 40.25f}, {1, 1, 1, 1}}, {4, {51.25f, 46.5f, 0, 0}, {any, any, 0, 0}}});
    // case 1: down and left
    expect_groups(
        l, im.d, span(0, 40, 17.75f, -11.0f, -1.0f, 1.0f), {0, 1, 5, 6, 7, 8, 9},
        {{3, {10.25f, 19.25f, 28.25f, 37.25f}, {1, 1, 1, 1}}, {4, {46.25f, 55.25f, 16.25f, 0}, {any, any, any, 0}}});
    // case 2: up and right
    expect_groups(l, im.d, span(0, 40, -9.25f, 19.0f, 1.0f, -1.0f), {0, 1, 5, 6, 7, 8, 9},
                  {{2, {0, 0, 0, 35.625f}, {0, 0, 0, 0.5f}},
                   {3, {67.25f, 58.25f, 49.25f, 40.25f}, {1, 1, 1, 1}},
                   {4, {31.25f, 16.5f, 0, 0}, {any, any, 0, 0}}});
    // case 3: up and left
    expect_groups(l, im.d, span(0, 40, 17.75f, 19.0f, -1.0f, -1.0f), {0, 1, 5, 6, 7, 8, 9},
                  {{2, {0, 0, 0, 38.125f}, {any, any, any, any}},
                   {3, {70.25f, 59.25f, 48.25f, 37.25f}, {1, 1, 1, 1}},
                   {4, {26.25f, 15.25f, 1.25f, 0}, {1, 1, 0.25f, 0}}});
}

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

class SpanBorderRow : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderRow);

// The row path's road example: tap row 3, x weight 0.25, one edge group at
// each end.
TEST_P(SpanBorderRow, RoadExample) {
    const check::level l = GetParam();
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

class SpanBorderPaths : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderPaths);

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

}  // namespace
