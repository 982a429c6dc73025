// One-pixel bilinear 2D reads, the 1D linear clamp reads and the
// interleaved block's clamp-to-edge read: worked cases, the scalar
// reference on random inputs, guard pages, rounding modes, ignored lanes.
#include <cfenv>
#include <cmath>
#include <limits>

#include "check.h"
#include "levels.h"
#include "ref_linear.h"
#include "samplers.h"
#include "symbols.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// This is the largest float below 0.5. Subtracting 0.5 gives -2^-25, whose floor is -1, and the
// fraction 1 - 2^-25 rounds to 1.0 in the default mode. The tap in column -1 then has weight 0,
// and column 0 counts in full.
const float below_half = 0.5f - std::ldexp(1.0f, -25);  // its weight rounds to 1.0

tavn_read_ff_fn slot(level l, int s) { return tavn_host::as<tavn_read_ff_fn>(transposed(l)[s]); }

// The interleaved block's read of a level (in no table), looked up once.
tavn_read_ff_fn interleaved_edge(level l) {
    // Indexed by the numeric value of the level. An entry that is still null is looked up again on
    // the next call, so a failed lookup is not remembered as a result.
    static tavn_read_ff_fn found[3] = {};
    tavn_read_ff_fn& f = found[static_cast<int>(l)];
    if (!f) {
        const std::string name =
            std::string("__read_2d_ff_unnormalized_linear_clamp_edge_tavn_") + tavn_host::level_name(l);
        // The result may be null if the symbol is not found; WorkedCases asserts on it before the
        // first call through the pointer.
        f = reinterpret_cast<tavn_read_ff_fn>(symbols::library_function(name.c_str()));
    }
    return f;
}

struct reader {
    std::string name;
    tavn_read_ff_fn fn;
};

// The functions that answer a 2D linear sampler: field 512, field 0 (except
// at 17 and 25, which hold the 1D reads) and, at 18, the interleaved twin.
const std::vector<reader>& readers_2d(level l, int bits) {
    // One list per level and sampler bits, filled on first use. Later calls return before the
    // push_back lines, so a reference from an earlier call stays valid; the random test depends on
    // this when it calls readers_2d again inside a loop over the same list.
    static std::vector<reader> cache[3][32];
    std::vector<reader>& r = cache[static_cast<int>(l)][bits];
    if (!r.empty()) return r;
    r.push_back({"slot " + std::to_string(TAVN_T_READ_2D_FF + bits), slot(l, TAVN_T_READ_2D_FF + bits)});
    if (bits != 17 && bits != 25) r.push_back({"slot " + std::to_string(bits), slot(l, TAVN_T_READ_1D_FF + bits)});
    // 18 is 16 + 2, linear filtering with clamp_edge on unnormalized coordinates, which is the one
    // sampler the interleaved read answers.
    if (bits == 18) r.push_back({"interleaved", interleaved_edge(l)});
    return r;
}

std::string where(level l, const std::string& fn, float x, float y) {
    char buf[160];
    // Nine significant digits identify a float uniquely. The hex bits also tell NaN payloads
    // apart.
    std::snprintf(buf, sizeof buf, "%s %s at (%.9g, %.9g) [%08x %08x]", tavn_host::level_name(l), fn.c_str(), x, y,
                  bits_of(x), bits_of(y));
    return buf;
}

// The 5 x 4 image whose pixel (x, y) holds 1 + x + 10y.
void fill_5x4(image& img) {
    // With this pattern a result shows its taps: 13 is pixel (2, 1) alone, and 12.25 lies a
    // quarter of the way from column 1 to column 2 in row 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) img.set(x, y, 0, 1.0f + x + 10.0f * y);
}

struct pixel_override {
    int x, y;
    // 0.0f marks an unused entry, which WorkedCases skips, so an override cannot set a pixel to
    // zero.
    float v;
};
struct worked_case {
    int bits;
    float x, y;
    // The expected red and alpha; green and blue are expected to be 0.
    float r, a;
    pixel_override p[2];
};

