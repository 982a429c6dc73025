// The span frame: group counts and their wrap, sample indices, positions,
// whole groups, output alignment and the bytes around the outputs, for every
// sampler, both layouts and every level.
#include <cstring>

#include "levels.h"
#include "samplers.h"
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

// From here up neighbouring floats are 2 apart. 2^24 + 1 and 2^24 + 3 are ties and round to the
// even mantissa, which gives 2^24 and 2^24 + 4.
constexpr float two24 = 16777216.0f;

class SpanFrame : public check::by_level {};
TAVN_LEVEL_SUITE(SpanFrame);

// Two ways to form the indices, sample_walk stepped group by group and ref::span_indices in one
// call, are each held against values written by hand, so an error common to both still fails.
TEST(SpanFrameReference, SampleIndicesAsTheFrameFormsThem) {
    struct {
        int32_t start;
        // Steps taken past the first group before the four lanes are compared; 0 looks at the
        // first group itself.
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
        // The walk has to be stepped because each addition of 4.0 rounds. At 2^26 floats are 8
        // apart, so 2^26 + 4 is a tie that falls back to 2^26, and five steps still leave 2^26. A
        // single addition of 20 would give 2^26 + 16.
        for (uintptr_t g = 0; g < c.groups; ++g) w.next();
        float t[4];
        ref::span_indices(c.start, c.groups, t);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(check::bits_of(w.t[k]), check::bits_of(c.want[k])) << c.start << " group " << c.groups;
            EXPECT_EQ(check::bits_of(t[k]), check::bits_of(c.want[k])) << c.start << " group " << c.groups;
        }
    }
}

// The expected values are those of (count + 3) / 4 in uintptr_t: 5 gives 8 / 4 = 2, and
// UINTPTR_MAX wraps to 2 / 4 = 0.
TEST(SpanFrameReference, GroupCountWrapsInTheWidthOfCount) {
    EXPECT_EQ(span_check::group_count(0), 0u);
    EXPECT_EQ(span_check::group_count(1), 1u);
    EXPECT_EQ(span_check::group_count(4), 1u);
    EXPECT_EQ(span_check::group_count(5), 2u);
    EXPECT_EQ(span_check::group_count(UINTPTR_MAX), 0u);
    EXPECT_EQ(span_check::group_count(UINTPTR_MAX - 2), 0u);
    // The largest count that does not wrap: adding 3 reaches exactly UINTPTR_MAX.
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
    // This flag and fenced reach only the outputs of FrameCasesEverySamplerBothLayouts; the other
    // tests run the same spans with the default layout.
    bool not32 = false;
    bool fenced = false;
};

// Positions must stay inside the image for clamp_none, also in the lanes that fill up the last
// group. Hence the large origins that cancel large indices: with start 2^24, -16777214 + 16777216
// is x = 2. Where the start wraps, indices of 2^31 and -2^31 times 2^-29 move x by only 4 and -4
// from 7.5. LastGroupIsWrittenWhole picks its case by index, so insert new cases after "count 3".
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
    // The divisors are the sides of the 16 x 8 image that each caller builds; another image size
    // needs other divisors here. For example, x = 2.5 becomes 0.15625.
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
            // clamp_none does not bring coordinates back into the image, so a bad case has to end
            // the test here, before a span is read.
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
                // Only the comparison with four-wide reads at the positions is skipped; the span
                // reference below still covers these cases.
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
            // This case steps in both axes, so x runs 2.5, 3, 3.5, 4 and the lanes past count have
            // positions of their own to get wrong.
            args a = args_of(frame_cases[3], bits);
            a.count = 4;
            span_check::outputs full(transposed, 1);
            ASSERT_EQ(span_check::call(l, transposed, bits, d, a, full), 0);
            for (uintptr_t count = 1; count <= 3; ++count) {
                a.count = count;
                span_check::outputs partial(transposed, 1);
                ASSERT_EQ(span_check::call(l, transposed, bits, d, a, partial), 0);
                ASSERT_TRUE(partial.canaries_intact());
                // A return of 0 alone does not show that the group was stored.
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
            // A case in the table must give both layouts the same colours. A wrapping start with a
            // unit row step can part them, as the "wrapped start" cases of span_border_test.cpp
            // show; the wrapping case here steps by 2^-29 and so stays off the row path.
            const args a = args_of(c, bits);
            const uintptr_t n = span_check::group_count(a.count);
            // Counts that wrap give n = 0: both calls must still return 0, but no colours are
            // compared.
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
    // The first level is the common baseline, so agreement of each level with it implies agreement
    // between any two. When l is that level, two calls of the same code are compared.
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
