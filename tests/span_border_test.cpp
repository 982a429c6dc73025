// The nearest clamp-to-border spans: the pinned cases of the row path and
// the per-group path, by column of the row, both layouts, every level, and
// every case against the plain scalar span reference too.
#include <map>

#include "levels.h"
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

enum layouts { both, interleaved_only, transposed_only };

struct pinned_group {
    uintptr_t g;
    int cols[4];  // columns of row `row`; -1 is border_color
};

struct border_case {
    const char* name;
    int bits;
    int w, h;
    float ox, oy, dx, dy;
    int32_t start;
    uintptr_t count;
    int row;
    std::vector<pinned_group> groups;
    layouts only = both;
    bool big = false;  // too long for the scalar reference
};

constexpr int B = -1;
const float far = 1023.99994f;  // 1024 - 2^-14: the sums with 1 and 2 round up

// clang-format off
const border_case border_cases[] = {
    {"run of two groups, then border", 1, 8, 4, 0.0f, 2.5f, 1, 0, 0, 10, 2,
     {{0, {0, 1, 2, 3}}, {1, {4, 5, 6, 7}}, {2, {B, B, B, B}}}},
    {"edge group, run, edge group", 1, 6, 3, -2.5f, 1.0f, 1, 0, 0, 12, 1,
     {{0, {B, B, B, 0}}, {1, {1, 2, 3, 4}}, {2, {5, B, B, B}}}},
    {"row above the image", 1, 6, 3, -2.5f, -0.5f, 1, 0, 0, 12, 0,
     {{0, {B, B, B, B}}, {1, {B, B, B, B}}, {2, {B, B, B, B}}}},
    {"row below the image", 1, 6, 3, -2.5f, 3.0f, 1, 0, 0, 12, 0,
     {{0, {B, B, B, B}}, {1, {B, B, B, B}}, {2, {B, B, B, B}}}},
    {"row NaN", 1, 6, 3, -2.5f, check::nan_, 1, 0, 0, 12, 0, {{0, {B, B, B, B}}, {2, {B, B, B, B}}}},
    {"row outside, count 0", 1, 6, 3, -2.5f, -0.5f, 1, 0, 0, 0, 0, {}},
    {"fraction too close to 1: per group", 1, 8, 2, 0.99999994f, 0.5f, 1, 0, 0, 3, 0, {{0, {0, 2, 3, 4}}}},
    {"the origin's whole-number run", 1, 1031, 1, far, 0.5f, 1, 0, 0, 2, 0, {{0, {1023, 1024, 1025, 1026}}}},
    {"the run up to the bound", 1, 1040, 1, far, 0.5f, 1, 0, 0, 512, 0,
     {{0, {1023, 1024, 1025, 1026}}, {1, {1027, 1028, 1029, 1030}}, {3, {1035, 1036, 1037, 1038}}, {4, {B, B, B, B}}}},
    // the run's own test sees the positions: lane 3 of group 1 rounds up to
    // the width and the run ends in an edge group
    {"run ended by a rounded position", 1, 1031, 1, far, 0.5f, 1, 0, 0, 512, 0,
     {{0, {1023, 1024, 1025, 1026}}, {1, {1028, 1029, 1030, B}}, {2, {B, B, B, B}}}},
    {"one past the bound: per group", 1, 1040, 1, far, 0.5f, 1, 0, 0, 513, 0,
     {{0, {1023, 1025, 1026, 1027}}, {1, {1028, 1029, 1030, 1031}}}},
    {"bound 0 from 2^23 + 1 samples", 1, 1040, 1, far, 0.5f, 1, 0, 0, 8388609, 0,
     {{0, {1023, 1025, 1026, 1027}}, {2097152, {B, B, B, B}}}, both, true},
    {"a y step of 1e-30: per group", 1, 1031, 1, far, 0.5f, 1, 1e-30f, 0, 2, 0, {{0, {1023, 1025, 1026, 1027}}}},
    {"an x step of 1.0000001: per group", 1, 16, 2, 2.5f, 1.5f, 1.0000001f, 0, 0, 8, 1,
     {{0, {2, 3, 4, 5}}, {1, {6, 7, 8, 9}}}},
    {"negative zero y step", 1, 8, 2, 1.0f, 1.5f, 1, -0.0f, 0, 4, 1, {{0, {1, 2, 3, 4}}}},
    {"negative start", 1, 8, 2, 1.0f, 1.5f, 1, 0, -3, 8, 1, {{0, {B, B, 0, 1}}, {1, {2, 3, 4, 5}}}},
    {"image narrower than a group", 1, 3, 2, 0.0f, 1.5f, 1, 0, 0, 8, 1, {{0, {0, 1, 2, B}}, {1, {B, B, B, B}}}},
    {"one pixel", 1, 1, 1, -1.0f, 0.0f, 1, 0, 0, 8, 0, {{0, {B, 0, B, B}}, {1, {B, B, B, B}}}},
    {"run ends exactly at the last column", 1, 8, 1, 0.25f, 0.75f, 1, 0, 4, 8, 0,
     {{0, {4, 5, 6, 7}}, {1, {B, B, B, B}}}},
    {"leading border groups", 1, 8, 1, -9.0f, 0.0f, 1, 0, 0, 20, 0,
     {{0, {B, B, B, B}}, {1, {B, B, B, B}}, {2, {B, 0, 1, 2}}, {3, {3, 4, 5, 6}}, {4, {7, B, B, B}}}},
    {"backwards along the row: per group", 1, 8, 1, 7.5f, 0.0f, -1, 0, 0, 12, 0,
     {{0, {7, 6, 5, 4}}, {1, {3, 2, 1, 0}}, {2, {B, B, B, B}}}},
    // indices that no longer advance: the positions stay at x = 8 while the
    // run's pixels would walk on past the row
    {"stalled sample index", 1, 9, 1, -67108856.0f, 0.5f, 1, 0, 67108865, 16, 0,
     {{0, {8, 8, 8, 8}}, {1, {B, B, B, B}}, {2, {B, B, B, B}}, {3, {B, B, B, B}}}},
    // the int32 sum wraps within the first group: two lanes at x = 0, two
    // far below
    {"wrapped start", 1, 9, 1, -2147483648.0f, 0.5f, 1, 0, INT32_MAX - 1, 16, 0,
     {{0, {0, 0, B, B}}, {1, {0, 0, B, B}}, {2, {B, B, B, B}}, {3, {B, B, B, B}}}, interleaved_only},
    {"wrapped start", 1, 9, 1, -2147483648.0f, 0.5f, 1, 0, INT32_MAX - 1, 16, 0,
     {{0, {0, 0, B, B}}, {1, {4, 4, B, B}}, {2, {B, B, B, B}}, {3, {B, B, B, B}}}, transposed_only},
    {"normalized, unit step: per group", 9, 8, 2, 0.25f, 0.5f, 1, 0, 0, 8, 1, {{0, {2, B, B, B}}, {1, {B, B, B, B}}}},
    {"normalized along the row", 9, 8, 2, 0.0f, 0.75f, 0.125f, 0, -2, 12, 1,
     {{0, {B, B, 0, 1}}, {1, {2, 3, 4, 5}}, {2, {6, 7, B, B}}}},
    {"normalized, row outside", 9, 8, 2, 0.0f, 1.0f, 0.125f, 0, 0, 8, 0, {{0, {B, B, B, B}}, {1, {B, B, B, B}}}},
};
// clang-format on

