// Span reads at worked cases, the expected columns worked out by hand: the
// frame's groups and sample indices (in every rounding mode where the
// conversions and sums follow it), the generic loop's positions, and the
// nearest clamp-to-border span's row path, per-group path and the runs it
// must cut short. Every case on every level, both layouts, images against a
// guard page on either side, outputs plain and fenced, and every lane
// against the plain scalar span reference too. Then the reference's own
// row-path test, and seeded random spans against the reference. Then the
// frame of every sampler on a table of spans: group counts and their wrap,
// sample indices, positions, whole groups, output alignment and the bytes
// around the outputs, against the four-wide read and the reference, the
// layouts and the levels against each other.
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "levels.h"
#include "samplers.h"
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

constexpr int B = -1;    // border_color
constexpr int ANY = -2;  // a lane the case leaves open (the reference fixes it)
constexpr int XY = -1;   // entries name column and row

enum layouts { both, interleaved_only, transposed_only };

struct span_case {
    const char* name;
    int bits;
    int w, h;
    float ox, oy, dx, dy;
    int32_t start;
    uintptr_t count;
    int row;                // the row of the columns; XY: each entry is x + 1000 * y
    std::vector<int> cols;  // every sample of every group: a pixel, B or ANY
    int mode = FE_TONEAREST;
    layouts only = both;
    bool tail_open = false;  // the groups past those listed are left open
};

const float far = 1023.99994f;  // 1024 - 2^-14: its sums with 1 and 2 round up

