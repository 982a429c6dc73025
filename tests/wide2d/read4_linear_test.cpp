// Four-wide bilinear reads: worked examples in every lane position, every
// fetch path forced by its inputs and compared with the per-lane reference
// on every level, equality with four one-pixel reads, lane independence,
// and coordinates without taps against guard pages.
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
int addr_of(int bits) { return bits & 7; }

// On a 5 x 4 image whose pixel (x, y) holds 1 + x + 10y.
struct worked_case {
    int bits;
    float x, y;
    float r, a;
};
const worked_case worked[] = {
    {16, 2.5f, 1.5f, 13.0f, 1.0f},      {16, 4.5f, 3.5f, 35.0f, 1.0f},
    {16, 1.75f, 2.25f, 19.75f, 1.0f},   {24, 0.5f, 0.375f, 13.0f, 1.0f},
    {18, 0.25f, 1.5f, 11.0f, 1.0f},     {18, -3.0f, 1.5f, 11.0f, 1.0f},
    {18, 4.75f, 1.5f, 15.0f, 1.0f},     {18, nan_, 1.5f, 15.0f, 1.0f},
    {18, 2.5f, -inf, 3.0f, 1.0f},       {18, 2.5f, inf, 33.0f, 1.0f},
    {26, 1.0f, 0.375f, 15.0f, 1.0f},    {26, 0.05f, 0.375f, 11.0f, 1.0f},
    {26, nan_, nan_, 35.0f, 1.0f},      {17, -0.25f, 1.5f, 2.75f, 0.25f},
    {17, 4.75f, 1.5f, 11.25f, 0.75f},   {17, -0.25f, -0.25f, 0.0625f, 0.0625f},
    {17, -0.5f, 1.5f, 0.0f, 0.0f},      {17, -0.75f, 1.5f, 0.0f, 0.0f},
    {17, -1.25f, 1.5f, 0.0f, 0.0f},     {17, 5.5f, 1.5f, 0.0f, 0.0f},
    {17, 1.0e9f, 1.5f, 0.0f, 0.0f},     {17, 0.5f - 0x1p-25f, 1.5f, 11.0f, 1.0f},
    {17, 2.5f, 3.75f, 24.75f, 0.75f},   {25, 1.0f, 0.375f, 7.5f, 0.5f},
    {27, 0.0f, 0.375f, 13.0f, 1.0f},    {27, 1.0f, 0.375f, 13.0f, 1.0f},
    {27, 0.95f, 0.375f, 14.0f, 1.0f},   {27, -0x1p-30f, 0.375f, 13.0f, 1.0f},
    {27, 0.5f, 0.0f, 18.0f, 1.0f},      // rows 3 and 0, half each
    {27, 2.5f, -0.0625f, 25.5f, 1.0f},  // rows 3 and 0 at 0.75 and 0.25
    {28, 1.0f, 0.375f, 15.0f, 1.0f},    {28, 0.0f, 0.375f, 11.0f, 1.0f},
    {28, -0.25f, 0.375f, 11.75f, 1.0f}, {28, 0.25f, 0.375f, 11.75f, 1.0f},
    {28, 1.25f, 0.375f, 14.25f, 1.0f},  {28, 0.75f, 0.375f, 14.25f, 1.0f},
};

class Read4Linear : public check::by_level {};
TAVN_LEVEL_SUITE(Read4Linear);

// Each worked case in each lane, the other lanes elsewhere in the image:
// the case lane must give the worked value, the others their one-pixel
// colours.
TEST_P(Read4Linear, WorkedExamplesInEveryLane) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(5, 4, 1, side);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) img.set(x, y, 0, 1.0f + x + 10.0f * y);
        const image_desc d = img.desc_2d();
        coords co(21);
        for (const worked_case& c : worked)
            for (int lane = 0; lane < 4; ++lane)
                for (int rep = 0; rep < 4; ++rep) {
                    lanes in;
                    ref::colors4 want{};
                    for (int k = 0; k < 4; ++k) {
                        const bool here = k == lane || rep == 0;  // rep 0: four equal lanes
                        float cx = co.uniform(0.5f, 4.5f), cy = co.uniform(0.5f, 3.5f);
                        if (rep == 3) cx = std::floor(cx) + 0.5f;  // other lanes on column centres
                        in.x[k] = here ? c.x : read4::unscaled(cx, 5.0f, normalized(c.bits));
                        in.y[k] = here ? c.y : read4::unscaled(cy, 4.0f, normalized(c.bits));
                        want.c[k] = here ? ref::color{{c.r, 0.0f, 0.0f, c.a}}
                                         : ref::read_linear_2d(d, c.bits, in.x[k], in.y[k]);
                    }
                    ASSERT_TRUE(read4::both_layouts_agree(l, c.bits, d, in, want, false))
                        << "case (" << c.x << ", " << c.y << ")";
                }
    }
}

