// The linear clamp-to-edge span read on seeded random spans and images:
// bit for bit against the scalar reference on every level and layout (NaN,
// infinite, -0.0 and subnormal pixels included), and, for exact
// coordinates and finite pixels, group by group against the four-wide read
// at the groups' positions.
#include <cmath>

#include "levels.h"
#include "read4_check.h"
#include "ref_linear.h"
#include "ref_span_edge_calls.h"
#include "span_check.h"

using check::level;
using ref::span_in;
using tavn_host::guard;
using tavn_host::image;

namespace {

struct gen {
    explicit gen(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float quarter() { return 0.25f * pick(0, 3); }

    // An origin lane near an image of extent W: pixel centres and quarters,
    // the odd weight next to 0 or 1, far out, or not a number.
    float origin(int W, bool exact) {
        const float base = static_cast<float>(pick(-12, W + 12));
        if (exact) return base + quarter();
        switch (pick(0, 11)) {
            case 0:
                return std::nextafter(base + 0.5f, 1e30f);
            case 1:
                return std::nextafter(base + 0.5f, -1e30f);
            case 2:
                return base + std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
            case 3:
                return (rng() & 1) ? std::ldexp(1.0f, pick(24, 40)) : -std::ldexp(1.0f, pick(24, 40));
            case 4:
                return pick(0, 2) == 0 ? check::nan_ : (rng() & 1) ? check::inf : -check::inf;
            default:
                return base + quarter();
        }
    }
    // A step lane: whole numbers most often, quarters, zeros of both signs,
    // and now and then a tiny, huge or non-finite step.
    float step(bool exact) {
        switch (pick(0, exact ? 6 : 11)) {
            case 0:
            case 1:
                return 0.0f;
            case 2:
                return -0.0f;
            case 3:
            case 4:
            case 5:
                return static_cast<float>(pick(-6, 6));
            case 6:
                return 0.25f * pick(-12, 12);
            case 7:
                return static_cast<float>(pick(-6, 6)) + std::ldexp(1.0f, -pick(10, 30));
            case 8:
                return static_cast<float>(pick(-40000, 40000));
            case 9:
                return pick(0, 1) ? 1431655808.0f : -2147483648.0f;
            case 10:
                return check::nan_;
            default:
                return std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng);
        }
    }
    span_in span(int W, int H, bool exact) {
        span_in in{};
        in.start = pick(-40, 40);
        in.count = static_cast<uintptr_t>(pick(0, 60));
        in.origin[0] = origin(W, exact);
        in.origin[1] = origin(H, exact);
        in.step[0] = step(exact);
        // half the spans run along a row
        in.step[1] = pick(0, 1) ? 0.0f : step(exact);
        return in;
    }
};

class SpanEdgeRandom : public check::by_level {};
TAVN_LEVEL_SUITE(SpanEdgeRandom);

TEST_P(SpanEdgeRandom, MatchesReference) {
    const level l = GetParam();
    gen r(20261227);
    for (int img_no = 0; img_no < 60; ++img_no) {
        const int W = r.pick(0, 4) == 0 ? r.pick(1, 3) : r.pick(1, 48), H = r.pick(1, 9);
        const guard side = (img_no & 1) ? guard::before : guard::after;
        image img(W, H, 1, side, 4 * (W + r.pick(0, 3)));
        check::poison(img);
        check::fill_random(img, r.rng, (img_no % 3) != 0);
        const image_desc d = img.desc_2d();
        for (int n = 0; n < 120; ++n) {
            const span_in in = r.span(W, H, false);
            ASSERT_TRUE(span_edge::agrees(l, d, in, (n & 1) != 0));
        }
    }
}

// Exact coordinates (quarters, small magnitudes) and distinct finite
// pixels: every group, on every path, is the four-wide read's colours at
// its positions o + step * k.
TEST_P(SpanEdgeRandom, GroupsEqualTheFourWideRead) {
    const level l = GetParam();
    gen r(777);
    int paths[4] = {};
    for (int img_no = 0; img_no < 40; ++img_no) {
        const int W = r.pick(1, 40), H = r.pick(1, 8);
        image img(W, H, 1, (img_no & 1) ? guard::before : guard::after);
        check::poison(img);
        check::fill_distinct(img);
        const image_desc d = img.desc_2d();
        for (int n = 0; n < 150; ++n) {
            const span_in in = r.span(W, H, true);
            const ref::span_result want = ref::span_edge(d, in, false);
            ++paths[static_cast<int>(want.path)];
            for (bool transposed : {false, true}) {
                const span_edge::written got = span_edge::call(l, transposed, d, in);
                ASSERT_TRUE(got.canaries_ok);
                for (size_t g = 0; g < got.colors.size() / 4; ++g) {
                    float x[4], y[4];
                    for (int k = 0; k < 4; ++k) {
                        const float t = static_cast<float>(in.start + static_cast<int32_t>(4 * g) + k);
                        x[k] = in.origin[0] + in.step[0] * t;
                        y[k] = in.origin[1] + in.step[1] * t;
                    }
                    const ref::colors4 four = ref::read4_linear(d, 18, x, y);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_TRUE(check::same_bits(got.colors[4 * g + k], four.c[k]))
                            << tavn_host::level_name(l) << (transposed ? " transposed " : " interleaved ")
                            << span_edge::show(in) << " path " << ref::path_name(want.path) << " group " << g
                            << " lane " << k << " got " << check::show(got.colors[4 * g + k]) << " want "
                            << check::show(four.c[k]);
                }
            }
        }
    }
    // every path was taken often
    for (int p = 0; p < 4; ++p) EXPECT_GT(paths[p], 50) << ref::path_name(static_cast<ref::span_path>(p));
}

}  // namespace

