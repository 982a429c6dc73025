// One-pixel trilinear reads of 3D images: worked cases, the scalar
// reference on random inputs, guard pages, rounding modes, lane 3.
#include <cfenv>
#include <cmath>
#include <limits>

#include "check.h"
#include "levels.h"
#include "ref_linear.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// The sampler bits are a plain offset from TAVN_T_READ_3D_FF, so the table must have a slot for
// the value passed here, as it must for each entry of samplers::linear.
tavn_read_ff_fn read3(level l, int bits) {
    return tavn_host::as<tavn_read_ff_fn>(transposed(l)[TAVN_T_READ_3D_FF + bits]);
}

// Nine significant digits are enough to identify a finite float exactly, and the hex words beside
// them tell apart what decimal output does not, such as NaN payloads.
std::string where(level l, int bits, const float* s) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s slot %d at (%.9g, %.9g, %.9g) [%08x %08x %08x]", tavn_host::level_name(l),
                  TAVN_T_READ_3D_FF + bits, s[0], s[1], s[2], bits_of(s[0]), bits_of(s[1]), bits_of(s[2]));
    return buf;
}

struct worked_case {
    int bits;
    float s[3];
    float r, a;
    float p011, p311;  // overrides of pixels (0,1,1) and (3,1,1) when non-zero
};

// The 4 x 3 x 3 image whose pixel (x, y, z) holds 1 + x + 10y + 100z.
const worked_case worked[] = {
    {16, {1.5f, 1.5f, 1.5f}, 112.0f, 1.0f, 0.0f, 0.0f},
    {16, {1.75f, 1.25f, 1.5f}, 109.75f, 1.0f, 0.0f, 0.0f},
    {16, {1.75f, 1.25f, 1.25f}, 84.75f, 1.0f, 0.0f, 0.0f},
    {17, {1.5f, 1.5f, -0.25f}, 3.0f, 0.25f, 0.0f, 0.0f},
    {17, {-0.25f, -0.25f, -0.25f}, 0.015625f, 0.015625f, 0.0f, 0.0f},
    {17, {3.75f, 1.5f, 1.5f}, 85.5f, 0.75f, 0.0f, 0.0f},
    {17, {1.5f, 1.5f, 3.5f}, 0.0f, 0.0f, 0.0f, 0.0f},
    {17, {1.5f, inf, 1.5f}, 0.0f, 0.0f, 0.0f, 0.0f},
    {18, {-1.0f, 5.0f, 1.5f}, 121.0f, 1.0f, 0.0f, 0.0f},
    {18, {nan_, -inf, inf}, 204.0f, 1.0f, 0.0f, 0.0f},
    {26, {1.0f, 1.0f, 0.0f}, 24.0f, 1.0f, 0.0f, 0.0f},
    {27, {0.0f, 0.5f, 0.5f}, 112.5f, 1.0f, 0.0f, 0.0f},
    // no wrapped-row rule in 3D: y skipped, so inf stays inf
    {27, {0.0f, 0.5f, 0.5f}, inf, 1.0f, inf, 7.0f},
    {28, {1.0f, 1.0f, 1.0f}, 224.0f, 1.0f, 0.0f, 0.0f},
    {28, {-0.25f, 0.5f, 0.5f}, 111.5f, 1.0f, 0.0f, 0.0f},
    {28, {0.25f, 0.5f, 0.5f}, 111.5f, 1.0f, 0.0f, 0.0f},
    {24, {0.375f, 0.5f, 0.5f}, 112.0f, 1.0f, 0.0f, 0.0f},
};

class TrilinearRead : public check::by_level {};
TAVN_LEVEL_SUITE(TrilinearRead);

TEST_P(TrilinearRead, WorkedCases) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(4, 3, 3, side);
        for (const worked_case& c : worked) {
            // The pixels are reset for every case because an override from the case before would
            // otherwise still be in the image.
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 4; ++x) img.set(x, y, z, 1.0f + x + 10.0f * y + 100.0f * z);
            if (c.p011 != 0.0f) img.set(0, 1, 1, c.p011);
            if (c.p311 != 0.0f) img.set(3, 1, 1, c.p311);
            const image_desc d = img.desc_3d();
            const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
            // The reference is held to the hand-worked value first, so a failure shows whether the
            // model or the read under test is off.
            const ref::color model = ref::read_trilinear(d, c.bits, c.s[0], c.s[1], c.s[2]);
            EXPECT_TRUE(same_bits(model, want)) << "reference at bits " << c.bits << ": " << show(model);

            const ref::color got = to_color(read3(l, c.bits)(&d, tavn_float4{c.s[0], c.s[1], c.s[2], nan_}));
            EXPECT_TRUE(same_bits(got, want)) << where(l, c.bits, c.s) << " got " << show(got);
        }
    }
}