// Taps lie at c - 0.5. For bits 16 at (1.75, 2.25) that is (1.25, 1.75): row 1 gives 0.75 * 12 +
// 0.25 * 13 = 12.25, row 2 gives 22.25, and 0.25 * 12.25 + 0.75 * 22.25 = 19.75. For bits 17 at x
// = -0.25, column 0 has weight 0.25 against the border, so 11 becomes 2.75 with alpha 0.25.
const worked_case worked_2d[] = {
    // clamp_none
    {16, 2.5f, 1.5f, 13.0f, 1.0f, {}},
    {16, 4.5f, 3.5f, 35.0f, 1.0f, {}},
    {16, 1.75f, 2.25f, 19.75f, 1.0f, {}},
    {24, 0.5f, 0.375f, 13.0f, 1.0f, {}},
    // clamp_edge
    {18, 0.25f, 1.5f, 11.0f, 1.0f, {}},
    {18, -3.0f, 1.5f, 11.0f, 1.0f, {}},
    {18, 4.75f, 1.5f, 15.0f, 1.0f, {}},
    {18, nan_, 1.5f, 15.0f, 1.0f, {}},
    {18, inf, -inf, 5.0f, 1.0f, {}},
    {26, 1.0f, 0.375f, 15.0f, 1.0f, {}},
    {26, 0.05f, 0.375f, 11.0f, 1.0f, {}},
    // clamp
    {17, -0.25f, 1.5f, 2.75f, 0.25f, {}},
    {17, 4.75f, 1.5f, 11.25f, 0.75f, {}},
    {17, -0.25f, -0.25f, 0.0625f, 0.0625f, {}},
    {17, -0.5f, 1.5f, 0.0f, 0.0f, {}},
    {17, -0.75f, 1.5f, 0.0f, 0.0f, {}},
    {17, 5.5f, 1.5f, 0.0f, 0.0f, {}},
    {17, 1.0e9f, 1.5f, 0.0f, 0.0f, {}},
    {17, below_half, 1.5f, 11.0f, 1.0f, {}},
    {17, inf, 1.5f, 0.0f, 0.0f, {}},
    {25, -0.05f, 0.375f, 2.75f, 0.25f, {}},
    // clamp_repeat, y on row 1 alone
    {27, 0.0f, 0.375f, 13.0f, 1.0f, {}},
    {27, 1.0f, 0.375f, 13.0f, 1.0f, {}},
    {27, 0.95f, 0.375f, 14.0f, 1.0f, {}},
    {27, -std::ldexp(1.0f, -30), 0.375f, 13.0f, 1.0f, {}},
    // clamp_mirrored_repeat
    {28, 1.0f, 0.375f, 15.0f, 1.0f, {}},
    {28, 0.0f, 0.375f, 11.0f, 1.0f, {}},
    {28, -0.25f, 0.375f, 11.75f, 1.0f, {}},
    {28, 0.25f, 0.375f, 11.75f, 1.0f, {}},
    {28, 1.25f, 0.375f, 14.25f, 1.0f, {}},
    {28, 0.75f, 0.375f, 14.25f, 1.0f, {}},
    // infinite pixels: a neighbour of weight 0 is not read; inf - inf is NaN
    {18, 2.5f, 1.5f, 13.0f, 1.0f, {{3, 1, inf}}},
    {18, 2.5f, 1.75f, inf, 1.0f, {{2, 1, 1.0f}, {2, 2, inf}}},
    {18, 2.5f, 1.75f, nan_, 1.0f, {{2, 1, inf}, {2, 2, 1.0f}}},
    // wrapped x taps blend both rows although y is skipped
    {27, 0.0f, 0.125f, nan_, 1.0f, {{0, 0, inf}, {4, 0, 5.0f}}},
    {28, 0.0f, 0.125f, inf, 1.0f, {{0, 0, inf}, {4, 0, 5.0f}}},
};

class BilinearRead : public check::by_level {};
TAVN_LEVEL_SUITE(BilinearRead);

TEST_P(BilinearRead, WorkedCases) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(5, 4, 1, side);

        for (const worked_case& c : worked_2d) {
            // The image is shared by the cases, so the pattern is written again each time to
            // remove the overrides of the case before.
            fill_5x4(img);
            for (const pixel_override& p : c.p)
                if (p.v != 0.0f) img.set(p.x, p.y, 0, p.v);
            const image_desc d = img.desc_2d();
            const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
            const ref::color model = ref::read_bilinear_2d(d, c.bits, c.x, c.y);
            // The reference must match the hand-computed colour as well, so an error in it is told
            // apart from one in the library.
            EXPECT_TRUE(same_bits_nan_any(model, want)) << "reference at bits " << c.bits << ": " << show(model);
            for (auto& [name, fn] : readers_2d(l, c.bits)) {
                ASSERT_NE(fn, nullptr) << name;
                // NaN in lanes 2 and 3 would spread into the colour if a read used them in its
                // arithmetic.
                const ref::color got = to_color(fn(&d, tavn_float4{c.x, c.y, nan_, nan_}));
                EXPECT_TRUE(same_bits_nan_any(got, want))
                    << where(l, name, c.x, c.y) << " got " << show(got) << " want " << show(want);
            }
        }
    }
}

