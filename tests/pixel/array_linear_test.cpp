// One-pixel linear reads of image arrays: the bilinear 2D-array reads
// (fields 2304 and 1792) and the 1D-array clamp-to-border reads (slots 17
// and 25 of field 1792): worked cases, the layer rule, the scalar reference
// on random inputs, guard pages, rounding modes, lane 3.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "check.h"
#include "levels.h"
#include "ref_linear.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

tavn_read_ff_fn at(level l, int s) { return tavn_host::as<tavn_read_ff_fn>(transposed(l)[s]); }

std::string where(level l, int s, float x, float y, float layer) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s slot %d at (%.9g, %.9g, layer %.9g) [%08x %08x %08x]", tavn_host::level_name(l),
                  s, x, y, layer, bits_of(x), bits_of(y), bits_of(layer));
    return buf;
}

// A W x H x layers array whose pixel (x, y) of layer L holds 1 + x + 10y + 100L.
void fill_layers(image& img) {
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.set(x, y, z, 1.0f + x + 10.0f * y + 100.0f * z);
}

struct worked_case {
    int layers;  // 3 or 8
    int bits;
    float x, y, layer;
    float r, a;
};

// On the 5 x 4 array; the 2D-array read serves both fields at these bits.
const worked_case worked_2d[] = {
    // the layer: nearest whole layer, ties to even, limited to the stack
    {3, 16, 2.5f, 1.5f, -0.7f, 13.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, -0.5f, 13.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, -inf, 13.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 0.5f, 13.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 1.2f, 113.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 1.5f, 213.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 2.5f, 213.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 2.6f, 213.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, 100.0f, 213.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, inf, 213.0f, 1.0f},
    {3, 16, 2.5f, 1.5f, nan_, 213.0f, 1.0f},
    {8, 16, 2.5f, 1.5f, 2.5f, 213.0f, 1.0f},
    {8, 16, 2.5f, 1.5f, 3.5f, 413.0f, 1.0f},
    {8, 16, 2.5f, 1.5f, 4.5f, 413.0f, 1.0f},
    {8, 16, 2.5f, 1.5f, 6.5f, 613.0f, 1.0f},
    {8, 16, 2.5f, 1.5f, 7.5f, 713.0f, 1.0f},
    // normalized x and y are scaled, the layer is not
    {3, 24, 0.5f, 0.5f, 1.2f, 118.0f, 1.0f},
    // four taps of one layer, never two layers
    {3, 16, 1.75f, 2.25f, 1.5f, 219.75f, 1.0f},
    {3, 16, 1.75f, 2.25f, 1.2f, 119.75f, 1.0f},
    {3, 24, 0.35f, 0.5625f, 1.5f, 219.75f, 1.0f},
    // clamp: x outside is border_color on every layer; the layer never is
    {3, 17, -0.75f, 1.5f, 0.0f, 0.0f, 0.0f},
    {3, 17, -0.75f, 1.5f, 2.0f, 0.0f, 0.0f},
    {3, 17, 1e9f, 1.5f, 1.0f, 0.0f, 0.0f},
    {3, 17, 2.5f, 1.5f, -5.0f, 13.0f, 1.0f},
    {3, 17, 2.5f, 1.5f, 9.0f, 213.0f, 1.0f},
    {3, 17, -0.25f, 1.5f, 1.0f, 27.75f, 0.25f},
    {3, 17, 2.5f, -0.25f, 1.0f, 25.75f, 0.25f},
    // repeating modes wrap x and y, never the layer
    {3, 27, 0.5f, 0.375f, -3.2f, 13.0f, 1.0f},
    {3, 27, 0.5f, 0.375f, 7.0f, 213.0f, 1.0f},
    {3, 28, 0.5f, 0.375f, -3.2f, 13.0f, 1.0f},
    {3, 28, 0.5f, 0.375f, 7.0f, 213.0f, 1.0f},
    {3, 27, 0.0f, 0.375f, 1.0f, 113.0f, 1.0f},
    {3, 27, 0.95f, 0.375f, 1.0f, 114.0f, 1.0f},
    {3, 28, -0.25f, 0.375f, 1.0f, 111.75f, 1.0f},
    // clamp_edge
    {3, 18, nan_, 1.5f, 1.0f, 115.0f, 1.0f},
    {3, 26, 1.0f, 0.375f, 2.0f, 215.0f, 1.0f},
};

