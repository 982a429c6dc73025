// Four-wide nearest reads: the per-mode edge cases in every lane position,
// every fetch path against the per-lane reference on every level, lane
// independence, and coordinates without an index against guard pages.
#include <cfenv>
#include <cmath>
#include <limits>

#include "levels.h"
#include "read4_check.h"
#include "read4_random.h"
#include "samplers.h"

using namespace check;
using read4::lanes;
using tavn_host::guard;
using tavn_host::image;

namespace {

bool normalized(int bits) { return (bits & 8) != 0; }

struct axis_case {
    int bits;
    float s;
    int expect;  // index on an axis of extent 4, or -1 for border_color
};

const axis_case axis_cases[] = {
    // clamp_none
    {0, -0.5f, 0},
    {0, -0.99f, 0},
    {0, 3.99f, 3},
    {0, 4.0f, 3},
    {0, 104.0f, 3},
    {0, inf, 3},
    {0, nan_, 3},
    {8, 1.0f, 3},
    {8, 1.5f, 3},
    {8, nan_, 3},
    {8, -0.1f, 0},
    // clamp_edge
    {2, -5.0f, 0},
    {2, -0.5f, 0},
    {2, -inf, 0},
    {2, 3.5f, 3},
    {2, 4.0f, 3},
    {2, 4.5f, 3},
    {2, inf, 3},
    {2, nan_, 3},
    {10, 0.24f, 0},
    {10, 0.25f, 1},
    {10, -0.5f, 0},
    {10, 1.0f, 3},
    {10, 1.5f, 3},
    {10, nan_, 3},
    // clamp
    {1, -0.5f, -1},
    {1, -0.0f, 0},
    {1, 3.999f, 3},
    {1, 4.0f, -1},
    {1, nan_, -1},
    {1, inf, -1},
    {1, -inf, -1},
    {9, -0.01f, -1},
    {9, -0.0f, 0},
    {9, 0.99999994f, 3},
    {9, 1.0f, -1},
    // repeat
    {11, 0.25f, 1},
    {11, 0.99999994f, 3},
    {11, 1.0f, 0},
    {11, 1.25f, 1},
    {11, -0.25f, 3},
    {11, -1e-10f, 0},
    {11, -1.0f, 0},
    {11, 2.5f, 2},
    {11, 8388607.5f, 2},
    {11, 1e9f, 0},
    // mirrored repeat
    {12, 0.25f, 1},
    {12, 1.0f, 3},
    {12, 1.25f, 3},
    {12, 2.0f, 0},
    {12, 3.0f, 3},
    {12, -0.25f, 1},
    {12, -1.0f, 3},
    {12, -1.25f, 3},
    {12, 8388609.0f, 3},
    {12, 8388610.0f, 0},
    {12, 16777216.0f, 0},
};

class Read4Nearest : public check::by_level {};
TAVN_LEVEL_SUITE(Read4Nearest);

// Each case in each lane of x (and then of y) on a 4 x 4 image; the other
// lanes sit on pixel centres k, so a case that lands on column k also takes
// row_run. Expected values come from the table, not from the reference.
TEST_P(Read4Nearest, EdgeCasesInEveryLaneAndAxis) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(4, 4, 1, side);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) img.set(x, y, 0, 1.0f + x + 10.0f * y);
        const image_desc d = img.desc_2d();
        for (const axis_case& c : axis_cases)
            for (int axis = 0; axis < 2; ++axis)
                for (int lane = 0; lane < 4; ++lane) {
                    const float fixed = normalized(c.bits) ? 0.625f : 2.5f;  // index 2
                    lanes in;
                    ref::colors4 want{};
                    for (int k = 0; k < 4; ++k) {
                        const float centre = normalized(c.bits) ? (k + 0.5f) / 4 : k + 0.5f;
                        const float s = k == lane ? c.s : centre;
                        const int idx = k == lane ? c.expect : k;
                        (axis == 0 ? in.x : in.y)[k] = s;
                        (axis == 0 ? in.y : in.x)[k] = fixed;
                        const int col = axis == 0 ? idx : 2, row = axis == 0 ? 2 : idx;
                        want.c[k] = idx < 0 ? ref::border_color() : ref::channel_fill(1.0f + col + 10.0f * row);
                    }
                    ASSERT_TRUE(read4::both_layouts_agree(l, c.bits, d, in, want, false))
                        << "case s=" << c.s << " axis " << axis;
                }
    }
}

// Coordinates that steer each path: runs of four, runs with a lane moved,
// descending runs, two rows, lanes at the border, and anything at all.
struct nearest_gen {
    explicit nearest_gen(uint32_t seed) : co(seed) {}
    coords co;

    float fit(int bits, float s, float W) {
        // clamp_none callers keep scaled coordinates above -1
        if ((bits & 7) == ref::clamp_none) {
            const float c = normalized(bits) ? W * s : s;
            if (!(c > -1.0f)) return read4::unscaled(co.uniform(-0.99f, W), W, normalized(bits));
        }
        return s;
    }