class LinearRead1D : public check::by_level {};
TAVN_LEVEL_SUITE(LinearRead1D);

TEST_P(LinearRead1D, WorkedCases) {
    const level l = GetParam();
    image img(5, 4);
    fill_5x4(img);
    const image_desc d2 = img.desc_2d(), d1 = img.desc_1d();
    struct case_1d {
        int bits;
        // d2 is the normal 2D view and d1 the 1D view with row pitch 0. The same function must
        // serve both.
        const image_desc* d;
        // The 1D reads blend along x but pick a single row. At (2.25, 1.75) row 1 gives 0.25 * 12
        // + 0.75 * 13 = 12.75, whereas blending rows 1 and 2 as well would give 15.25.
        float x, y, r, a;
    } cases[] = {
        {17, &d2, 2.25f, 0.5f, 2.75f, 1.0f},
        {17, &d2, -0.25f, 0.5f, 0.25f, 0.25f},
        {17, &d2, 4.75f, 0.5f, 3.75f, 0.75f},
        {17, &d2, 2.25f, 1.75f, 12.75f, 1.0f},
        {17, &d2, 5.5f, 0.5f, 0.0f, 0.0f},
        {17, &d2, -1.0f, 0.5f, 0.0f, 0.0f},
        {17, &d2, nan_, 0.5f, 0.0f, 0.0f},
        {17, &d2, below_half, 0.5f, 1.0f, 1.0f},
        {25, &d2, 0.5f, 0.5f, 13.0f, 1.0f},
        {25, &d2, 0.5f, 0.125f, 3.0f, 1.0f},
        // row pitch 0: every y lands on row 0, row -1 included
        {17, &d1, 2.25f, 0.0f, 2.75f, 1.0f},
        {17, &d1, 2.25f, 9.0f, 2.75f, 1.0f},
        {17, &d1, 2.25f, nan_, 2.75f, 1.0f},
        {25, &d1, 0.45f, -inf, 2.75f, 1.0f},
        {17, &d1, 4.75f, 1e30f, 3.75f, 0.75f},
    };
    for (const case_1d& c : cases) {
        const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
        const ref::color model = ref::read_linear_1d(*c.d, c.bits, c.x, c.y);
        EXPECT_TRUE(same_bits(model, want)) << "reference: " << show(model);
        // Lanes 2 and 3 hold NaN and -1 to show that they do not influence the result.
        const ref::color got = to_color(slot(l, TAVN_T_READ_1D_FF + c.bits)(c.d, tavn_float4{c.x, c.y, nan_, -1.0f}));
        EXPECT_TRUE(same_bits(got, want))
            << where(l, "1D " + std::to_string(c.bits), c.x, c.y) << " got " << show(got) << " want " << show(want);
    }
}