// clang-format off
const span_case cases[] = {
    // frame and generic loop: nearest clamp_none and clamp_edge read the
    // column trunc(x) of a position inside the image
    {"count 1: one whole group", 0, 8, 2, 2.0f, 1.5f, 1, 0, 0, 1, 1, {2, 3, 4, 5}},
    {"count 3: one whole group", 2, 8, 2, 2.0f, 1.5f, 1, 0, 0, 3, 1, {2, 3, 4, 5}},
    {"count 4", 0, 8, 2, 2.0f, 1.5f, 1, 0, 0, 4, 1, {2, 3, 4, 5}},
    {"count 5: two groups", 0, 8, 2, 0.0f, 0.5f, 1, 0, 0, 5, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"start -3", 0, 8, 2, 3.0f, 1.0f, 1, 0, -3, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"start -3, edge", 2, 8, 2, 3.0f, 1.0f, 1, 0, -3, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"zero step: every sample at the origin", 0, 8, 2, 5.5f, 1.25f, 0, 0, 7, 6, 1, {5, 5, 5, 5, 5, 5, 5, 5}},
    {"zero step, edge", 2, 8, 2, 5.5f, 1.25f, 0, 0, -7, 6, 1, {5, 5, 5, 5, 5, 5, 5, 5}},
    {"a half step", 0, 8, 2, 0.25f, 0.0f, 0.5f, 0, 0, 8, 0, {0, 0, 1, 1, 2, 2, 3, 3}},
    {"backwards", 2, 8, 2, 7.5f, 1.0f, -1, 0, 0, 8, 1, {7, 6, 5, 4, 3, 2, 1, 0}},
    {"along y", 0, 2, 8, 1.5f, 0.0f, 0, 1, 0, 4, XY, {1, 1001, 2001, 3001}},
    {"diagonal", 2, 8, 8, 0.5f, 0.5f, 1, 1, 1, 4, XY, {1001, 2002, 3003, 4004}},
    // float(2^24 + 1) and float(2^24 + 3) round to the even neighbour
    {"start 2^24", 0, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777216, 8, 0, {0, 0, 2, 4, 4, 4, 6, 8}},
    {"start 2^24 + 1", 0, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {0, 2, 4, 4}},
    {"start 2^24 + 1, upward", 0, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {2, 2, 4, 4}, FE_UPWARD},
    {"start 2^24 + 1, downward", 0, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {0, 2, 2, 4}, FE_DOWNWARD},
    {"start 2^24 + 1, toward zero", 2, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {0, 2, 2, 4}, FE_TOWARDZERO},
    // 4 - 2^-26 * t rounds to 4.0 to nearest, below 4 downward
    {"origin less a tiny step", 0, 8, 1, 4.0f, 0.5f, -0x1p-26f, 0, 0, 4, 0, {4, 4, 4, 4}},
    {"origin less a tiny step, upward", 2, 8, 1, 4.0f, 0.5f, -0x1p-26f, 0, 0, 4, 0, {4, 4, 4, 4}, FE_UPWARD},
    {"origin less a tiny step, downward", 0, 8, 1, 4.0f, 0.5f, -0x1p-26f, 0, 0, 4, 0, {4, 3, 3, 3}, FE_DOWNWARD},
    {"origin less a tiny step, toward zero", 2, 8, 1, 4.0f, 0.5f, -0x1p-26f, 0, 0, 4, 0, {4, 3, 3, 3}, FE_TOWARDZERO},
    {"per group, origin less a tiny step, downward", 1, 8, 1, 4.0f, 0.5f, -0x1p-26f, 0, 0, 4, 0, {4, 3, 3, 3},
     FE_DOWNWARD},
    // the normalized generic members scale by the size
    {"normalized nearest", 8, 8, 2, 0.0625f, 0.75f, 0.125f, 0, 0, 4, 1, {0, 1, 2, 3}},
    {"normalized repeat", 11, 8, 2, 0.0625f, 0.75f, 0.125f, 0, 6, 4, 1, {6, 7, 0, 1}},
    {"normalized mirrored repeat", 12, 8, 2, 0.0625f, 0.75f, 0.125f, 0, 6, 4, 1, {6, 7, 7, 6}},
    {"normalized edge", 10, 8, 2, 0.0625f, 0.75f, 0.125f, 0, 6, 4, 1, {6, 7, 7, 7}},

    // nearest clamp-to-border, unnormalized: the row path
    {"run of two groups, then border", 1, 8, 4, 0.0f, 2.5f, 1, 0, 0, 10, 2,
     {0, 1, 2, 3, 4, 5, 6, 7, B, B, B, B}},
    {"edge group, run, edge group", 1, 6, 3, -2.5f, 1.0f, 1, 0, 0, 12, 1,
     {B, B, B, 0, 1, 2, 3, 4, 5, B, B, B}},
    {"row above", 1, 6, 3, -2.5f, -0.5f, 1, 0, 0, 12, 0, {B, B, B, B, B, B, B, B, B, B, B, B}},
    {"row at H", 1, 6, 3, -2.5f, 3.0f, 1, 0, 0, 12, 0, {B, B, B, B, B, B, B, B, B, B, B, B}},
    {"row NaN", 1, 6, 3, 0.0f, check::nan_, 1, 0, 0, 5, 0, {B, B, B, B, B, B, B, B}},
    {"row NaN, edge groups", 1, 6, 3, -2.5f, check::nan_, 1, 0, 0, 12, 0,
     {B, B, B, B, ANY, ANY, ANY, ANY, B, B, B, B}},
    {"row outside, count 0", 1, 6, 3, -2.5f, -0.5f, 1, 0, 0, 0, 0, {}},
    {"row -0.0", 1, 6, 3, 1.0f, -0.0f, 1, 0, 0, 4, 0, {1, 2, 3, 4}},
    {"origin -0.0", 1, 6, 3, -0.0f, 2.0f, 1, 0, 0, 4, 2, {0, 1, 2, 3}},
    {"negative zero y step", 1, 8, 2, 1.0f, 1.5f, 1, -0.0f, 0, 4, 1, {1, 2, 3, 4}},
    {"leading border groups", 1, 8, 1, -9.0f, 0.0f, 1, 0, 0, 20, 0,
     {B, B, B, B, B, B, B, B, B, 0, 1, 2, 3, 4, 5, 6, 7, B, B, B}},
    {"-0.5 is outside", 1, 8, 1, -0.5f, 0.0f, 1, 0, 0, 4, 0, {B, 0, 1, 2}},
    {"fraction too close to 1: per group", 1, 8, 2, 0.99999994f, 0.5f, 1, 0, 0, 3, 0, {0, 2, 3, 4}},
    // count 2: the bound is 1 - 2^-23, and the test is strict
    {"fraction equal to the bound: per group", 1, 8, 2, 1.0f - 0x1p-23f, 0.5f, 1, 0, 0, 2, 0, {0, 1, 3, 4}},
    {"fraction just below the bound: row", 1, 8, 2, 3.0f - 0x1p-22f, 0.5f, 1, 0, 0, 2, 0, {2, 3, 4, 5}},
    {"the origin's whole-number run", 1, 1031, 1, far, 0.5f, 1, 0, 0, 2, 0, {1023, 1024, 1025, 1026}},
    {"the run up to the bound", 1, 1040, 1, far, 0.5f, 1, 0, 0, 512, 0,
     {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, ANY, ANY, ANY, ANY, 1035, 1036, 1037, 1038, B, B, B, B},
     FE_TONEAREST, both, true},
    // the run's own test sees the positions: lane 3 of group 1 rounds up to
    // the width and the run ends in an edge group
    {"run ended by a rounded position", 1, 1031, 1, far, 0.5f, 1, 0, 0, 512, 0,
     {1023, 1024, 1025, 1026, 1028, 1029, 1030, B, B, B, B, B}, FE_TONEAREST, both, true},
    {"one past the bound: per group", 1, 1040, 1, far, 0.5f, 1, 0, 0, 513, 0,
     {1023, 1025, 1026, 1027, 1028, 1029, 1030, 1031}, FE_TONEAREST, both, true},
    {"a y step of 1e-30: per group", 1, 1031, 1, far, 0.5f, 1, 1e-30f, 0, 2, 0, {1023, 1025, 1026, 1027}},
    {"an x step of 1.0000001: per group", 1, 1031, 1, far, 0.5f, 1.0000001f, 0, 0, 2, 0, {1023, 1025, 1026, 1027}},
    {"an x step of 1.0000001 inside: per group", 1, 16, 2, 2.5f, 1.5f, 1.0000001f, 0, 0, 8, 1,
     {2, 3, 4, 5, 6, 7, 8, 9}},
    {"negative start", 1, 8, 2, 1.0f, 1.5f, 1, 0, -3, 8, 1, {B, B, 0, 1, 2, 3, 4, 5}},
    {"image narrower than a group", 1, 3, 2, 0.0f, 1.5f, 1, 0, 0, 8, 1, {0, 1, 2, B, B, B, B, B}},
    {"one pixel", 1, 1, 1, -1.0f, 0.0f, 1, 0, 0, 8, 0, {B, 0, B, B, B, B, B, B}},
    {"run ends exactly at the last column", 1, 8, 1, 0.25f, 0.75f, 1, 0, 4, 8, 0, {4, 5, 6, 7, B, B, B, B}},
    {"backwards along the row: per group", 1, 8, 1, 7.5f, 0.0f, -1, 0, 0, 12, 0, {7, 6, 5, 4, 3, 2, 1, 0, B, B, B, B}},
    // ox + 8 rounds to 1032 (a tie, to even): the run of two groups ends at
    // the row's end and group 2 lies at or past W, in the interleaved
    // positions and in the transposed x + 4 * 2 alike
    {"the run up to the row's end", 1, 1032, 1, far, 0.5f, 1, 0, 0, 12, 0,
     {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, B, B, B, B}},
    // sample indices rounded in the current mode: the row path copies the
    // row from the first lane's column on
    {"row from 2^24 + 1", 1, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {0, 1, 2, 3}},
    {"row from 2^24 + 1, upward", 1, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {2, 3, 4, 5}, FE_UPWARD},
    {"row from 2^24 + 1, downward", 1, 16, 1, -16777216.0f, 0.5f, 1, 0, 16777217, 4, 0, {0, 1, 2, 3}, FE_DOWNWARD},
    // once the indices stop advancing the positions stay at x = 8 while a
    // run's pixels would walk on past the row
    {"stalled sample index", 1, 9, 1, -67108856.0f, 0.5f, 1, 0, 67108865, 16, 0,
     {8, 8, 8, 8, B, B, B, B, B, B, B, B, B, B, B, B}},
    // the int32 sum wraps in the first group: lanes 0 and 1 at x = 2^32,
    // lanes 2 and 3 at x = 0, in every group; no run may start at lane 0's
    // column
    {"wrapped start, lane 0 far right", 1, 9, 1, 2147483648.0f, 0.5f, 1, 0, INT32_MAX - 1, 16, 0,
     {B, B, 0, 0, B, B, B, B, B, B, B, B, B, B, B, B}},
    // from x = -2^31 the sum wraps within the first group: two lanes at
    // x = 0, two far below; the layouts part from group 1 on
    {"wrapped start, lane 0 far left", 1, 9, 1, -2147483648.0f, 0.5f, 1, 0, INT32_MAX - 1, 16, 0,
     {0, 0, B, B, 0, 0, B, B, B, B, B, B, B, B, B, B}, FE_TONEAREST, interleaved_only},
    {"wrapped start, lane 0 far left", 1, 9, 1, -2147483648.0f, 0.5f, 1, 0, INT32_MAX - 1, 16, 0,
     {0, 0, B, B, 4, 4, B, B, B, B, B, B, B, B, B, B}, FE_TONEAREST, transposed_only},

    // nearest clamp-to-border, per-group path
    {"diagonal across the corner", 1, 4, 4, -1.5f, -1.5f, 1, 1, 0, 8, XY, {B, B, 0, 1001, 2002, 3003, B, B}},
    {"unit step with a y step", 1, 8, 2, 0.0f, 0.5f, 1, 0.25f, 0, 8, XY, {0, 1, 1002, 1003, 1004, 1005, B, B}},
    {"x step 2", 1, 8, 2, 1.0f, 1.0f, 2, 0, -1, 8, 1, {B, 1, 3, 5, 7, B, B, B}},
    {"normalized, unit step: per group", 9, 8, 2, 0.25f, 0.5f, 1, 0, 0, 8, 1, {2, B, B, B, B, B, B, B}},
    {"normalized along the row", 9, 8, 2, 0.0f, 0.75f, 0.125f, 0, -2, 12, 1,
     {B, B, 0, 1, 2, 3, 4, 5, 6, 7, B, B}},
    {"normalized, row at 1.0", 9, 8, 2, 0.0f, 1.0f, 0.125f, 0, 0, 8, 0, {B, B, B, B, B, B, B, B}},
    {"normalized -0.0", 9, 8, 2, -0.0f, -0.0f, 0.125f, -0.0f, 0, 4, 0, {0, 1, 2, 3}},
};
// clang-format on

