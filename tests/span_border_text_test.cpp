// The linear clamp-to-border span read on spans whose colours are worked
// out by hand: one table of cases, each with every group's expected R and
// A (G and B +0.0, unlisted groups zero in all four channels), run on every
// level, both layouts, with the image flush against a guard page on either
// side and NaN in its row padding.
#include <cmath>

#include "ref_span_border_check.h"

namespace {

using tavn_host::guard;

struct group_values {
    int group;
    float r[4], a[4];
};

struct text_case {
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
const text_case cases[] = {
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
    fenced_image(const text_case& c, guard side) : img(c.w, c.h, 1, side, static_cast<size_t>(c.w + 3) * 4) {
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

TEST(SpanBorderText, WorkedSpans) {
    for (const text_case& c : cases) {
        const ref::span_args a = span_border::span(c.start, c.count, c.ox, c.oy, c.sx, c.sy);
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
            for (check::level l : check::levels())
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
}

// An infinite pixel at a sample's own position, weights zero on both axes:
// the general path and the fixed-row run blend the tap with itself (NaN),
// the row and diagonal runs read the left tap alone, the one colour skips
// both blends.
TEST(SpanBorderText, InfinitePixelUnderZeroWeights) {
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
            for (check::level l : check::levels())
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