// Every read of this file, on random images and coordinates: each level
// against the reference, and the levels against each other bit for bit (NaN payloads apart).
TEST_P(BilinearRead, RandomAgainstReference) {
    const level l = GetParam();
    // Fixed seeds make a failure repeatable and give each level the same images and coordinates.
    std::mt19937 rng(1104);
    coords gen(7);
    int compared = 0;
    for (int round = 0; round < 120; ++round) {
        const int w = std::uniform_int_distribution<int>(1, 7)(rng), h = std::uniform_int_distribution<int>(1, 6)(rng);
        // The pitch is in bytes: four per pixel, with zero to two spare pixels at the end of a
        // row. A read that took the width for the pitch would land in the wrong place.
        const size_t pitch = 4 * (w + static_cast<int>(rng() % 3));
        image img(w, h, 1, (round & 1) ? guard::after : guard::before, pitch);
        // Poisoning comes before the fill, so the pixels are overwritten and the poison remains in
        // the row padding, where a stray tap would pick it up.
        poison(img);
        fill_random(img, rng, round % 3 == 0);
        const image_desc d = img.desc_2d();
        const image_desc d1 = img.desc_1d();
        for (int bits : samplers::linear) {
            const bool norm = bits & 8;
            for (int n = 0; n < 40; ++n) {
                const float s[2] = {gen.any(norm, d.size[0]), gen.any(norm, d.size[1])};
                // Coordinates that callable rejects are never passed to a read. Those that
                // comparable rejects are still read, but are checked only between functions and
                // levels, not against the reference.
                if (!callable(bits, s, d.size, 2)) continue;
                const tavn_float4 coord{s[0], s[1], gen.uniform(-9.0f, 9.0f), nan_};
                const bool cmp = comparable(bits, s, 2);
                const ref::color want = cmp ? ref::read_bilinear_2d(d, bits, s[0], s[1]) : ref::color{};
                ref::color own_level{};
                // the lowest level's first function
                const ref::color first = to_color(readers_2d(levels().front(), bits)[0].fn(&d, coord));
                for (auto& [name, fn] : readers_2d(l, bits)) {
                    // The first reader in the list sets own_level before it is compared, so the
                    // later ones are measured against it.
                    const ref::color got = to_color(fn(&d, coord));
                    // every function of one level, the interleaved twin included, gives the same bits
                    if (name == readers_2d(l, bits)[0].name) own_level = got;
                    // Within one level the bits must match exactly, NaN payloads included. Between
                    // levels, and against the reference, any NaN matches any other.
                    EXPECT_TRUE(same_bits(got, own_level)) << where(l, name, s[0], s[1]) << " differs from "
                                                           << readers_2d(l, bits)[0].name << ": " << show(got);
                    EXPECT_TRUE(same_bits_nan_any(got, first))
                        << where(l, name, s[0], s[1]) << " levels differ: " << show(got) << " vs " << show(first);
                    if (cmp) {
                        ++compared;
                        // A mismatch with the reference ends the test, which avoids a flood of
                        // messages from the many remaining inputs.
                        ASSERT_TRUE(same_bits_nan_any(got, want)) << where(l, name, s[0], s[1]) << " " << w << "x" << h
                                                                  << " got " << show(got) << " want " << show(want);
                    }
                }
            }
        }
        // the 1D reads on the 1D view (row pitch 0: any y is row 0)
        for (int bits : {17, 25}) {
            for (int n = 0; n < 40; ++n) {
                // Row pitch 0 sends each y to row 0, so y is drawn with a nominal extent of 1 and
                // may be anything. No callable filter is needed, because both samplers are clamp
                // modes.
                const float x = gen.any(bits & 8, d1.size[0]), y = gen.any(bits & 8, 1.0f);
                const ref::color want = ref::read_linear_1d(d1, bits, x, y);
                const ref::color got = to_color(slot(l, bits)(&d1, tavn_float4{x, y, nan_, inf}));
                ASSERT_TRUE(same_bits_nan_any(got, want))
                    << where(l, "1D " + std::to_string(bits), x, y) << " got " << show(got) << " want " << show(want);
            }
        }
    }
    // The skips above could silently leave little to check, so the test also demands a minimum
    // number of comparisons with the reference.
    EXPECT_GT(compared, 10000);
}

// Lanes 2 and 3 of coord and the descriptor's slice_pitch change nothing.
TEST_P(BilinearRead, IgnoredLanesAndSlicePitch) {
    const level l = GetParam();
    std::mt19937 rng(42);
    coords gen(43);
    image img(6, 5);
    fill_random(img, rng, true);
    const image_desc d = img.desc_2d(), d1 = img.desc_1d();
    image_desc junk = d, junk1 = d1;
    // The copies differ from the originals in slice_pitch alone and describe the same pixels, so a
    // different colour can come only from that field or from lanes 2 and 3.
    junk.slice_pitch = junk1.slice_pitch = 0xDEADBEEF0123ull;
    const float lanes[] = {nan_, -inf, 1e30f, -7.0f, 0.5f};
    for (int bits : samplers::linear)
        for (int n = 0; n < 200; ++n) {
            const float s[2] = {gen.any(bits & 8, 6.0f), gen.any(bits & 8, 5.0f)};
            if (!callable(bits, s, d.size, 2)) continue;
            const float z = lanes[rng() % 5], w = lanes[rng() % 5];
            for (auto& [name, fn] : readers_2d(l, bits)) {
                const ref::color base = to_color(fn(&d, tavn_float4{s[0], s[1], 0.0f, 0.0f}));
                const ref::color other = to_color(fn(&junk, tavn_float4{s[0], s[1], z, w}));
                EXPECT_TRUE(same_bits(base, other)) << where(l, name, s[0], s[1]) << " lanes " << z << "," << w;
            }
            // At these two samplers the 1D reads stand in place of a second 2D read. readers_2d
            // leaves them out, so they are checked here on the 1D view.
            if (bits == 17 || bits == 25) {
                const ref::color base = to_color(slot(l, bits)(&d1, tavn_float4{s[0], s[1], 0.0f, 0.0f}));
                const ref::color other = to_color(slot(l, bits)(&junk1, tavn_float4{s[0], s[1], z, w}));
                EXPECT_TRUE(same_bits(base, other)) << where(l, "1D", s[0], s[1]) << " lanes " << z << "," << w;
            }
        }
}