// check::fill_distinct's pixel (x, y) holds 1 + x + 1000 * y.
ref::color expected_color(int x, int y) {
    if (x < 0) return ref::color{{0, 0, 0, 0}};
    return ref::color{{1.0f + static_cast<float>(x) + 1000.0f * static_cast<float>(y), 0, 0, 1.0f}};
}

const char* mode_name(int mode) {
    switch (mode) {
        case FE_UPWARD:
            return "upward";
        case FE_DOWNWARD:
            return "downward";
        case FE_TOWARDZERO:
            return "toward zero";
        default:
            return "to nearest";
    }
}

// One span read under `mode`, its groups compared with `want` bit for bit.
::testing::AssertionResult run_case(level l, bool transposed, int bits, const image_desc& d, const args& a,
                                    const std::vector<ref::colors4>& want, int mode, span_check::layout_options layout,
                                    bool r_and_a_only = false) {
    const uintptr_t n = span_check::group_count(a.count);
    span_check::outputs out(transposed, n, layout);
    std::fesetround(mode);
    const int32_t r = span_check::call(l, transposed, bits, d, a, out);
    std::fesetround(FE_TONEAREST);
    const std::string where = std::string(tavn_host::level_name(l)) + (transposed ? " transposed" : " interleaved") +
                              " bits " + std::to_string(bits) + ", " + mode_name(mode) + "\n  " + span_check::show(a);
    if (r != 0) return ::testing::AssertionFailure() << where << "\n  returned " << r;
    if (auto c = out.canaries_intact(); !c) return ::testing::AssertionFailure() << where << "\n  " << c.message();
    if (want.size() != n) return ::testing::AssertionFailure() << where << "\n  the case lists the wrong group count";
    for (uintptr_t g = 0; g < n; ++g) {
        const ref::colors4 got = out.group(g);
        for (int k = 0; k < 4; ++k)
            if (!want[g].free[k] &&
                !(r_and_a_only ? check::bits_of(got.c[k].v[0]) == check::bits_of(want[g].c[k].v[0]) &&
                                     check::bits_of(got.c[k].v[3]) == check::bits_of(want[g].c[k].v[3])
                               : check::same_bits(got.c[k], want[g].c[k])))
                return ::testing::AssertionFailure() << where << "\n  group " << g << " lane " << k << ": got "
                                                     << check::show(got.c[k]) << ", want " << check::show(want[g].c[k]);
    }
    return ::testing::AssertionSuccess();
}

