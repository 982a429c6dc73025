// The linear clamp-to-border span read on spans whose colours are worked
// out by hand: one table of cases, each with every group's expected R and
// A (G and B +0.0, unlisted groups zero in all four channels), run on every
// level, both layouts, with the image flush against a guard page on either
// side and NaN in its row padding.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using tavn_host::guard;

// Expected R and A of the four samples 4 * group to 4 * group + 3. The group number counts from
// the span's first sample, not from sample index 0, so it does not shift with start.
struct group_values {
    int group;
    float r[4], a[4];
};

// One worked span and its image. Sample e sits at (ox, oy) + (sx, sy) * (start + e). The
// expectation is built in layers: zeros, then run over groups g0 to g1 - 1, then the listed groups
// on top, so a listed group wins where both name it.
struct hand_case {
    const char* name;
    int w, h;
    float row_mul, add;  // pixel (i, j) holds row_mul * j + i + add
    int32_t start;
    // May be 0, or no multiple of four. Results come in whole groups, so the expected values must
    // also cover the lanes past count: a count of 5 needs two groups, eight samples.
    uint64_t count;
    float ox, oy, sx, sy;
    std::vector<group_values> groups;
    // groups g0 <= g < g1 lie wholly inside: lane k of group g has R = run(4g + k), A = 1.0
    int g0 = 0, g1 = 0;
    // Takes the sample number 4g + k within the span. In the road case sample 8 gives 300.25 + 2 =
    // 302.25, which carries on from lanes 2 and 3 of the listed group 1, samples 6 and 7, at
    // 300.25 and 301.25.
    float (*run)(int e) = nullptr;
    // Copied over the descriptor's third size lane. The test for a span wholly outside compares
    // four lanes, so -1.0 here makes a span zero although its x and y lie inside the image.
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
    // The row pitch is three floats wider than the image, so a read that runs past a row's end
    // picks up NaN padding instead of the next row's first pixel.
    fenced_image(const hand_case& c, guard side) : img(c.w, c.h, 1, side, static_cast<size_t>(c.w + 3) * 4) {
        for (int j = 0; j < c.h; ++j) {
            float* row = img.at(0, j);
            // The last row gets no padding: with the guard page behind the image the memory ends
            // right after its last pixel, and a write there would fault.
            for (int i = 0; i < c.w + (j + 1 < c.h ? 3 : 0); ++i)
                row[i] = i < c.w ? c.row_mul * static_cast<float>(j) + static_cast<float>(i) + c.add : check::nan_;
        }
        d = img.desc_2d();
        // Has to follow the assignment of d, which would otherwise overwrite the case's value.
        d.size[2] = c.size2;
    }
    tavn_host::image img;
    image_desc d;
};

class SpanBorderHandCases : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderHandCases);