class ArrayLinearRead : public check::by_level {};
TAVN_LEVEL_SUITE(ArrayLinearRead);

TEST_P(ArrayLinearRead, WorkedCases2D) {
    const level l = GetParam();
    image a3(5, 4, 3, guard::after), a8(5, 4, 8, guard::before);
    fill_layers(a3);
    fill_layers(a8);
    const image_desc d3 = a3.desc_array(), d8 = a8.desc_array();
    for (const worked_case& c : worked_2d) {
        const image_desc& d = c.layers == 3 ? d3 : d8;
        const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
        const ref::color model = ref::read_bilinear_array(d, c.bits, c.x, c.y, c.layer);
        EXPECT_TRUE(same_bits(model, want)) << "reference at bits " << c.bits << ": " << show(model);
        for (int field : {TAVN_T_READ_2D_ARR_FF, TAVN_T_READ_1D_ARR_FF}) {
            if (field == TAVN_T_READ_1D_ARR_FF && (c.bits == 17 || c.bits == 25)) continue;
            const int s = field + c.bits;
            const ref::color got = to_color(at(l, s)(&d, tavn_float4{c.x, c.y, c.layer, nan_}));
            EXPECT_TRUE(same_bits(got, want)) << where(l, s, c.x, c.y, c.layer) << " got " << show(got);
        }
    }
}

// Wrapped x taps with y skipped: the array read reads and blends one row
// (the 2D read would blend the row with itself and turn inf into NaN); a
// one-row layer reads row 0 only, flush against the guard page.
TEST_P(ArrayLinearRead, RepeatReadsOneRowWhenYIsSkipped) {
    const level l = GetParam();
    for (int h : {4, 1}) {
        image img(5, h, 3, guard::after);
        fill_layers(img);
        img.set(0, h - 1, 2, inf);
        img.set(4, h - 1, 2, 5.0f);
        const image_desc d = img.desc_array();
        const float y = (h - 0.5f) / h;  // centre of the last row: y skipped

        const int s = TAVN_T_READ_2D_ARR_FF + 27;
        const ref::color got = to_color(at(l, s)(&d, tavn_float4{0.0f, y, 2.0f, 0.0f}));
        EXPECT_TRUE(same_bits(got, ref::channel_fill(inf))) << where(l, s, 0.0f, y, 2.0f) << show(got);
        const ref::color mid = to_color(at(l, s)(&d, tavn_float4{1.0f, y, 1.0f, 0.0f}));
        const float want = 100.0f + 10.0f * (h - 1) + 3.0f;  // columns 4 and 0 at 0.5 each
        EXPECT_TRUE(same_bits(mid, ref::channel_fill(want))) << where(l, s, 1.0f, y, 1.0f) << show(mid);
    }
}