class SpanCases : public check::by_level {};
TAVN_LEVEL_SUITE(SpanCases);

TEST_P(SpanCases, WorkedCases) {
    const level l = GetParam();
    for (const span_case& c : cases) {
        args a;
        a.start = c.start;
        a.count = c.count;
        a.origin[0] = c.ox;
        a.origin[1] = c.oy;
        a.step[0] = c.dx;
        a.step[1] = c.dy;
        std::vector<ref::colors4> pinned(c.tail_open ? span_check::group_count(c.count) : c.cols.size() / 4);
        for (ref::colors4& g : pinned)
            for (bool& f : g.free) f = c.tail_open;
        for (size_t e = 0; e < c.cols.size(); ++e) {
            const int col = c.cols[e];
            pinned[e / 4].free[e % 4] = col == ANY;
            pinned[e / 4].c[e % 4] =
                c.row == XY && col >= 0 ? expected_color(col % 1000, col / 1000) : expected_color(col, c.row);
        }
        for (tavn_host::guard side : {tavn_host::guard::after, tavn_host::guard::before}) {
            tavn_host::image img(c.w, c.h, 1, side);
            check::fill_distinct(img);
            const image_desc d = img.desc_2d();
            for (bool transposed : {false, true}) {
                if ((c.only == interleaved_only && transposed) || (c.only == transposed_only && !transposed)) continue;
                // the scalar span reference agrees with the worked columns
                // and fixes the lanes the case leaves open
                std::fesetround(c.mode);
                const std::vector<ref::colors4> r = ref::read_span(d, c.bits, transposed, span_check::request_of(a));
                std::fesetround(FE_TONEAREST);
                ASSERT_EQ(r.size(), pinned.size()) << c.name;
                std::vector<ref::colors4> want = pinned;
                for (size_t g = 0; g < r.size(); ++g)
                    for (int k = 0; k < 4; ++k) {
                        if (pinned[g].free[k]) {
                            want[g].c[k] = r[g].c[k];
                            want[g].free[k] = false;
                            continue;
                        }
                        EXPECT_TRUE(check::same_bits(r[g].c[k], pinned[g].c[k]))
                            << c.name << (transposed ? " transposed" : " interleaved") << ": reference group " << g
                            << " lane " << k << " " << check::show(r[g].c[k]);
                    }
                for (bool fenced : {false, true}) {
                    span_check::layout_options o;
                    o.fenced = fenced;
                    o.not32 = fenced;
                    EXPECT_TRUE(run_case(l, transposed, c.bits, d, a, want, c.mode, o)) << c.name;
                }
            }
        }
    }
}