namespace {

// Near a last index of 2^23 the weight bound shrinks to nothing, and from
// there on every span is read lane by lane, its float sample indices
// rounding and sharing values from 2^24 on; starts near the int32 ends wrap
// their sums.
TEST_P(SpanEdgeRandom, LargeStartsReadLaneByLane) {
    const level l = GetParam();
    gen r(4242);
    image img(17, 5, 1, guard::before);
    check::poison(img);
    check::fill_random(img, r.rng, true);
    const image_desc d = img.desc_2d();
    const int32_t starts[] = {8388600, -8388620, 16777213, -16777219, 33554430, INT32_MAX - 5, INT32_MIN + 2};
    for (int32_t start : starts)
        for (int n = 0; n < 40; ++n) {
            span_in in = r.span(17, 5, false);
            in.start = start;
            in.step[0] *= 0x1p-22f;
            in.step[1] *= 0x1p-23f;
            ASSERT_TRUE(span_edge::agrees(l, d, in));
        }
}

}  // namespace

namespace {

// The same against the library's own four-wide read of each level and
// layout, called through the host, with the outputs 16 bytes off a 32-byte
// boundary and ending at a guard page.
TEST_P(SpanEdgeRandom, GroupsEqualTheLibraryFourWideRead) {
    const level l = GetParam();
    gen r(31337);
    for (int img_no = 0; img_no < 16; ++img_no) {
        const int W = r.pick(1, 40), H = r.pick(1, 8);
        image img(W, H, 1, (img_no & 1) ? guard::before : guard::after);
        check::poison(img);
        check::fill_distinct(img);
        const image_desc d = img.desc_2d();
        for (int n = 0; n < 60; ++n) {
            const span_in in = r.span(W, H, true);
            span_check::args a;
            a.start = in.start;
            a.count = in.count;
            for (int k = 0; k < 4; ++k) a.origin[k] = in.origin[k], a.step[k] = in.step[k];
            ASSERT_TRUE(span_check::check_against_read4(l, span_edge::bits, d, a, {false, {true, true}}));
        }
    }
}

}  // namespace