// Inputs that force each fetch path, in the scaled coordinates c of each
// axis, turned into the sampler's coordinates at the end.
struct linear_gen {
    explicit linear_gen(uint32_t seed) : co(seed) {}
    coords co;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(co.rng); }

    // a scaled coordinate: anything, or out by a little, or special
    float any_c(float S) { return co.unnormalized(S); }

    float to_s(int bits, float c, float S) {
        float s = read4::unscaled(c, S, normalized(bits));
        const int a = addr_of(bits);
        if (a == ref::clamp_repeat && std::isfinite(s) && pick(3) == 0) s += static_cast<float>(pick(7) - 3);
        if (a == ref::clamp_mirrored_repeat && std::isfinite(s) && pick(3) == 0)
            s = (pick(2) ? -s : s) + 2.0f * static_cast<float>(pick(5) - 2);
        if (a == ref::clamp_none) {
            // callers keep clamp_none coordinates within [0.5, S - 0.5] after scaling
            const float sc = normalized(bits) ? s * S : s;
            if (!(sc >= 0.5f && sc <= S - 0.5f)) s = normalized(bits) ? 0.5f : S * 0.5f;
        }
        return s;
    }

    lanes make(int bits, float W, float H) {
        float cx[4], cy[4];
        const int kind = pick(11);
        const float x0 = static_cast<float>(pick(static_cast<int>(W) + 4) - 2), y0 = any_c(H);
        const float f = pick(3) == 0 ? 0.5f : co.uniform(0.0f, 1.0f);
        const int zero_lanes = pick(16);
        for (int k = 0; k < 4; ++k) {
            cy[k] = y0;
            switch (kind) {
                case 0:
                    cx[k] = x0 + k + f;
                    break;  // row_run
                case 1:
                    cx[k] = x0 + 2 * k + f;
                    break;  // row_stride2
                case 2:
                    cx[k] = x0 + (3 - k) + f;
                    break;  // descending
                case 3:
                    cx[k] = x0 + k + ((zero_lanes >> k) & 1 ? 0.5f : f);
                    break;  // some weights zero
                case 4:
                    cx[k] = x0 + 2 * k + ((zero_lanes >> k) & 1 ? 0.5f : f);
                    break;
                case 5:
                    cx[k] = x0 + k + f;
                    cy[k] = (zero_lanes >> k) & 1 ? any_c(H) : y0;  // rows that differ
                    break;
                case 6:  // wrapped row pair under repeat, run on top
                    cx[k] = x0 + k + f;
                    cy[k] = pick(2) ? H - co.uniform(0.0f, 0.5f) : co.uniform(0.0f, 0.5f);
                    if (k) cy[k] = cy[0];
                    break;
                case 7:  // one lane next to the wrap of the columns
                    cx[k] = x0 + k + f;
                    if (k == (zero_lanes & 3)) cx[k] = pick(2) ? W - co.uniform(0.0f, 0.5f) : co.uniform(0.0f, 0.5f);
                    break;
                default:
                    cx[k] = any_c(W);
                    cy[k] = kind == 8 ? y0 : any_c(H);
            }
        }
        if (kind <= 1 && pick(4) == 0) cx[pick(4)] = any_c(W);  // one lane off the run
        lanes in;
        for (int k = 0; k < 4; ++k) {
            in.x[k] = to_s(bits, cx[k], W);
            in.y[k] = to_s(bits, cy[k], H);
        }
        return in;
    }
};

using image_shape = differential::shape;
const image_shape shapes[] = {{1, 1, 0},  {1, 6, 0},  {6, 1, 0},    {2, 2, 0}, {4, 4, 0},
                              {9, 3, 40}, {33, 9, 0}, {5, 5, 4096}, {17, 2, 0}};

const std::vector<int> every_sampler(std::begin(samplers::linear), std::end(samplers::linear));

// Every path against the general per-lane computation, pixel values with
// -0.0, infinities, NaNs and subnormals, bit for bit but for NaN payloads.
TEST_P(Read4Linear, EveryPathAgreesWithReferenceOnEveryLevel) {
    std::mt19937 pix(7);
    const auto fill = [&](image& img) { read4::fill(img, pix, true); };
    read4::random_cases<linear_gen>(GetParam(), {{std::begin(shapes), std::end(shapes)}, every_sampler, fill}, 500,
                                    ref::read4_linear, true);
}

// The same at row pitches off the 4-byte grid: no pixel is read as an
// aligned float.
TEST_P(Read4Linear, EveryPathAgreesAtRowPitchesOffTheFloatGrid) {
    std::mt19937 pix(8);
    const auto fill = [&](image& img) { differential::fill_bits(img, pix, true); };
    read4::random_cases<linear_gen>(GetParam(), {differential::off_grid_shapes(), every_sampler, fill}, 100,
                                    ref::read4_linear, true);
}