    lanes make(int bits, float W, float H) {
        const bool n = normalized(bits);
        lanes in;
        const int kind = std::uniform_int_distribution<int>(0, 6)(co.rng);
        const int i0 = std::uniform_int_distribution<int>(-2, static_cast<int>(W))(co.rng);
        const float row = co.any(n, H);
        const float frac = co.uniform(0.0f, 1.0f);
        for (int k = 0; k < 4; ++k) {
            const float run = i0 + (kind == 2 ? 3 - k : k) + frac;  // ascending, or descending for kind 2
            switch (kind) {
                case 0:
                case 1:
                case 2:
                    in.x[k] = read4::unscaled(run, W, n);
                    in.y[k] = row;
                    break;
                case 3:  // the run over two rows
                    in.x[k] = read4::unscaled(run, W, n);
                    in.y[k] = k < 2 ? row : co.any(n, H);
                    break;
                default:
                    in.x[k] = co.any(n, W);
                    in.y[k] = kind == 4 ? row : co.any(n, H);
            }
        }
        if (kind == 1) {  // one lane moved off the run
            const int k = co.rng() & 3;
            in.x[k] = co.any(n, W);
        }
        for (int k = 0; k < 4; ++k) {
            in.x[k] = fit(bits, in.x[k], W);
            in.y[k] = fit(bits, in.y[k], H);
        }
        return in;
    }
};

using image_shape = differential::shape;
const image_shape shapes[] = {{1, 1, 0}, {1, 6, 0}, {6, 1, 0}, {4, 4, 0}, {7, 3, 40}, {33, 9, 0}, {5, 5, 4096}};

const std::vector<int> every_sampler(std::begin(samplers::nearest), std::end(samplers::nearest));

TEST_P(Read4Nearest, EveryPathAgreesWithReferenceOnEveryLevel) {
    std::mt19937 pix(7);
    const auto fill = [&](image& img) { read4::fill(img, pix, true); };
    read4::random_cases<nearest_gen>(GetParam(), {{std::begin(shapes), std::end(shapes)}, every_sampler, fill}, 400,
                                     ref::read4_nearest, false);
}

// The same at row pitches off the 4-byte grid: no pixel is read as an
// aligned float.
TEST_P(Read4Nearest, EveryPathAgreesAtRowPitchesOffTheFloatGrid) {
    std::mt19937 pix(8);
    const auto fill = [&](image& img) { differential::fill_bits(img, pix, true); };
    read4::random_cases<nearest_gen>(GetParam(), {differential::off_grid_shapes(), every_sampler, fill}, 100,
                                     ref::read4_nearest, false);
}

// Permuting the lanes permutes the colours; four equal lanes give four
// equal colours, whatever the pixel values.
TEST_P(Read4Nearest, LanesAreIndependent) {
    const level l = GetParam();
    std::mt19937 pix(11);
    image img(9, 5);
    read4::fill(img, pix, true);
    const image_desc d = img.desc_2d();
    nearest_gen g(99);
    const int perms[][4] = {{1, 2, 3, 0}, {3, 2, 1, 0}, {0, 0, 0, 0}, {2, 2, 2, 2}};
    for (int bits : samplers::nearest)
        for (int n = 0; n < 200; ++n) {
            const lanes in = g.make(bits, d.size[0], d.size[1]);

            const ref::colors4 base = read4::call(l, bits, d, in);
            for (const auto& p : perms) ASSERT_TRUE(read4::permuted_agree(l, bits, d, in, base, p, false));
        }
}

// Coordinates without an index (NaN, infinities) and huge ones on tiny
// images fenced on either side: only the image is read, and every lane
// whose colour is fixed matches the reference.
TEST_P(Read4Nearest, SpecialCoordinatesStayInsideTheImage) {
    const level l = GetParam();
    const float specials[] = {
        nan_, inf,  -inf, 1e30f, -1e30f, 2147483648.0f, -2147483904.0f, 16777216.0f, 8388609.0f, -std::ldexp(1.0f, -30),
        1.0f, -0.0f};
    std::mt19937 rng(5);
    for (const image_shape sh :
         {image_shape{1, 1, 0}, image_shape{2, 1, 0}, image_shape{1, 3, 0}, image_shape{3, 2, 0}})
        for (guard side : {guard::after, guard::before}) {
            image img(sh.w, sh.h, 1, side);
            read4::fill(img, rng, true);
            const image_desc d = img.desc_2d();
            for (int bits : {1, 2, 9, 10, 11, 12})
                for (int n = 0; n < 300; ++n) {
                    lanes in;
                    for (int k = 0; k < 4; ++k) {
                        in.x[k] = specials[rng() % std::size(specials)];
                        in.y[k] = (n & 1) ? in.x[k] : specials[rng() % std::size(specials)];
                    }
                    const ref::colors4 want = ref::read4_nearest(d, bits, in.x, in.y);
                    ASSERT_TRUE(read4::both_layouts_agree(l, bits, d, in, want, false));
                }
        }
}

// Repeat and mirrored repeat select their pixels the same way in every
// rounding mode of the thread.
TEST_P(Read4Nearest, WrappingUnderEveryRoundingMode) {
    const level l = GetParam();
    std::mt19937 pix(3);
    image img(7, 5, 1, guard::after);
    read4::fill(img, pix, false);
    const image_desc d = img.desc_2d();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        nearest_gen g(mode + 17);
        for (int bits : {11, 12})
            for (int n = 0; n < 500; ++n) {
                const lanes in = g.make(bits, d.size[0], d.size[1]);
                std::fesetround(mode);
                const ref::colors4 want = ref::read4_nearest(d, bits, in.x, in.y);

                const ::testing::AssertionResult r = read4::both_layouts_agree(l, bits, d, in, want, false);
                if (!r) {
                    std::fesetround(FE_TONEAREST);
                    FAIL() << "rounding mode " << mode << ": " << r.message();
                }

                std::fesetround(FE_TONEAREST);
            }
    }
}

}  // namespace