// Images flush against a guard page on either side: no coordinate, however
// far out, NaN or infinite, makes a non-clamp_none read leave the image.
TEST_P(BilinearRead, GuardPagesWithExtremeCoordinates) {
    const level l = GetParam();
    // Besides NaN and the infinities, the list has values at and past the limits of a 32-bit
    // integer, where converting to an index no longer gives a usable number, and values right at
    // the half-pixel boundary.
    const float extreme[] = {nan_,           -nan_,         inf,         -inf,  1e30f,      -1e30f, 2147483648.0f,
                             -2147483648.0f, 4294967296.0f, 16777216.0f, -0.0f, below_half, 1.0f,   0.5f};
    for (guard side : {guard::after, guard::before})
        for (int w : {1, 2, 5})
            for (int h : {1, 3}) {
                image img(w, h, 1, side);
                // The value is different for each pixel at these sizes, so a read that stays
                // inside but takes the wrong pixel also fails.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) img.set(x, y, 0, 2.0f + x + 8.0f * y);
                const image_desc d = img.desc_2d(), d1 = img.desc_1d();
                for (float x : extreme)
                    for (float y : extreme) {
                        for (int bits : samplers::linear) {
                            // Address mode 0 is clamp_none, which does not confine the coordinate
                            // and so cannot take these values.
                            if ((bits & 7) == 0) continue;
                            const float s[2] = {x, y};
                            for (auto& [name, fn] : readers_2d(l, bits)) {
                                // The call itself is part of the test: a read beyond the image on
                                // the guarded side faults, so it is made even when the colour
                                // cannot be compared.
                                const ref::color got = to_color(fn(&d, tavn_float4{x, y, 0.0f, 0.0f}));
                                if (comparable(bits, s, 2)) {
                                    const ref::color want = ref::read_bilinear_2d(d, bits, x, y);
                                    EXPECT_TRUE(same_bits_nan_any(got, want))
                                        << where(l, name, x, y) << " got " << show(got) << " want " << show(want);
                                }
                            }
                        }
                        for (int bits : {17, 25}) {
                            const ref::color got = to_color(slot(l, bits)(&d1, tavn_float4{x, y, 0.0f, 0.0f}));
                            const ref::color want = ref::read_linear_1d(d1, bits, x, y);
                            EXPECT_TRUE(same_bits_nan_any(got, want)) << where(l, "1D", x, y) << show(got);
                        }
                    }
            }
}