ref::colors4 pinned_colors(const image_desc& d, const pinned_group& p, int row) {
    ref::colors4 c{};
    for (int k = 0; k < 4; ++k) c.c[k] = p.cols[k] < 0 ? ref::border_color() : ref::pixel_color(d, p.cols[k], row);
    return c;
}

class SpanBorder : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorder);

TEST_P(SpanBorder, PinnedCases) {
    const level l = GetParam();
    for (const border_case& c : border_cases) {
        tavn_host::image img(c.w, c.h);
        check::fill_distinct(img);
        const image_desc d = img.desc_2d();
        args a;
        a.start = c.start;
        a.count = c.count;
        a.origin[0] = c.ox;
        a.origin[1] = c.oy;
        a.step[0] = c.dx;
        a.step[1] = c.dy;
        std::map<uintptr_t, ref::colors4> pins;
        for (const pinned_group& p : c.groups) pins[p.g] = pinned_colors(d, p, c.row);
        const span_check::expect_fn want = [&](uintptr_t g, const read4::lanes&) {
            auto it = pins.find(g);
            if (it != pins.end()) return it->second;
            ref::colors4 any{};
            for (bool& f : any.free) f = true;
            return any;
        };
        for (bool transposed : {false, true}) {
            if ((c.only == interleaved_only && transposed) || (c.only == transposed_only && !transposed)) continue;
            EXPECT_TRUE(span_check::check_span(l, transposed, c.bits, d, a, want)) << c.name;
            if (!c.big) {
                EXPECT_TRUE(span_check::check_span(l, transposed, c.bits, d, a,
                                                   span_check::from_span_reference(d, c.bits, transposed, a)))
                    << c.name;
            }
        }
    }
}

// Which spans take the row path, by the reference's test.
TEST(SpanBorderReference, RowPathTest) {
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

// Random unit-row spans and diagonal ones around the image, against the
// reference, where sample indices and positions are exact.
TEST_P(SpanBorder, RandomSpansAroundTheImage) {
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

// Unit-row spans whose sample indices cross 2^24, 2^25 or 2^26 in either
// direction: the run first walks exact indices, then rounded or stalled
// ones. Against the reference.
TEST_P(SpanBorder, RowSpansAcrossTwoTo24) {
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

}  // namespace