// No group, nothing read: count 0 and the counts whose count + 3 wraps, with
// data on an inaccessible page, for every span sampler and origins that
// would take every path.
TEST_P(SpanCases, NoGroupReadsAndWritesNothing) {
    const level l = GetParam();
    tavn_host::guarded_bytes page(16, tavn_host::guard::after);
    void* none = static_cast<char*>(page.data()) + 16;
    const image_desc d = tavn_host::make_desc(none, 8, 4, 1, 32, 0);
    const uintptr_t top = ~uintptr_t(0);
    const float origins[][2] = {{0.0f, 1.0f}, {-2.5f, 1.0f}, {0.0f, -0.5f}, {0.5f, 0.5f}};
    for (uintptr_t count : {uintptr_t(0), top, top - 1, top - 2})
        for (const auto& o : origins)
            for (int bits : samplers::all)
                for (bool transposed : {false, true}) {
                    args a;
                    a.start = -1;
                    a.count = count;
                    a.origin[0] = o[0];
                    a.origin[1] = o[1];
                    a.step[0] = 1.0f;
                    EXPECT_TRUE(run_case(l, transposed, bits, d, a, {}, FE_TONEAREST, {}));
                }
}

// The generic linear members at worked samples: pixels 1, 2, 4, 8 along row
// 0 of a one-row image, x = 1.0 + 0.5 * t (u = 0.5 + 0.5 * t), y on the row
// centre so that its weight is 0 and one row is read.
TEST_P(SpanCases, GenericLinearSamples) {
    const level l = GetParam();
    struct linear_case {
        int bits;
        float ox, dx, oy;
        float r[8];
        float a[8];
    } linear_cases[] = {
        {16, 1.0f, 0.5f, 0.5f, {1.5f, 2, 3, 4, 6, 8, 8, 8}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {24, 0.25f, 0.125f, 0.5f, {1.5f, 2, 3, 4, 6, 8, 8, 8}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {26, 0.25f, 0.125f, 0.5f, {1.5f, 2, 3, 4, 6, 8, 8, 8}, {1, 1, 1, 1, 1, 1, 1, 1}},
        // past the last centre the second tap is outside: half of pixel 3
        // and half of border_color, then border_color
        {25, 0.25f, 0.125f, 0.5f, {1.5f, 2, 3, 4, 6, 8, 4, 0}, {1, 1, 1, 1, 1, 1, 0.5f, 0}},
        // repeat wraps the second tap of the last centre to pixel 0
        {27, 0.25f, 0.125f, 0.5f, {1.5f, 2, 3, 4, 6, 8, 4.5f, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    tavn_host::image img(4, 1, 1, tavn_host::guard::after);
    const float px[4] = {1, 2, 4, 8};
    for (int x = 0; x < 4; ++x) img.set(x, 0, 0, px[x]);
    const image_desc d = img.desc_2d();
    for (const linear_case& c : linear_cases) {
        args a;
        a.count = 8;
        a.origin[0] = c.ox;
        a.origin[1] = c.oy;
        a.step[0] = c.dx;
        std::vector<ref::colors4> want(2);
        for (int e = 0; e < 8; ++e) want[e / 4].c[e % 4] = ref::color{{c.r[e], 0, 0, c.a[e]}};
        // clamp_none keeps every tap inside only up to x = 3.5
        if (c.bits == 16 || c.bits == 24) {
            a.count = 4;
            want.resize(1);
        }
        for (bool transposed : {false, true})
            EXPECT_TRUE(run_case(l, transposed, c.bits, d, a, want, FE_TONEAREST, {})) << "bits " << c.bits;
    }
}

// Seeded random spans in every rounding mode, against the plain scalar span
// reference computed in the same mode: sample indices near 0 and across
// 2^24, unit-row steps and others, every sampler that keeps its positions
// inside the image.
TEST_P(SpanCases, RandomSpansInEveryRoundingMode) {
    const level l = GetParam();
    std::mt19937 rng(20261227);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 400; ++trial) {
        const int w = pick(1, 40), h = pick(1, 4);
        tavn_host::image img(w, h, 1, trial & 2 ? tavn_host::guard::before : tavn_host::guard::after);
        read4::fill(img, rng, false);
        const image_desc d = img.desc_2d();
        // half of them the row path's sampler
        const int bits =
            trial % 2 ? 1 : samplers::span_generic_bounded[(trial / 2) % std::size(samplers::span_generic_bounded)];
        const bool norm = bits & 8;
        args a;
        a.start = trial % 3 == 0 ? 16777216 - pick(-20, 60) : pick(-50, 50);
        a.count = static_cast<uintptr_t>(pick(0, 48));
        const float shift = static_cast<float>(a.start);
        float ox = pick(-8 * 16, (w + 8) * 16) / 16.0f - (trial % 4 ? shift : 0.0f);
        float oy = pick(-16, (h + 1) * 16) / 16.0f;
        float dx = trial % 5 == 0 ? pick(-48, 48) / 16.0f : 1.0f;
        float dy = trial % 7 == 0 ? pick(-4, 4) / 32.0f : 0.0f;
        if (trial % 11 == 0) ox += 0x1p-20f;  // positions that round
        if (norm) {
            ox /= static_cast<float>(w);
            oy /= static_cast<float>(h);
            dx /= static_cast<float>(w);
            dy /= static_cast<float>(h);
        }
        a.origin[0] = ox;
        a.origin[1] = oy;
        a.step[0] = dx;
        a.step[1] = dy;
        for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
            for (bool transposed : {false, true}) {
                std::fesetround(mode);
                const std::vector<ref::colors4> want = ref::read_span(d, bits, transposed, span_check::request_of(a));
                std::fesetround(FE_TONEAREST);
                // G and B of the linear reads are 0 as constants, where a
                // blend of zeros rounding downward would give -0.0
                const bool r_and_a_only = (bits & 16) && mode != FE_TONEAREST;
                ASSERT_TRUE(run_case(l, transposed, bits, d, a, want, mode, {}, r_and_a_only)) << w << "x" << h;
            }
    }
}

// A span of 2^23 + 1 samples, too long for the table above and the scalar
// reference: the row path's bound is 0, so even a whole-number run goes
// group by group; the last group lies past the row.
TEST_P(SpanCases, BoundZeroFromTwoTo23Samples) {
    const level l = GetParam();
    tavn_host::image img(1040, 1);
    check::fill_distinct(img);
    const image_desc d = img.desc_2d();
    args a;
    a.count = 8388609;
    a.origin[0] = far;
    a.origin[1] = 0.5f;
    a.step[0] = 1.0f;
    const int first[4] = {1023, 1025, 1026, 1027};
    ref::colors4 g0{}, last{};
    for (int k = 0; k < 4; ++k) {
        g0.c[k] = expected_color(first[k], 0);
        last.c[k] = expected_color(B, 0);
    }
    const span_check::expect_fn want = [&](uintptr_t g, const read4::lanes&) {
        if (g == 0) return g0;
        if (g == 2097152) return last;
        ref::colors4 open{};
        for (bool& f : open.free) f = true;
        return open;
    };
    for (bool transposed : {false, true}) EXPECT_TRUE(span_check::check_span(l, transposed, 1, d, a, want));
}

// Which spans take the nearest clamp-to-border row path, by the
// reference's test.
TEST(SpanReference, RowPathTest) {
    tavn_host::image img(8, 2);
    const image_desc d = img.desc_2d();
    struct {
        float ox, dx, dy;
        uintptr_t count;
        bool row;
    } cases[] = {
        {0.5f, 1, 0, 1, true},         {0.99999994f, 1, 0, 1, true},  // count 1: the bound is 1.0
        {0.99999994f, 1, 0, 2, false}, {0.99999994f, 1, 0, 3, false},   {far, 1, 0, 512, true},
        {far, 1, 0, 513, false},       {0.0f, 1, 0, 8388608, true},     {0.0f, 1, 0, 8388609, false},
        {0.0f, 1, 0, 0, true},   // count - 1 is -1, taken as its magnitude
        {-3e9f, 1, 0, 4, true},  // a whole number
        {0.0f, 1, 1e-30f, 4, false},   {0.0f, 1.0000001f, 0, 4, false}, {0.0f, -1, 0, 4, false},
        {check::nan_, 1, 0, 4, false}, {check::inf, 1, 0, 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ref::takes_row_path(d, ref::span_request{0, c.count, c.ox, 0.5f, c.dx, c.dy}), c.row)
            << c.ox << " count " << c.count;
}

// Random unit-row spans and diagonal ones around the image under nearest
// clamp to border, against the reference and the four-wide read, where
// sample indices and positions are exact; NaN pixels in a third of the
// images.
TEST_P(SpanCases, RandomBorderSpansAroundTheImage) {
    const level l = GetParam();
    std::mt19937 rng(424242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 400; ++trial) {
        const int w = pick(1, 40), h = pick(1, 5);
        tavn_host::image img(w, h, 1, trial & 1 ? tavn_host::guard::before : tavn_host::guard::after);
        read4::fill(img, rng, trial % 3 == 0);
        const image_desc d = img.desc_2d();
        const int bits = trial % 4 == 3 ? 9 : 1;
        args a;
        a.start = pick(-100, 100);
        a.count = static_cast<uintptr_t>(pick(0, 70));
        float ox = pick(-20 * 64, (w + 20) * 64) / 64.0f - (trial % 4 == 0 ? 0.0f : static_cast<float>(a.start));
        float oy = pick(-64, (h + 1) * 64) / 64.0f;
        float dx = trial % 5 == 0 ? pick(-64, 64) / 32.0f : 1.0f, dy = trial % 7 == 0 ? pick(-8, 8) / 64.0f : 0.0f;
        if (bits == 9) {
            ox /= w;
            oy /= h;
            dx /= w;
            dy /= h;
        }
        a.origin[0] = ox;
        a.origin[1] = oy;
        a.step[0] = dx;
        a.step[1] = dy;
        ASSERT_TRUE(span_check::check_against_reference(l, bits, d, a)) << w << "x" << h;
        ASSERT_TRUE(span_check::check_against_read4(l, bits, d, a)) << w << "x" << h;
    }
}

// Unit-row border spans whose sample indices cross 2^24, 2^25 or 2^26 in
// either direction: the run first walks exact indices, then rounded or
// stalled ones. Against the reference.
TEST_P(SpanCases, RowSpansAcrossTwoTo24) {
    const level l = GetParam();
    std::mt19937 rng(2424);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 300; ++trial) {
        const int w = pick(1, 300);
        tavn_host::image img(w, 2, 1, trial & 1 ? tavn_host::guard::before : tavn_host::guard::after);
        read4::fill(img, rng, false);
        const image_desc d = img.desc_2d();
        args a;
        const int32_t edge = (16777216 << pick(0, 2)) - pick(-40, 1300);
        a.start = trial % 3 == 0 ? -edge - pick(0, 1300) : edge;
        a.count = static_cast<uintptr_t>(pick(1, 1400));
        a.origin[0] = static_cast<float>(-static_cast<int64_t>(a.start) + pick(-20, w + 20));
        a.origin[1] = 1.5f;
        a.step[0] = 1.0f;
        ASSERT_TRUE(span_check::check_against_reference(l, 1, d, a)) << w;
    }
}

// ---- the frame at positions of every sampler ----

constexpr float two24 = 16777216.0f;

class SpanFrame : public check::by_level {};
TAVN_LEVEL_SUITE(SpanFrame);

TEST(SpanFrameReference, SampleIndicesAsTheFrameFormsThem) {
    struct {
        int32_t start;
        uintptr_t groups;
        float want[4];
    } cases[] = {
        {0, 0, {0, 1, 2, 3}},
        {-3, 1, {1, 2, 3, 4}},
        // 2^24 + 1 and 2^24 + 3 go to their even neighbours
        {16777216, 0, {two24, two24, two24 + 2, two24 + 4}},
        {16777216, 1, {two24 + 4, two24 + 4, two24 + 6, two24 + 8}},
        // the int32 sum wraps before the conversion
        {INT32_MAX - 1, 0, {2147483648.0f, 2147483648.0f, -2147483648.0f, -2147483648.0f}},
        // from 2^26 on, adding 4.0 no longer moves an index
        {67108864, 5, {67108864.0f, 67108864.0f, 67108864.0f, 67108864.0f}},
    };
    for (const auto& c : cases) {
        span_check::sample_walk w(c.start);
        for (uintptr_t g = 0; g < c.groups; ++g) w.next();
        float t[4];
        ref::span_indices(c.start, c.groups, t);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(check::bits_of(w.t[k]), check::bits_of(c.want[k])) << c.start << " group " << c.groups;
            EXPECT_EQ(check::bits_of(t[k]), check::bits_of(c.want[k])) << c.start << " group " << c.groups;
        }
    }
}

TEST(SpanFrameReference, GroupCountWrapsInTheWidthOfCount) {
    EXPECT_EQ(span_check::group_count(0), 0u);
    EXPECT_EQ(span_check::group_count(1), 1u);
    EXPECT_EQ(span_check::group_count(4), 1u);
    EXPECT_EQ(span_check::group_count(5), 2u);
    EXPECT_EQ(span_check::group_count(UINTPTR_MAX), 0u);
    EXPECT_EQ(span_check::group_count(UINTPTR_MAX - 2), 0u);
    EXPECT_EQ(span_check::group_count(UINTPTR_MAX - 3), UINTPTR_MAX / 4);
}

// The frame cases, in pixels of a 16 x 8 image; the normalized samplers get
// the same positions divided by the sides (exact, as the sides are powers of
// two).
struct frame_case {
    const char* name;
    int32_t start;
    uintptr_t count;
    float ox, oy, dx, dy;
    bool not32 = false;
    bool fenced = false;
};

const frame_case frame_cases[] = {
    {"count 0", 0, 0, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count 1", 0, 1, 2.5f, 3.5f, 1.0f, 0.5f},
    {"count 2", 0, 2, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count 3", 0, 3, 2.5f, 3.5f, 0.5f, 0.25f},
    {"count 4", 0, 4, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count 5", 0, 5, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count 5, output 16 but not 32-byte aligned", 0, 5, 2.5f, 3.5f, 1.0f, 0.25f, true},
    {"count 9 ending at a guard page", 0, 9, 1.5f, 0.5f, 1.0f, 0.5f, false, true},
    {"count 3 ending at a guard page, not 32-byte aligned", 0, 3, 1.5f, 0.5f, 1.0f, 0.5f, true, true},
    {"count wraps to no group", 0, UINTPTR_MAX, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count - 2 wraps to no group", 0, UINTPTR_MAX - 1, 2.5f, 3.5f, 1.0f, 0.0f},
    {"count - 3 wraps to no group", 0, UINTPTR_MAX - 2, 2.5f, 3.5f, 1.0f, 0.0f},
    {"negative start", -3, 8, 4.0f, 2.0f, 1.0f, 0.0f},
    {"negative start, diagonal", -7, 13, 8.0f, 4.5f, 0.5f, 0.25f},
    {"start 2^24", 16777216, 8, -16777214.0f, 2.5f, 1.0f, 0.0f},
    {"start 2^24, diagonal", 16777216, 6, -8388604.0f, -8388605.5f, 0.5f, 0.5f},
    {"start wraps past int32", INT32_MAX - 1, 7, 7.5f, 2.5f, 0x1p-29f, 0.0f},
    {"zero step", 5, 11, 5.25f, 6.75f, 0.0f, 0.0f},
    {"negative zero step", 5, 11, 5.25f, 6.75f, -0.0f, -0.0f},
    {"backwards", 20, 12, 16.0f, 7.5f, -0.5f, -0.125f},
};

args args_of(const frame_case& c, int bits) {
    args a;
    a.start = c.start;
    a.count = c.count;
    const float sx = (bits & 8) ? 16.0f : 1.0f, sy = (bits & 8) ? 8.0f : 1.0f;
    a.origin[0] = c.ox / sx;
    a.origin[1] = c.oy / sy;
    a.step[0] = c.dx / sx;
    a.step[1] = c.dy / sy;
    return a;
}

TEST_P(SpanFrame, FrameCasesEverySamplerBothLayouts) {
    const level l = GetParam();
    tavn_host::image img(16, 8);
    std::mt19937 rng(3);
    read4::fill(img, rng, false);
    const image_desc d = img.desc_2d();
    for (const frame_case& c : frame_cases)
        for (int bits : samplers::all) {
            const args a = args_of(c, bits);
            if ((bits & 7) == 0) {
                ASSERT_TRUE(span_check::inside_for_clamp_none(d, bits, a)) << c.name;
            }
            // the row path copies the origin's whole-number run, which
            // parts from the positions once the indices round
            const bool row_run_rounds = bits == 1 && ref::takes_row_path(d, span_check::request_of(a)) &&
                                        (c.start >= 16777216 - 64 || c.start <= -16777216 + 64);
            span_check::compare_options o;
            o.layout.not32 = c.not32;
            o.layout.fenced = c.fenced;
            for (bool transposed : {false, true}) {
                if (!row_run_rounds) {
                    EXPECT_TRUE(span_check::check_span(l, transposed, bits, d, a,
                                                       span_check::from_read4(l, transposed, bits, d), o))
                        << c.name;
                }
                EXPECT_TRUE(span_check::check_span(l, transposed, bits, d, a,
                                                   span_check::from_span_reference(d, bits, transposed, a), o))
                    << c.name;
            }
        }
}

// The lanes past count of the last group are read at their own positions
// and every group is written whole: the same span with count 1 to 4 stores
// the same group.
TEST_P(SpanFrame, LastGroupIsWrittenWhole) {
    const level l = GetParam();
    tavn_host::image img(16, 8);
    check::fill_distinct(img);
    const image_desc d = img.desc_2d();
    for (int bits : samplers::all)
        for (bool transposed : {false, true}) {
            args a = args_of(frame_cases[3], bits);
            a.count = 4;
            span_check::outputs full(transposed, 1);
            ASSERT_EQ(span_check::call(l, transposed, bits, d, a, full), 0);
            for (uintptr_t count = 1; count <= 3; ++count) {
                a.count = count;
                span_check::outputs partial(transposed, 1);
                ASSERT_EQ(span_check::call(l, transposed, bits, d, a, partial), 0);
                ASSERT_TRUE(partial.canaries_intact());
                ASSERT_FALSE(partial.group_untouched(0));
                const ref::colors4 p = partial.group(0), f = full.group(0);
                for (int k = 0; k < 4; ++k)
                    EXPECT_TRUE(check::same_bits(p.c[k], f.c[k])) << "bits " << bits << " count " << count;
            }
        }
}

// Both layouts of a sampler store the same colours, the transposed ones
// split into planes.
TEST_P(SpanFrame, LayoutsAgree) {
    const level l = GetParam();
    tavn_host::image img(16, 8);
    std::mt19937 rng(11);
    read4::fill(img, rng, false);
    const image_desc d = img.desc_2d();
    for (const frame_case& c : frame_cases)
        for (int bits : samplers::all) {
            const args a = args_of(c, bits);
            const uintptr_t n = span_check::group_count(a.count);
            span_check::outputs i(false, n), t(true, n);
            ASSERT_EQ(span_check::call(l, false, bits, d, a, i), 0);
            ASSERT_EQ(span_check::call(l, true, bits, d, a, t), 0);
            for (uintptr_t g = 0; g < n; ++g)
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(check::same_bits(i.group(g).c[k], t.group(g).c[k]))
                        << c.name << " bits " << bits << " group " << g << " lane " << k;
        }
}

// Every level stores the same bits.
TEST_P(SpanFrame, LevelsAgree) {
    const level l = GetParam();
    tavn_host::image img(16, 8);
    std::mt19937 rng(12);
    read4::fill(img, rng, false);
    const image_desc d = img.desc_2d();
    const level first = check::levels().front();
    for (const frame_case& c : frame_cases)
        for (int bits : samplers::all)
            for (bool transposed : {false, true}) {
                const args a = args_of(c, bits);
                const uintptr_t n = span_check::group_count(a.count);
                span_check::outputs base(transposed, n);
                ASSERT_EQ(span_check::call(first, transposed, bits, d, a, base), 0);
                std::vector<ref::colors4> want;
                for (uintptr_t g = 0; g < n; ++g) want.push_back(base.group(g));
                EXPECT_TRUE(span_check::check_span(l, transposed, bits, d, a, span_check::from_groups(want))) << c.name;
            }
}

}  // namespace