// In every rounding mode the reads follow the same operations (the
// reference computes in the same mode) and the repeating and clamping modes
// stay inside the image: on an image of equal pixels with poisoned padding
// the colour is that pixel's exactly.
TEST_P(BilinearRead, RoundingModes) {
    const level l = GetParam();
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    std::mt19937 rng(99);
    coords gen(100);
    for (int round = 0; round < 24; ++round) {
        const int w = 1 + round % 7, h = 1 + (round / 3) % 5;
        image img(w, h, 1, (round & 1) ? guard::after : guard::before, 4 * (w + 1));
        // The flat image has its guard page on the opposite side and a different pitch, so one
        // round covers both sides with the same coordinates.
        image flat(w, h, 1, (round & 1) ? guard::before : guard::after, 4 * (w + 2));
        poison(img);
        poison(flat);
        fill_random(img, rng, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) flat.set(x, y, 0, 3.0f);
        const image_desc d = img.desc_2d(), df = flat.desc_2d();
        for (int mode : modes) {
            // The two clamp_none samplers, 16 and 24, are left out because random coordinates may
            // lie outside the image.
            for (int bits : {17, 18, 25, 26, 27, 28}) {
                for (int n = 0; n < 60; ++n) {
                    const float s[2] = {gen.any(bits & 8, d.size[0]), gen.any(bits & 8, d.size[1])};
                    const tavn_float4 coord{s[0], s[1], 0.0f, 0.0f};
                    // The mode is set before the reference runs, so the reference and the reads
                    // round alike. It has to be set again here because the loop below switches
                    // modes around its checks.
                    ASSERT_EQ(std::fesetround(mode), 0);
                    const bool cmp = comparable(bits, s, 2);
                    const ref::color want = cmp ? ref::read_bilinear_2d(d, bits, s[0], s[1]) : ref::color{};
                    for (auto& [name, fn] : readers_2d(l, bits)) {
                        const ref::color got = to_color(fn(&d, coord));
                        const ref::color got_flat = to_color(fn(&df, coord));
                        // Back to the default mode for the checks and the formatting of messages.
                        // The mode under test is restored at the end of the loop body, before the
                        // next function is called.
                        std::fesetround(FE_TONEAREST);
                        if (cmp) {
                            EXPECT_TRUE(same_colour(got, want, mode != FE_TONEAREST))
                                << where(l, name, s[0], s[1]) << " mode " << mode << " got " << show(got) << " want "
                                << show(want);
                        }
                        // by value: x - x is -0.0 when rounding down
                        if (cmp && (bits & 7) != 1) {
                            // Blending equal pixels gives a difference of zero, so no weight can
                            // change 3.0, and a tap in the padding would show. Mode 1, clamp, is
                            // excluded because it blends with the border near the edges and
                            // returns less than 3.0 there.
                            EXPECT_TRUE(got_flat.v[0] == 3.0f && got_flat.v[1] == 0.0f && got_flat.v[2] == 0.0f &&
                                        got_flat.v[3] == 1.0f)
                                << where(l, name, s[0], s[1]) << " mode " << mode << " flat " << show(got_flat);
                        }
                        std::fesetround(mode);
                    }
                }
            }
        }
        // Leaves the default mode in place for the next round's image setup and for whatever runs
        // after this test.
        std::fesetround(FE_TONEAREST);
    }
}

// From an extent of 2^23 on, c - 0.5 can round up to the extent itself: the
// clamping and repeating modes must still read only pixels of the image.
TEST_P(BilinearRead, ExtentBeyond2p23StaysInside) {
    const level l = GetParam();
    // The last valid column is S - 1. At x = S the exact position would be S - 0.5, but floats are
    // 1 apart here, so the tap lands on S, one past the end, and the index needs a limit after the
    // rounding.
    const int w = (1 << 23) + 2;  // even: S - 0.5 rounds to S
    image img(w, 1, 1, guard::after);
    img.set(0, 0, 0, 5.0f);
    // The two last pixels differ, so a read that stops one column short gives 6 or a blend instead
    // of 7.
    img.set(w - 2, 0, 0, 6.0f);
    img.set(w - 1, 0, 0, 7.0f);
    const image_desc d = img.desc_2d();
    const float S = d.size[0];
    struct huge_case {
        int bits;
        // r = 0 stands for the border colour. In the clamp case at x = S, exact arithmetic would
        // mix half of the last pixel with the border, but rounding moves both taps outside, so
        // just the border is expected.
        float x, y, r;
    } cases[] = {
        {18, S, 0.5f, 7.0f},    {18, 1e30f, 0.5f, 7.0f}, {18, inf, 0.5f, 7.0f},
        {18, nan_, 0.5f, 7.0f}, {26, 1.0f, 0.5f, 7.0f},  {26, 2.0f, 0.5f, 7.0f},
        {28, 1.0f, 0.5f, 7.0f}, {28, 3.0f, 0.5f, 7.0f},  {27, -std::ldexp(1.0f, -30), 0.5f, 5.0f},
        {17, S, 0.5f, 0.0f},    {18, 0.0f, 0.5f, 5.0f},
    };
    for (const huge_case& c : cases)
        for (auto& [name, fn] : readers_2d(l, c.bits)) {
            const ref::color got = to_color(fn(&d, tavn_float4{c.x, c.y, 0.0f, 0.0f}));
            // channel_fill makes the full colour for an inside pixel, while the border also
            // differs in alpha, so the two cases cannot be expressed by the red value alone.
            const ref::color want = c.r == 0.0f ? ref::border_color() : ref::channel_fill(c.r);
            EXPECT_TRUE(same_bits(got, want)) << where(l, name, c.x, c.y) << " got " << show(got);
        }
}

}  // namespace