// Random images, pitches with padding, coordinates on the edges that
// matter: every level against the reference and against each other; lane 3
// never matters. Under every rounding mode the reads still match the
// reference computed in that mode.
TEST_P(TrilinearRead, RandomAgainstReference) {
    const level l = GetParam();
    std::mt19937 rng(1105);
    coords gen(11);
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const float lane3[] = {0.0f, nan_, -inf, 1e30f};
    int compared = 0;
    for (int round = 0; round < 80; ++round) {
        const int w = 1 + rng() % 5, h = 1 + rng() % 4, dd = 1 + rng() % 4;
        // Pitches are in bytes, with at most one spare pixel per row and one spare row per slice:
        // a width of 3 gives 12 or 16.
        const size_t rp = 4 * (w + rng() % 2), sp = rp * (h + rng() % 2);
        image img(w, h, dd, (round & 1) ? guard::after : guard::before, rp, sp);
        poison(img);
        fill_random(img, rng, round % 4 == 0);
        const image_desc d = img.desc_3d();
        // The round number picks the guard side, the fill and the mode together: rounds to nearest
        // and downward use guard::before, upward and toward zero use guard::after.
        const int mode = modes[round % 4];
        for (int bits : samplers::linear) {
            const bool norm = bits & 8;
            for (int n = 0; n < 30; ++n) {
                const float s[3] = {gen.any(norm, d.size[0]), gen.any(norm, d.size[1]), gen.any(norm, d.size[2])};
                if (!callable(bits, s, d.size, 3)) continue;
                // Where cmp is false no reference value is computed, but the point still serves
                // the level and lane 3 comparisons.
                const bool cmp = comparable(bits, s, 3);
                // The reference and all three reads run inside this window. FE_TONEAREST is back
                // before the checks, so neither the printing nor an early return from ASSERT_TRUE
                // happens in a directed mode.
                std::fesetround(mode);
                const ref::color want = cmp ? ref::read_trilinear(d, bits, s[0], s[1], s[2]) : ref::color{};
                // against the lowest level too
                const ref::color got = to_color(read3(l, bits)(&d, tavn_float4{s[0], s[1], s[2], 0.0f}));
                const ref::color other = to_color(read3(l, bits)(&d, tavn_float4{s[0], s[1], s[2], lane3[rng() % 4]}));
                const ref::color first =
                    to_color(read3(levels().front(), bits)(&d, tavn_float4{s[0], s[1], s[2], 0.0f}));
                std::fesetround(FE_TONEAREST);
                EXPECT_TRUE(same_colour(got, first, mode != FE_TONEAREST))
                    << where(l, bits, s) << " mode " << mode << " levels differ: " << show(got) << " vs "
                    << show(first);
                EXPECT_TRUE(same_bits(got, other)) << where(l, bits, s) << " lane 3 matters";
                if (cmp) {
                    ++compared;
                    ASSERT_TRUE(same_colour(got, want, mode != FE_TONEAREST))
                        << where(l, bits, s) << " " << w << "x" << h << "x" << dd << " mode " << mode << " got "
                        << show(got) << " want " << show(want);
                }
            }
        }
    }
    // Keeps the test from passing on skipped points alone. One sampler value gets 80 * 30 = 2400
    // points, so at least five values must contribute.
    EXPECT_GT(compared, 10000);
}

// Flush against guard pages on either side: extreme coordinates on every
// axis never take a non-clamp_none read outside the image.
TEST_P(TrilinearRead, GuardPagesWithExtremeCoordinates) {
    const level l = GetParam();
    // 1e30f and -3e9f lie outside the int32_t range, and near 16777217.0f a float has no room left
    // for the half pixel a linear read works with.
    const float extreme[] = {nan_, inf, -inf, 1e30f, -3e9f, 16777217.0f, -0.0f, 0.5f, 1.0f};
    for (guard side : {guard::after, guard::before})
        for (int w : {1, 3}) {
            image img(w, 2, 2, side);
            for (int z = 0; z < 2; ++z)
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x) img.set(x, y, z, 1.0f + x + 4.0f * y + 16.0f * z);
            const image_desc d = img.desc_3d();
            for (int bits : samplers::linear) {
                if ((bits & 7) == 0) continue;
                for (float x : extreme)
                    for (float y : extreme)
                        for (float z : extreme) {
                            const float s[3] = {x, y, z};
                            // The read is made for every triple, even those without a comparable
                            // reference, since a fault on the guard page is a failure in itself.
                            const ref::color got = to_color(read3(l, bits)(&d, tavn_float4{x, y, z, 0.0f}));
                            if (comparable(bits, s, 3)) {
                                const ref::color want = ref::read_trilinear(d, bits, x, y, z);
                                EXPECT_TRUE(same_bits_nan_any(got, want))
                                    << where(l, bits, s) << " got " << show(got) << " want " << show(want);
                            }
                        }
            }
        }
}

}  // namespace