TEST_P(ArrayLinearRead, WorkedCases1DArray) {
    const level l = GetParam();
    image img(4, 1, 3, guard::after);
    fill_layers(img);
    const image_desc d = img.desc_1d_array();
    struct case_1d {
        int bits;
        float x, layer, r, a;
    } cases[] = {
        {17, 0.5f, 0.0f, 1.0f, 1.0f},     {17, 0.5f, 2.0f, 201.0f, 1.0f},     {17, 0.0f, 1.0f, 50.5f, 0.5f},
        {17, 4.0f, 1.0f, 52.0f, 0.5f},    {17, 5.0f, 1.0f, 0.0f, 0.0f},       {17, -1.0f, 1.0f, 0.0f, 0.0f},
        {17, 1.25f, 1.0f, 101.75f, 1.0f}, {17, nan_, 1.0f, 0.0f, 0.0f},       {17, 1.25f, nan_, 201.75f, 1.0f},
        {17, 1.25f, -inf, 1.75f, 1.0f},   {25, 0.3125f, 1.0f, 101.75f, 1.0f}, {25, 1.0f, 0.4f, 2.0f, 0.5f},
    };
    const float lane1[] = {0.0f, 0.5f, 9.0f, -3.0f, nan_, inf};
    for (const case_1d& c : cases) {
        const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
        const ref::color model = ref::read_linear_1d_array(d, c.bits, c.x, c.layer);
        EXPECT_TRUE(same_bits(model, want)) << "reference: " << show(model);
        const int s = TAVN_T_READ_1D_ARR_FF + c.bits;
        for (float y : lane1) {
            const ref::color got = to_color(at(l, s)(&d, tavn_float4{c.x, y, c.layer, nan_}));
            EXPECT_TRUE(same_bits(got, want)) << where(l, s, c.x, y, c.layer) << " got " << show(got);
        }
    }
    // the 2D-array clamp read on the same one-row array fades toward the
    // border away from y = 0.5; the 1D-array read does not
    const ref::color got = to_color(at(l, TAVN_T_READ_2D_ARR_FF + 17)(&d, tavn_float4{1.25f, 0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(same_bits(got, (ref::color{{50.875f, 0.0f, 0.0f, 0.5f}}))) << show(got);
}

// The SSE3 build takes round_limit from the host's table; any limit from
// 1.0 to 2^31 selects the same layer (the other levels ignore it).
TEST_P(ArrayLinearRead, RoundLimitDoesNotChangeTheLayer) {
    const level l = GetParam();
    alignas(16) unsigned char consts[TAVN_CONST_VECTORS_BYTES];
    image img(3, 2, 8);
    fill_layers(img);
    const float layers[] = {-0.7f, 0.49f, 0.5f, 1.5f, 2.5f, 3.5f, 1.2f, 6.51f, 7.5f, 1e9f, -1e9f, nan_, 8388607.5f};
    for (float limit : {8388608.0f, 1.0f, 2147483648.0f}) {
        std::memcpy(consts, tavn_host::const_vectors(), sizeof consts);
        for (int k = 0; k < 4; ++k) std::memcpy(consts + TAVN_CONST_ROUND_LIMIT + 4 * k, &limit, 4);
        image_desc d = img.desc_array();
        d.const_vectors = consts;
        for (float layer : layers)
            for (int bits : samplers::linear) {
                const float x = (bits & 8) ? 0.5f : 1.5f, y = (bits & 8) ? 0.25f : 0.5f;
                const int s = TAVN_T_READ_2D_ARR_FF + bits;
                const ref::color got = to_color(at(l, s)(&d, tavn_float4{x, y, layer, 0.0f}));
                const ref::color want = ref::read_bilinear_array(d, bits, x, y, layer);
                EXPECT_TRUE(same_bits(got, want)) << where(l, s, x, y, layer) << " limit " << limit;
            }
    }
}

float random_layer(coords& gen, float layers) {
    switch (gen.u32() % 6) {
        case 0:
            return std::floor(gen.uniform(-2.0f, layers + 2.0f)) + 0.5f;
        case 1:
            return std::nextafter(std::floor(gen.uniform(-1.0f, layers + 1.0f)) + 0.5f, (gen.u32() & 1) ? inf : -inf);
        case 2:
            return gen.uniform(-3.0f, layers + 3.0f);
        default:
            return gen.unnormalized(layers, true);
    }
}

// Random arrays, pitches with padding, both guard sides, every rounding
// mode: the 2D-array reads of both fields and the 1D-array reads against
// the reference, the levels against each other, lane 3 ignored.
TEST_P(ArrayLinearRead, RandomAgainstReference) {
    const level l = GetParam();
    std::mt19937 rng(1106);
    coords gen(13);
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    int compared = 0;
    for (int round = 0; round < 80; ++round) {
        const int w = 1 + rng() % 6, h = 1 + rng() % 5, n_layers = 1 + rng() % 4;
        const size_t rp = 4 * (w + rng() % 2), sp = rp * (h + rng() % 2);
        image img(w, h, n_layers, (round & 1) ? guard::after : guard::before, rp, sp);
        poison(img);
        fill_random(img, rng, round % 4 == 0);
        const image_desc d = img.desc_array(), d1 = img.desc_1d_array();
        const int mode = modes[round % 4];
        for (int bits : samplers::linear) {
            const bool norm = bits & 8;
            for (int n = 0; n < 30; ++n) {
                const float s[2] = {gen.any(norm, d.size[0]), gen.any(norm, d.size[1])};
                const float layer = random_layer(gen, d.size[2]);
                const float junk = (rng() & 1) ? nan_ : -inf;
                struct call {
                    int slot;
                    const image_desc* d;
                    bool one_d;
                };
                std::vector<call> calls;
                if (callable(bits, s, d.size, 2)) calls.push_back({TAVN_T_READ_2D_ARR_FF + bits, &d, false});
                if (bits == 17 || bits == 25)
                    calls.push_back({TAVN_T_READ_1D_ARR_FF + bits, &d1, true});
                else if (callable(bits, s, d.size, 2))
                    calls.push_back({TAVN_T_READ_1D_ARR_FF + bits, &d, false});
                for (const call& c : calls) {
                    const bool cmp = c.one_d ? true : comparable(bits, s, 2);
                    std::fesetround(mode);
                    const ref::color want = !cmp      ? ref::color{}
                                            : c.one_d ? ref::read_linear_1d_array(*c.d, bits, s[0], layer)
                                                      : ref::read_bilinear_array(*c.d, bits, s[0], s[1], layer);
                    // against the lowest level too
                    const ref::color got = to_color(at(l, c.slot)(c.d, tavn_float4{s[0], s[1], layer, 0.0f}));
                    const ref::color other = to_color(at(l, c.slot)(c.d, tavn_float4{s[0], s[1], layer, junk}));
                    const ref::color first =
                        to_color(at(levels().front(), c.slot)(c.d, tavn_float4{s[0], s[1], layer, 0.0f}));
                    std::fesetround(FE_TONEAREST);
                    EXPECT_TRUE(same_colour(got, first, mode != FE_TONEAREST))
                        << where(l, c.slot, s[0], s[1], layer) << " mode " << mode << " levels: " << show(got) << " vs "
                        << show(first);
                    EXPECT_TRUE(same_bits(got, other)) << where(l, c.slot, s[0], s[1], layer) << " lane 3";
                    if (cmp) {
                        ++compared;
                        ASSERT_TRUE(same_colour(got, want, mode != FE_TONEAREST))
                            << where(l, c.slot, s[0], s[1], layer) << " " << w << "x" << h << "x" << n_layers
                            << " mode " << mode << " got " << show(got) << " want " << show(want);
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// Extreme coordinates and layers against guard pages on either side.
TEST_P(ArrayLinearRead, GuardPagesWithExtremeCoordinates) {
    const level l = GetParam();
    const float extreme[] = {nan_, inf, -inf, 1e30f, -3e9f, 16777217.0f, -0.0f, 0.5f, 1.0f};
    for (guard side : {guard::after, guard::before})
        for (int w : {1, 4})
            for (int h : {1, 2}) {
                image img(w, h, 2, side);
                fill_layers(img);
                const image_desc d = img.desc_array(), d1 = img.desc_1d_array();
                for (int bits : samplers::linear) {
                    if ((bits & 7) == 0) continue;
                    for (float x : extreme)
                        for (float y : extreme)
                            for (float layer : extreme) {
                                const float s[2] = {x, y};
                                const int s2 = TAVN_T_READ_2D_ARR_FF + bits;
                                const ref::color got = to_color(at(l, s2)(&d, tavn_float4{x, y, layer, 0.0f}));
                                if (comparable(bits, s, 2)) {
                                    const ref::color want = ref::read_bilinear_array(d, bits, x, y, layer);
                                    EXPECT_TRUE(same_bits_nan_any(got, want)) << where(l, s2, x, y, layer);
                                }
                                if (bits == 17 || bits == 25) {
                                    const int s1 = TAVN_T_READ_1D_ARR_FF + bits;
                                    const ref::color g1 = to_color(at(l, s1)(&d1, tavn_float4{x, y, layer, 0.0f}));
                                    const ref::color w1 = ref::read_linear_1d_array(d1, bits, x, layer);
                                    EXPECT_TRUE(same_bits_nan_any(g1, w1)) << where(l, s1, x, y, layer);
                                }
                            }
                }
            }
}

}  // namespace