// With finite pixel values other than -0.0, each lane is the one-pixel
// bilinear read at its coordinates (NaN payloads apart), and lanes are
// independent.
TEST_P(Read4Linear, LanesAreFourOnePixelReads) {
    const level l = GetParam();
    std::mt19937 pix(9);
    const int perms[][4] = {{1, 2, 3, 0}, {3, 2, 1, 0}, {2, 2, 2, 2}};
    for (const image_shape& sh : {image_shape{1, 1, 0}, image_shape{7, 5, 0}, image_shape{3, 8, 0}})
        for (guard side : {guard::after, guard::before}) {
            image img(sh.w, sh.h, 1, side);
            read4::fill(img, pix, false);
            const image_desc d = img.desc_2d();
            for (int bits : samplers::linear) {
                linear_gen g(static_cast<uint32_t>(bits * 31 + sh.w));
                for (int n = 0; n < 300; ++n) {
                    const lanes in = g.make(bits, d.size[0], d.size[1]);
                    ref::colors4 want{};
                    for (int k = 0; k < 4; ++k) {
                        want.free[k] = ref::lane_is_free(d, bits, in.x[k], in.y[k]);
                        if (!want.free[k]) want.c[k] = ref::read_linear_2d(d, bits, in.x[k], in.y[k]);
                    }

                    ASSERT_TRUE(read4::both_layouts_agree(l, bits, d, in, want, true));
                    for (const auto& p : perms) ASSERT_TRUE(read4::permuted_agree(l, bits, d, in, want, p, true));
                }
            }
        }
}

// Coordinates without taps (NaN, infinities) and huge ones, on tiny images
// fenced on either side: only the image is read, and the lanes with a
// fixed colour match the reference.
TEST_P(Read4Linear, SpecialCoordinatesStayInsideTheImage) {
    const level l = GetParam();
    const float specials[] = {nan_,        inf,        -inf,      1e30f, -1e30f, 2147483648.0f, -2147483904.0f,
                              16777216.0f, 8388609.0f, -0x1p-30f, 1.0f,  -0.0f,  0.5f,          0.25f};
    std::mt19937 rng(5);
    for (const image_shape sh :
         {image_shape{1, 1, 0}, image_shape{2, 1, 0}, image_shape{1, 3, 0}, image_shape{4, 2, 0}, image_shape{5, 1, 0}})
        for (guard side : {guard::after, guard::before}) {
            image img(sh.w, sh.h, 1, side);
            read4::fill(img, rng, true);
            const image_desc d = img.desc_2d();
            for (int bits : {17, 18, 25, 26, 27, 28})
                for (int n = 0; n < 400; ++n) {
                    lanes in;
                    const int shared = n % 4;  // 0: every lane alike; else per lane
                    for (int k = 0; k < 4; ++k) {
                        in.x[k] = specials[rng() % std::size(specials)];
                        in.y[k] = specials[rng() % std::size(specials)];
                        if (shared == 0 && k) in.x[k] = in.x[0], in.y[k] = in.y[0];
                        if (shared == 1) in.y[k] = 0.5f / d.size[1] * (normalized(bits) ? 1.0f : d.size[1]);
                    }
                    const ref::colors4 want = ref::read4_linear(d, bits, in.x, in.y);
                    ASSERT_TRUE(read4::both_layouts_agree(l, bits, d, in, want, true));
                }
        }
}

// Repeat and mirrored repeat read the same taps with the same weights in
// every rounding mode: R and A agree with the reference run in that mode.
// (G and B are 0 as constants; a blend of zeros in a downward mode would
// give -0.0 there, and results are fixed for the default mode only.)
TEST_P(Read4Linear, WrappingUnderEveryRoundingMode) {
    const level l = GetParam();
    std::mt19937 pix(3);
    image img(7, 5, 1, guard::after);
    read4::fill(img, pix, false);
    const image_desc d = img.desc_2d();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        linear_gen g(static_cast<uint32_t>(mode) + 17);
        for (int bits : {27, 28})
            for (int n = 0; n < 500; ++n) {
                const lanes in = g.make(bits, d.size[0], d.size[1]);
                std::fesetround(mode);
                ref::colors4 want = ref::read4_linear(d, bits, in.x, in.y);
                ref::colors4 got[3 * 2];
                int calls = 0;

                got[calls++] = read4::call(l, bits, d, in);
                got[calls++] = read4::call_transposed(l, bits, d, in);

                std::fesetround(FE_TONEAREST);
                for (int c = 0; c < calls; ++c)
                    for (int k = 0; k < 4; ++k) {
                        if (want.free[k]) continue;
                        for (int ch : {0, 3})
                            ASSERT_EQ(bits_of(got[c].c[k].v[ch]), bits_of(want.c[k].v[ch]))
                                << "mode " << mode << " call " << c << " lane " << k << " x " << in.x[k] << " y "
                                << in.y[k];
                    }
            }
    }
}

}  // namespace