TEST_P(SpanBorderHandCases, WorkedSpans) {
    const check::level l = GetParam();
    for (const hand_case& c : cases) {
        const ref::span_args a = span_border::span(c.start, c.count, c.ox, c.oy, c.sx, c.sy);
        // Rounds up to whole groups: count 5 gives 2, count 0 gives 0 and with it empty vectors.
        const uint64_t groups = (c.count + 3) / 4;
        // expected R and A of every sample
        std::vector<float> r(4 * groups, 0.0f), al(4 * groups, 0.0f);
        // Runs before the listed groups are applied, so that those can replace part of a run. With
        // g0 == g1 the loop does nothing and the null run pointer is not called.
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
        // With the guard page behind the image a read past the last pixel faults, with it in front
        // a read before the first one does; one placement cannot catch both.
        for (guard side : {guard::after, guard::before}) {
            const fenced_image im(c, side);
            for (bool t : {false, true}) {
                const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
                // The span has already been run here, so a read into the guard page would have
                // shown; just the colour comparison is left out.
                if (c.any) continue;
                // Stops the test on a wrong length, since the loop below indexes r and al by the
                // size of got.
                ASSERT_EQ(got.size(), r.size());
                for (size_t e = 0; e < got.size(); ++e) {
                    // G and B are compared by their bits as well, so a -0.0 in either would fail
                    // where an ordinary float comparison would let it through.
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
TEST_P(SpanBorderHandCases, InfinitePixelUnderZeroWeights) {
    const check::level l = GetParam();
    // One span per path, told apart by the step alone. nan_r says whether the path computes inf +
    // 0 * (inf - inf), which is NaN, or hands the pixel on without a blend.
    struct row {
        const char* name;
        float sx, sy;
        bool nan_r;
    } rows[] = {
        {"general", 1, 0.5f, true}, {"fixed row", 0.5f, 0, true}, {"row", 1, 0, false},
        {"diagonal", 1, 1, false},  {"constant", 0, 0, false},
    };
    for (guard side : {guard::after, guard::before}) {
        // Large enough for the first group to lie wholly inside on all five spans; the diagonal
        // one reaches column 5 and row 4. A group at the edge would go to the four-wide read and
        // not test the path's own run.
        tavn_host::image img(8, 6, 1, side);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 8; ++i) img.set(i, j, 0, 10.0f * j + i + 1.0f);
        // The pixel under the origin (2.5, 1.5): taking off 0.5 gives exactly (2, 1), so both
        // weights are zero and both taps of an axis fall on this pixel.
        img.set(2, 1, 0, check::inf);
        const image_desc d = img.desc_2d();
        for (const row& r : rows) {
            const ref::span_args a = span_border::span(0, 4, 2.5f, 1.5f, r.sx, r.sy);
            for (bool t : {false, true}) {
                // Sample 0 alone is checked. With start 0 it sits at the origin, whereas the later
                // samples of the moving spans reach other pixels.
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
                // Alpha stays 1 even where R is NaN, because its blend is 1 + 0 * (1 - 1) and
                // involves no infinity.
                EXPECT_EQ(c.v[3], 1.0f) << where;
            }
        }
    }
}

// ---- seeded random spans against a model of the paths, step by step, in
// every rounding mode ----
//
// The model follows the entry's tests and each path's group ranges and run
// arithmetic as written; the groups that a path hands on take the four-wide
// read of the level at their positions, the one colour the one-pixel read.

struct model {
    const image_desc& d;
    check::level l;
    const ref::span_args& a;
    uint64_t groups;
    // Starts as +0.0 in all channels. Paths skip border groups by not writing them, so those keep
    // +0.0 in every rounding mode, while a blend of border taps can give -0.0 when rounding down.
    std::vector<ref::color> c;
    float z;  // 0.0 read at run time, so that 0 - 0 rounds in the thread's mode

    model(const image_desc& d_, check::level l_, const ref::span_args& a_)
        : d(d_), l(l_), a(a_), groups((a_.count + 3) / 4), c(4 * groups, ref::color{{0, 0, 0, 0}}) {
        // The volatile read keeps the compiler from folding 0 - 0 to +0.0 at build time; when
        // rounding down, the subtraction gives -0.0.
        static volatile float zero = 0.0f;
        z = zero;
    }

    // A max_index of -1 gives width 0, an image without columns; the row and diagonal paths test
    // for that before they hand a group to the four-wide read.
    int W() const { return d.max_index[0] + 1; }
    int H() const { return d.max_index[1] + 1; }
    // Has no range check: callers must test with in() or know from their group ranges that the
    // pixel exists. The row pitch counts bytes, hence the char pointer and the 4 * i.
    float pixel(int64_t i, int64_t j) const {
        return *reinterpret_cast<const float*>(static_cast<const char*>(d.data) +
                                               j * static_cast<int64_t>(d.row_pitch) + 4 * i);
    }
    bool in(int64_t i, int64_t j) const { return i >= 0 && i <= d.max_index[0] && j >= 0 && j <= d.max_index[1]; }
    // Keeps the low 32 bits, so an index past the int32 range wraps around: 2147483648 becomes
    // -2147483648. The sum is formed in int64 first, where it cannot overflow as a signed int32
    // would.
    static int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

    // Hands one group to the level's own four-wide read, so that edge groups are compared with the
    // library itself and not with a second model. The interleaved read serves as the reference for
    // both layouts.
    void read4_at(uint64_t g, const float x[4], const float y[4]) {
        const colors4 r =
            tavn_host::call_read4(l, check::interleaved(l)[TAVN_I_READ4_2D_FF + 17], &d,
                                  tavn_float4{x[0], x[1], x[2], x[3]}, tavn_float4{y[0], y[1], y[2], y[3]});
        for (int k = 0; k < 4; ++k) c[4 * g + k] = check::to_color(r.color[k]);
    }
    // the four-wide read at the positions of the int32 sample indices
    void edge(uint64_t g) {
        float x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            const float t = static_cast<float>(wrap(int64_t{a.start} + 4 * static_cast<int64_t>(g) + k));
            x[k] = a.origin[0] + a.step[0] * t;
            y[k] = a.origin[1] + a.step[1] * t;
        }
        read4_at(g, x, y);
    }

    // Taps along one axis: the first tap i0, the distance n to the second (0 or 1), and the weight
    // f of the second. With n = 0 both taps are the same pixel.
    struct axis {
        int64_t i0;
        int n;
        float f;
    };
    // Pixel centres lie at half coordinates. s = 2.75 gives u = 2.25, so taps 2 and 3 with weight
    // 0.25; s = 2.5 gives tap 2 twice with weight 0; s = -0.25 gives taps -1 and 0 with weight
    // 0.25.
    static axis taps(float s) {
        const float u = s + -0.5f, fl = std::floor(u);
        // A NaN or infinite position has no whole-number tap. INT32_MIN stands in and counts as
        // outside, also after n is added because the sum is int64; the weight becomes NaN.
        return {std::isfinite(fl) ? static_cast<int64_t>(fl) : INT32_MIN, fl != u ? 1 : 0, u - fl};
    }

    // Tests the taps of each lane group by group, as both coordinates may have fractional steps.
    // The phase moves forward only: 3 leading border groups, 4 entering, 5 wholly inside, 6
    // leaving, 7 trailing border groups. A span that never has a group wholly inside stays in
    // phase 4 to its end.
    void general() {
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(wrap(int64_t{a.start} + k));
        int phase = 3;
        for (uint64_t g = 0; g < groups; ++g) {
            bool border = true, out = false;
            axis ax[4], ay[4];
            for (int k = 0; k < 4; ++k) {
                ax[k] = taps(a.origin[0] + a.step[0] * t[k]);
                ay[k] = taps(a.origin[1] + a.step[1] * t[k]);
                const auto xo = [&](int64_t i) { return i < 0 || i > d.max_index[0]; };
                const auto yo = [&](int64_t j) { return j < 0 || j > d.max_index[1]; };
                const bool x0 = xo(ax[k].i0), x1 = xo(ax[k].i0 + ax[k].n);
                const bool y0 = yo(ay[k].i0), y1 = yo(ay[k].i0 + ay[k].n);
                // A lane shows pure border when both its columns or both its rows are outside; the
                // group counts as border when this holds for all four lanes. Lanes may differ in
                // which axis puts them outside.
                border = border && ((x0 && x1) || (y0 && y1));
                out = out || x0 || x1 || y0 || y1;
            }
            // The four tests run one after another on purpose, so one group can pass several
            // phases. A first visible group that is wholly inside goes from 3 through 4 to 5 at
            // once, and a border group right after the inside run goes from 5 through 6 to 7.
            if (phase == 3 && !border) phase = 4;
            if (phase == 4 && !out) phase = 5;
            if (phase == 5 && out) phase = 6;
            if (phase == 6 && border) phase = 7;
            // Phases 3 and 7 leave the +0.0 from the start. A border group met in phase 4 is still
            // blended from border taps, and so can end as -0.0 when rounding down.
            if (phase != 3 && phase != 7)
                for (int k = 0; k < 4; ++k) {
                    const auto tap = [&](int64_t i, int64_t j) {
                        return in(i, j) ? ref::color{{pixel(i, j), z, z, 1}} : ref::color{{z, z, z, z}};
                    };
                    const int64_t i0 = ax[k].i0, i1 = i0 + ax[k].n, j0 = ay[k].i0, j1 = j0 + ay[k].n;
                    // Blends along x in both rows first, then along y. The order matters because
                    // the comparison is bit for bit and each step rounds.
                    const ref::color t0 = blend(tap(i0, j0), tap(i1, j0), ax[k].f);
                    const ref::color t1 = blend(tap(i0, j1), tap(i1, j1), ax[k].f);
                    c[4 * g + k] = blend(t0, t1, ay[k].f);
                }
            for (float& v : t) v = v + 4.0f;
        }
    }
    // Keeps the form p + w * (q - p): 10 and 14 with w = 0.25 give 11. Rewriting it as a weighted
    // sum would round differently, and skipping it for w = 0 would lose the NaN from an infinite
    // pixel.
    static ref::color blend(const ref::color& p, const ref::color& q, float w) {
        ref::color r;
        for (int ch = 0; ch < 4; ++ch) r.v[ch] = p.v[ch] + w * (q.v[ch] - p.v[ch]);
        return r;
    }

    // Path for a y step of zero with an x step or origin unfit for the whole-number paths.
    // compute() calls it when the tap rows are inside the image, so just the columns are tested.
    // Stages: 3 leading border, 4 entering edge, 5 inside run, 6 leaving edge, 7 trailing border.
    void fixed_row(const axis& ty) {
        const float h = 0.5f, Wf = d.size[0], M = static_cast<float>(d.max_index[0]);
        // Written as a negation so that a NaN step counts as decreasing; a step of -0.0 does not.
        const bool decreasing = !(a.step[0] >= 0.0f);
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(wrap(int64_t{a.start} + k));
        int stage = 3;
        for (uint64_t g = 0; g < groups; ++g) {
            float x[4], y[4];
            int left = 0, right = 0, edge_lanes = 0, ahead = 0;
            for (int k = 0; k < 4; ++k) {
                x[k] = a.origin[0] + a.step[0] * t[k];
                y[k] = a.origin[1];
                // At x = -0.5 the single tap is column -1 with weight zero, so the lane is already
                // wholly outside; hence <= and not <.
                left += x[k] <= -h;
                right += Wf <= x[k] - h;
                // Counts lanes with at least one tap outside: below 0.5 the left tap is negative,
                // and past M + 0.5 the right tap lies beyond the last column.
                edge_lanes += x[k] < h || M < x[k] - h;
                // Looks at the edge the span moves towards, the one that can end the inside run.
                ahead += decreasing ? x[k] < h : M < x[k] - h;
            }
            // Leading groups are skipped while all four lanes lie beyond the edge the span comes
            // from. Beyond the other edge they do not count as leading and go to the four-wide
            // read.
            if (stage == 3 && (decreasing ? right : left) != 4) stage = 4;
            if (stage == 4 && edge_lanes == 0)
                stage = 5;
            else if (stage == 5 && ahead)
                stage = 6;
            if (stage == 6 && left + right == 4) stage = 7;
            // Passes the positions computed here and not those of edge(), since t was advanced by
            // float additions.
            if (stage == 4 || stage == 6) read4_at(g, x, y);
            if (stage == 5)
                for (int k = 0; k < 4; ++k) {
                    // In stage 5 all lanes have both taps inside, so pixel() needs no test here.
                    const axis tx = taps(x[k]);
                    const auto row = [&](int64_t j) {
                        const float L = pixel(tx.i0, j), R = pixel(tx.i0 + tx.n, j);
                        return L + tx.f * (R - L);
                    };
                    float v = row(ty.i0);
                    // Without a y weight the second row is not read, as ty.i0 may be the last row.
                    // With oy = 2.0 the taps are rows 1 and 2 at weight 0.5: on the 10j + i image
                    // x = 1.25 gives 10.75 and 20.75, blended to 15.75.
                    if (ty.n) {
                        const float b = row(ty.i0 + 1);
                        v = v + ty.f * (b - v);
                    }
                    c[4 * g + k] = ref::color{{v, 0, 0, 1}};
                }
            for (float& v : t) v = v + 4.0f;
        }
    }

    // pass 1 and pass 2 of a run group whose lane k has its left tap at
    // column col[k] and first row row[k]
    void run_group(uint64_t g, const int64_t col[4], const int64_t row[4], const axis& tx, const axis& ty) {
        for (int k = 0; k < 4; ++k) {
            const auto value = [&](int64_t j) {
                const float L = pixel(col[k], j);
                return tx.n ? L + tx.f * (pixel(col[k] + 1, j) - L) : L;
            };
            const bool top_in = in(col[k], row[k]);
            ref::color s = top_in ? ref::color{{value(row[k]), z, z, 1}} : ref::color{{z, z, z, z}};
            // For oy = 0.25 the taps are rows -1 and 0 with weight 0.75, so alpha becomes 0 + 0.75
            // * (1 - 0) = 0.75 and R is scaled alike.
            if (ty.n) {
                const int64_t j = row[k] + 1;
                const ref::color q = in(col[k], j) ? ref::color{{value(j), z, z, 1}} : ref::color{{z, z, z, z}};
                s = blend(s, q, ty.f);
            }
            c[4 * g + k] = s;
        }
    }

    // Path for a whole, nonzero x step and a y step of zero. Both weights stay the same along the
    // span, so plain integer column ranges decide which groups to skip, to run, or to pass to
    // edge().
    void row_path(const axis& tx, const axis& ty) {
        const int64_t dx = static_cast<int64_t>(a.step[0]), w = W();
        const int ex = tx.n;
        uint64_t g = 0;
        // Left tap column of lane 0 of group n, in int64 so that it does not wrap. lo and hi are
        // the least and greatest columns the group touches. In the road case tx.i0 = -6 and ex =
        // 1: group 1 covers -2 to 2 and is an edge group, group 2 covers 2 to 6 and starts the
        // run.
        const auto base = [&](uint64_t n) { return dx * (int64_t{a.start} + 4 * static_cast<int64_t>(n)) + tx.i0; };
        const auto lo = [&](uint64_t n) { return dx > 0 ? base(n) : base(n) + 3 * dx; };
        const auto hi = [&](uint64_t n) { return dx > 0 ? base(n) + 3 * dx + ex : base(n) + ex; };
        const auto run = [&](uint64_t n) {
            int64_t col[4], row[4];
            for (int k = 0; k < 4; ++k) {
                col[k] = base(n) + k * dx;
                row[k] = ty.i0;
            }
            run_group(n, col, row, tx, ty);
        };
        if (dx > 0) {
            for (; g < groups && hi(g) < 0; ++g) {
            }
            // One edge group is enough. Here hi(g) >= 0, and the next group's first column is
            // hi(g) + dx - ex, which is no less because dx >= 1 and ex <= 1.
            if (w > 0 && g < groups && base(g) < 0) edge(g++);
            for (; g < groups && hi(g) < w; ++g) run(g);
            // The run stopped because hi(g) >= w, so by the same sum the next group starts at or
            // past w. The groups after this one stay zero.
            if (w > 0 && g < groups && base(g) < w) edge(g++);
        } else {
            for (; g < groups && lo(g) >= w; ++g) {
            }
            if (w > 0 && g < groups && hi(g) >= w) edge(g++);
            for (; g < groups && lo(g) >= 0; ++g) run(g);
            if (w > 0 && g < groups && hi(g) >= 0) edge(g++);
        }
    }

    // Path for whole steps with a nonzero y step; the x step may be zero. front is a group's
    // foremost tap in the direction of travel and back its rearmost, so the tests below hold for
    // all directions without separate branches.
    void diagonal(const axis& tx, const axis& ty) {
        const int64_t dx = static_cast<int64_t>(a.step[0]), dy = static_cast<int64_t>(a.step[1]);
        // Tap column and row of the span's first sample, as whole numbers. This works because
        // whole steps move the taps by whole pixels and leave the weights as they are at the
        // origin.
        const int64_t X0 = tx.i0 + dx * a.start, Y0 = ty.i0 + dy * a.start;
        struct ax {
            int64_t d, n, s;
            int64_t front(int64_t c0) const { return d >= 0 ? c0 + 3 * d + n : c0 + 3 * d; }
            int64_t back(int64_t c0) const { return d >= 0 ? c0 : c0 + n; }
            bool before(int64_t i) const { return d >= 0 ? i < 0 : i >= s; }
            bool past(int64_t i) const { return d >= 0 ? i >= s : i < 0; }
        } x{dx, tx.n, W()}, y{dy, ty.n, H()};
        const auto X = [&](uint64_t g) { return X0 + 4 * dx * static_cast<int64_t>(g); };
        const auto Y = [&](uint64_t g) { return Y0 + 4 * dy * static_cast<int64_t>(g); };
        uint64_t g = 0;
        // Skips groups that have not reached the image's rows, and the next loop those that have
        // not reached its columns. In diagonal case 0 Y0 is -12 with a y weight: group 1 still
        // ends at row -4, while group 2 reaches row 0 and is the first one kept.
        for (; g < groups && y.before(y.front(Y(g))); ++g) {
        }
        for (; g < groups && x.before(x.front(X(g))); ++g) {
        }
        if (W() > 0) {
            // cases 1 and 3 test once
            for (bool first = true;
                 g < groups && (dx >= 0 || first) && (x.before(x.back(X(g))) || y.before(y.back(Y(g)))); first = false)
                edge(g++);
        }
        // Ends at the first group whose front passes an edge on either axis. In diagonal case 0
        // that is group 4, whose columns run from 6 to 10 in an image 8 wide.
        for (; g < groups && !x.past(x.front(X(g))) && !y.past(y.front(Y(g))); ++g) {
            int64_t col[4], row[4];
            for (int k = 0; k < 4; ++k) {
                col[k] = X(g) + k * dx;
                row[k] = Y(g) + k * dy;
            }
            run_group(g, col, row, tx, ty);
        }
        if (W() > 0) {
            // With dx >= 0 this goes on until the back has passed on both axes. A vertical line
            // never passes in x once its left tap is a column of the image, so its remaining
            // groups all take the four-wide read.
            for (bool first = true; g < groups && (dx >= 0 || first) && !(x.past(x.back(X(g))) && y.past(y.back(Y(g))));
                 first = false)
                edge(g++);
        }
    }

    // Chooses the path by the span's first and last positions, then by its steps and origin. A
    // count of 0 makes last equal to start - 1, but then there are no groups and nothing is
    // written.
    void compute() {
        const int32_t last = wrap(int64_t{a.start} + static_cast<uint32_t>(a.count) - 1);
        const float fs = static_cast<float>(a.start), fl = static_cast<float>(last);
        for (int k = 0; k < 4; ++k) {
            const float p0 = a.origin[k] + a.step[k] * fs, p1 = a.origin[k] + a.step[k] * fl;
            const bool nan = std::isnan(p0) || std::isnan(p1);
            // If either end is NaN the last position decides alone, and if that is NaN both
            // comparisons fail and the span is not treated as outside.
            const float mx = nan ? p1 : std::max(p0, p1), mn = nan ? p1 : std::min(p0, p1);
            // Returning leaves zeros in the lanes past count too. Origin -1.5, step 1 and count 2
            // end at exactly -0.5, so the group is zero although lanes 2 and 3 would lie at 0.5
            // and 1.5.
            if (mx <= -0.5f || d.size[k] <= mn - 0.5f) return;
        }
        // The limit on the origin's fraction shrinks as the last index grows. At 2^22 it is 0.5,
        // so a fraction of 0.25 passes and 0.75 does not; from 2^23 on nothing passes.
        const float bound = 1.0f - std::fabs(fl * 0x1p-23f);
        bool pass[2];
        for (int k = 0; k < 2; ++k) {
            const float s = a.step[k], v = a.origin[k] - 0.5f;
            // The range test keeps the later casts of the step to an integer defined, and the
            // finite test rejects NaN and infinity.
            const bool integral = std::isfinite(s) && s >= -2147483648.0f && s < 2147483648.0f && std::floor(s) == s;
            pass[k] = integral && v - std::floor(v) < bound;
        }
        const axis tx = taps(a.origin[0]), ty = taps(a.origin[1]);
        if (!pass[1]) return general();
        if (!pass[0]) {
            // Needs all tap rows inside, since fixed_row() reads pixels without testing rows. A y
            // step of -0.0 compares equal to zero and qualifies.
            if (a.step[1] == 0.0f && ty.i0 >= 0 && ty.i0 + ty.n <= d.max_index[1]) return fixed_row(ty);
            return general();
        }
        if (a.step[1] != 0.0f) return diagonal(tx, ty);
        if (a.step[0] != 0.0f) return row_path(tx, ty);
        // Both steps are zero, so one read at the origin gives the colour of all samples.
        const tavn_float4 q = tavn_host::as<tavn_read_ff_fn>(check::transposed(l)[TAVN_T_READ_2D_FF + 17])(
            &d, tavn_float4{a.origin[0], a.origin[1], a.origin[2], a.origin[3]});
        for (auto& v : c) v = check::to_color(q);
    }
};

// Both layouts against the model in each rounding mode, bit for bit.
::testing::AssertionResult model_holds_in_every_mode(check::level l, const image_desc& d, const ref::span_args& a) {
    // The mode is set before the model is built, because the model and the library calls must
    // round alike. It is put back before any comparison, so neither the message text nor the early
    // return runs in or leaves behind another mode.
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        model m(d, l, a);
        m.compute();
        const std::vector<ref::color> got[2] = {span_border::run(l, false, d, a), span_border::run(l, true, d, a)};
        std::fesetround(FE_TONEAREST);
        for (bool t : {false, true})
            for (size_t e = 0; e < m.c.size(); ++e)
                if (!check::same_bits(got[t][e], m.c[e]))
                    return ::testing::AssertionFailure()
                           << "mode " << mode << " " << tavn_host::level_name(l)
                           << (t ? " transposed " : " interleaved ") << span_border::show(a) << ": sample " << e
                           << " got " << check::show(got[t][e]) << " want " << check::show(m.c[e]);
    }
    return ::testing::AssertionSuccess();
}

TEST_P(SpanBorderHandCases, RandomSpansAgainstAModelOfThePaths) {
    const check::level l = GetParam();
    std::mt19937 rng(20261227);
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // 15 x steps, and 13 y steps below; the draws that pick from them use these lengths and must
    // change with them. Zero is repeated among the y steps so that the row and fixed-row paths
    // come up often.
    const float sxs[] = {0, -0.0f, 1, -1, 2, -2, 3, -3, 5, -4, 0.5f, -0.75f, 0.25f, 1.5f, 0.3f};
    const float sys[] = {0, 0, 0, 0, 0, -0.0f, 1, -1, 2, -2, 0.5f, -0.25f, 3};
    for (int it = 0; it < 1500; ++it) {
        const int w = 1 + below(13), h = 1 + below(7);
        tavn_host::image img(w, h, 1, it % 2 ? guard::after : guard::before, static_cast<size_t>(w + 2) * 4);
        // Pixel values follow the iteration number. Two thirds of the images hold eighths plus
        // 1/16, which cannot be zero; one sixth holds small halves that often cancel; one sixth is
        // all zero, where signs of zero show.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w + (j + 1 < h ? 2 : 0); ++i)
                img.at(0, j)[i] = i >= w   ? check::nan_
                                  : it % 3 ? static_cast<float>(below(1601) - 800) / 8.0f + 0.0625f
                                  : it % 6 ? static_cast<float>(below(9) - 4) * 0.5f  // zeros and cancellations
                                           : 0.0f;
        const image_desc d = img.desc_2d();
        // Multiples of 1/8 from -6 to w + 5.875, and for y from -4 to h + 3.875, so spans start on
        // either side of the image as well as inside it.
        const float ox = static_cast<float>(below(8 * (w + 12)) - 48) / 8.0f;
        const float oy = static_cast<float>(below(8 * (h + 8)) - 32) / 8.0f;
        const ref::span_args a =
            span_border::span(below(41) - 20, static_cast<uint64_t>(below(41)), ox, oy, sxs[below(15)], sys[below(13)]);
        // Stops at the first mismatch, so a broken path does not report up to 1500 spans.
        ASSERT_TRUE(model_holds_in_every_mode(l, d, a)) << " on " << w << " x " << h;
    }
}

// Zero pixels and blends that cancel, where the sign of a zero depends on
// the rounding mode: rows outside the image on both sides, the diagonal and
// general blends, the fixed rows and the one colour.
TEST_P(SpanBorderHandCases, ZeroSignsInEveryMode) {
    const check::level l = GetParam();
    tavn_host::image img(8, 4, 1, guard::after);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) img.set(i, j, 0, (i + j) % 3 ? 0.5f * static_cast<float>(i - j) : 0.0f);
    const image_desc d = img.desc_2d();
    // At oy = 3.75 the taps are row 3 and the border row 4. A zero pixel then gives 0 + 0.25 * (0
    // - 0), which is -0.0 when rounding down and +0.0 in the other modes.
    const ref::span_args spans[] = {
        span_border::span(-2, 12, 2.5f, 0.25f, 1, 0),       span_border::span(-2, 12, 2.75f, 0.25f, 1, 0),
        span_border::span(0, 12, 9.5f, 0.25f, -1, 0),       span_border::span(-2, 12, 2.5f, 3.75f, 1, 0),
        span_border::span(0, 12, 9.25f, 3.75f, -1, 0),      span_border::span(-1, 12, 1.5f, 2.0f, 2, 0),
        span_border::span(0, 16, -2.5f, -1.0f, 1, 1),       span_border::span(0, 16, 9.75f, 5.25f, -1, -1),
        span_border::span(0, 12, -1.25f, 0.0f, 0.5f, 0.5f), span_border::span(0, 12, -1.0f, 1.75f, 0.5f, 0),
        span_border::span(0, 4, 0.5f, 0.0f, 0, 0),          span_border::span(0, 4, 1.75f, 1.25f, 0, 0),
    };
    for (const ref::span_args& a : spans) EXPECT_TRUE(model_holds_in_every_mode(l, d, a));
}

}  // namespace
