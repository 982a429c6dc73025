// Nearest and integer-coordinate reads of 2D image arrays: the layer rule,
// x and y by the per-axis rules, the SSE3 level's round_limit, and every
// level against the scalar reference on guard-paged images.
#include <cmath>
#include <limits>

#include "levels.h"
#include "read_calls.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// Bases of two slot ranges that take the same 2D-array descriptor here. Adding a sampler's bits
// gives the slot, and the tests below expect both slots to return the same bits for the same
// coordinates, so each float check runs once per base.
const int float_fields[] = {TAVN_T_READ_2D_ARR_FF, TAVN_T_READ_1D_ARR_FF};

// One expectation for the layer lane alone: with a stack of this many layers, a lane value of z
// must select layer expect, whatever the sampler.
struct layer_case {
    int layers;
    float z;
    int expect;
};
// Rounding goes to the nearest whole layer with ties to even, and the result is then limited to
// the stack: of 8 layers, 2.5 gives 2, 3.5 gives 4, and 7.5 rounds to 8 and is limited to 7. NaN
// of either sign selects the last layer. 0.49999997 must stay on layer 0, which floor(z + 0.5)
// would miss, because that sum rounds up to 1.0 in float32.
const layer_case layer_cases[] = {
    {3, -0.7f, 0},          {3, -0.5f, 0},  {3, -inf, 0},  {3, 0.5f, 0},        {3, 1.5f, 2},       {3, 2.5f, 2},
    {3, 2.6f, 2},           {3, 100.0f, 2}, {3, inf, 2},   {3, nan_, 2},        {3, -nan_, 2},      {3, -0.0f, 0},
    {3, 1.2f, 1},           {3, -5.0f, 0},  {3, 9.0f, 2},  {3, 0.49999997f, 0}, {3, 1.4999999f, 1}, {3, 8388609.0f, 2},
    {3, -1073741824.0f, 0}, {3, 3e9f, 2},   {3, -3e9f, 0}, {8, 2.5f, 2},        {8, 3.5f, 4},       {8, 4.5f, 4},
    {8, 5.5f, 6},           {8, 6.5f, 6},   {8, 7.5f, 7},  {8, 0.5f, 0},        {8, 6.4999995f, 6}, {8, 1e-40f, 0},
    {1, 0.7f, 0},           {1, nan_, 0},
};

// x and y at the centre of pixel (1, 2), in the sampler's coordinates.
float centre(int bits, float p, float W) { return (bits & 8) ? (p + 0.5f) / W : p + 0.5f; }

class ArrayNearest : public check::by_level {};
TAVN_LEVEL_SUITE(ArrayNearest);

// Only the layer lane varies here. x and y sit at a pixel centre, where every nearest sampler
// picks the same pixel, so a wrong colour points at the layer choice.
TEST_P(ArrayNearest, LayerLaneUnderEverySampler) {
    const level l = GetParam();
    // These depths have to cover every depth used in layer_cases: a row with another depth would
    // be skipped by the test below without any failure.
    for (int layers : {1, 3, 8}) {
        image img(4, 3, layers);
        calls::fill_tags(img);
        const image_desc d = img.desc_array();

        const tavn_slot* t = transposed(l);
        for (const layer_case& c : layer_cases) {
            if (c.layers != layers) continue;
            const ref::color want = ref::channel_fill(calls::tag(1, 2, c.expect));
            for (int b : samplers::nearest) {
                // Pixel (1, 2) of the 4 x 3 layer: 1.5 and 2.5 for unnormalized samplers, 0.375
                // and about 0.833 when bit 8 of the sampler asks for normalized coordinates.
                const float x = centre(b, 1, 4), y = centre(b, 2, 3);
                for (int field : float_fields) {
                    // Lane 3 carries NaN, so a read that lets it into the address or the colour
                    // fails the comparison.
                    ref::color got = calls::ff(t, field + b, &d, x, y, c.z, nan_);
                    EXPECT_TRUE(same_bits(got, want)) << tavn_host::level_name(l) << " slot " << field + b
                                                      << " layer lane " << c.z << " got " << show(got);
                }
                // The signed and unsigned integer reads must choose the same pixel as the float
                // reads; their expected value is the float colour passed through the reference's
                // conversion for that type.
                for (bool s : {true, false}) {
                    const int field = s ? TAVN_T_READ_2D_ARR_IF : TAVN_T_READ_2D_ARR_UF;
                    ref::icolor got = calls::xf(s, t, field + b, &d, x, y, c.z, nan_);
                    ref::icolor w = s ? ref::int_convert(want) : ref::uint_convert(want);
                    EXPECT_TRUE(calls::same(got, w))
                        << tavn_host::level_name(l) << " slot " << field + b << " layer lane " << c.z;
                }
            }
        }
    }
}

// x and y follow their own rules; the layer lane is never scaled, wrapped,
// mirrored or tested against the border.
struct xy_case {
    // Sampler bits: 8 marks normalized coordinates and the low three bits select the addressing
    // mode. The value is added to the field base to form the slot.
    int bits;
    float x, y, z;
    int ex, ey, ez;  // ex = -1: border_color
};
// In the first row 0.5 * 4 = 2 and 0.5 * 3 = 1.5 give pixel (2, 1), while layer 1.2 gives 1;
// scaled by 3 it would be 3.6 and end on layer 2. With repeat, x = 1.125 wraps to 0.125 and lands
// in column 0, y = -0.25 wraps to 0.75 and lands in row 2, yet layer 7 is limited to 2. Under mode
// 1, x = 4.0 is already outside a width of 4, but -0.0 is inside.
const xy_case xy_cases[] = {
    {8, 0.5f, 0.5f, 1.2f, 2, 1, 1},  // normalized x, y scaled; layer not
    {9, 0.5f, 0.5f, 1.2f, 2, 1, 1},      {10, 0.5f, 0.5f, 1.5f, 2, 1, 2},
    {11, 0.5f, 0.5f, -3.2f, 2, 1, 0},  // repeat does not wrap the layer
    {11, 1.125f, -0.25f, 7.0f, 0, 2, 2}, {12, 0.5f, 0.5f, -3.2f, 2, 1, 0},
    {12, -0.125f, 1.25f, 7.0f, 0, 2, 2},  // mirrored does not fold it
    {1, -0.5f, 1.5f, 0.0f, -1, 0, 0},    {1, -0.5f, 1.5f, 1.0f, -1, 0, 0},
    {1, 4.0f, 1.5f, 2.0f, -1, 0, 0},     {1, 1.5f, 3.0f, 1.0f, -1, 0, 0},
    {1, 1.5f, nan_, 1.0f, -1, 0, 0},     {9, 1.0f, 0.5f, 1.0f, -1, 0, 0},
    {1, 1.5f, 1.5f, -5.0f, 1, 1, 0},     {1, 1.5f, 1.5f, 9.0f, 1, 1, 2},
    {1, -0.0f, 2.999f, 1.0f, 0, 2, 1},   {2, -7.0f, 100.0f, -2.0f, 0, 2, 0},
    {0, 100.0f, -0.5f, 1.5f, 3, 0, 2},   {10, nan_, inf, nan_, 3, 2, 2},
};

TEST_P(ArrayNearest, XAndYByTheirRulesLayerBySelection) {
    const level l = GetParam();
    image img(4, 3, 3);
    calls::fill_tags(img);
    const image_desc d = img.desc_array();

    const tavn_slot* t = transposed(l);
    for (const xy_case& c : xy_cases) {
        // A negative ex stands for the border colour, and ey and ez are then not used; otherwise
        // the three values name the one pixel whose tag must come back.
        const ref::color want = c.ex < 0 ? ref::border_color() : ref::channel_fill(calls::tag(c.ex, c.ey, c.ez));
        for (int field : float_fields) {
            ref::color got = calls::ff(t, field + c.bits, &d, c.x, c.y, c.z);
            EXPECT_TRUE(same_bits(got, want)) << tavn_host::level_name(l) << " slot " << field + c.bits << " (" << c.x
                                              << ", " << c.y << ", " << c.z << ") got " << show(got);
        }
    }
}

// Integer coordinates, W = 4, H = 3, three layers.
struct fi_case {
    // Addressing mode, added directly to the base of the integer-coordinate field. There is no
    // normalized bit here, since x, y and z are whole pixel and layer numbers.
    int addr;
    int32_t x, y, z;
    int ex, ey, ez;  // ex = -1: border_color
};
// Floats just below 2^31 are 128 apart, so this value lies halfway between two of them and the tie
// goes up to 2^31, which no longer fits in int32. It catches a range test made only after a trip
// through float.
const int32_t big = 2147483584;  // 2^31 - 64: rounds to 2^31 in float32
// Rows of mode 0 keep x and y inside the image and let only the layer leave it. In mode 1 an x or
// y outside gives the border colour, whatever the layer, while a layer outside is still limited:
// (3, 2, 3) reads layer 2. Mode 2 limits all three, so (-5, 6, -2) reads (0, 2, 0). 16777217 is
// 2^24 + 1, the first whole number float32 cannot hold.
const fi_case fi_cases[] = {
    {0, 2, 1, 1, 2, 1, 1},          {0, 3, 2, -3, 3, 2, 0},
    {0, 0, 0, 100, 0, 0, 2},        {0, 1, 1, INT32_MIN, 1, 1, 0},
    {0, 1, 1, INT32_MAX, 1, 1, 2},  {1, -1, 0, 1, -1, 0, 0},
    {1, 4, 0, 1, -1, 0, 0},         {1, 0, -1, 0, -1, 0, 0},
    {1, 0, 3, 2, -1, 0, 0},         {1, 4, 0, -7, -1, 0, 0},
    {1, 3, 2, 3, 3, 2, 2},          {1, 3, 2, 2, 3, 2, 2},
    {1, 0, 0, -1, 0, 0, 0},         {1, 1, 2, 100, 1, 2, 2},
    {1, big, 0, 0, -1, 0, 0},       {1, -16777217, 0, 0, -1, 0, 0},
    {1, 16777217, 0, 0, -1, 0, 0},  {1, INT32_MIN, 0, 0, -1, 0, 0},
    {1, 0, INT32_MAX, 0, -1, 0, 0}, {2, -5, 6, -2, 0, 2, 0},
    {2, 4, 3, 3, 3, 2, 2},          {2, INT32_MAX, INT32_MIN, 1, 3, 0, 1},
    {2, big, big, 0, 3, 2, 0},      {2, -big, 16777217, 1, 0, 2, 1},
    {2, 2, 1, INT32_MAX, 2, 1, 2},  {2, 2, 1, -16777217, 2, 1, 0},
};

TEST_P(ArrayNearest, IntegerCoordinates) {
    const level l = GetParam();
    // The guard page lies on one side of the image at a time, so both placements are needed to
    // catch reads past the end and reads before the start.
    for (guard side : {guard::after, guard::before}) {
        image img(4, 3, 3, side);
        calls::fill_tags(img);
        const image_desc d = img.desc_array();

        const tavn_slot* t = transposed(l);
        for (const fi_case& c : fi_cases) {
            const ref::color want = c.ex < 0 ? ref::border_color() : ref::channel_fill(calls::tag(c.ex, c.ey, c.ez));
            ref::color got = calls::fi(t, TAVN_T_READ_2D_ARR_FI + c.addr, &d, c.x, c.y, c.z, INT32_MIN);
            EXPECT_TRUE(same_bits(got, want)) << tavn_host::level_name(l) << " mode " << c.addr << " (" << c.x << ", "
                                              << c.y << ", " << c.z << ") got " << show(got);
            // The reference is held to the same hand-written results, because the random test
            // below relies on it for its expected colours.
            EXPECT_TRUE(same_bits(ref::read_array_int_coord(d, c.addr, c.x, c.y, c.z), want))
                << "reference, mode " << c.addr << " (" << c.x << ", " << c.y << ", " << c.z << ")";
        }
    }
}

// A descriptor whose const_vectors is a copy of the host's with round_limit
// replaced: only the SSE3 level reads it, and the layer may not change.
struct alignas(16) const_copy {
    // The struct's 16-byte alignment carries over to this first member, as aligned loads of
    // four-float vectors from it require.
    unsigned char bytes[TAVN_CONST_VECTORS_BYTES];
    explicit const_copy(float limit) {
        std::memcpy(bytes, tavn_host::const_vectors(), sizeof bytes);
        // round_limit is a vector of four equal floats, so all four lanes are replaced; the rest
        // of the table keeps the host's values.
        for (int k = 0; k < 4; ++k) std::memcpy(bytes + TAVN_CONST_ROUND_LIMIT + 4 * k, &limit, 4);
    }
};

TEST_P(ArrayNearest, LayerDoesNotDependOnRoundLimit) {
    const level l = GetParam();
    image img(2, 2, 8);
    calls::fill_tags(img);
    coords gen(0x5eed0001);
    std::vector<float> zs;
    for (const layer_case& c : layer_cases) zs.push_back(c.z);
    // Added to the table's values are points around 1 and 2^23, where float32 stops holding
    // fractions, and around 2^31, where int32 ends.
    for (float z : {2.0f, 8388608.0f, 8388607.5f, 1.0f, 0.99999994f, 1.5f, 2147483520.0f, 2147483648.0f, -1.5f})
        zs.push_back(z);
    for (int i = 0; i < 400; ++i) zs.push_back(gen.unnormalized(8.0f));
    for (float limit : {8388608.0f, 1.0f, 2147483648.0f, 0.0f, 0.5f}) {
        // The descriptor refers to these bytes, so the copy has to outlive every read made through
        // d in this pass of the loop.
        const_copy consts(limit);
        image_desc d = img.desc_array();
        d.const_vectors = consts.bytes;

        const tavn_slot* t = transposed(l);
        for (float z : zs) {
            // The expected layer is worked out from z alone, without the limit, so a result that
            // follows round_limit shows up as a mismatch.
            const int layer = ref::layer_clamp(z, 8.0f);
            const ref::color want = ref::channel_fill(calls::tag(1, 0, layer));
            for (int b : samplers::nearest) {
                ref::color got = calls::ff(t, TAVN_T_READ_2D_ARR_FF + b, &d, centre(b, 1, 2), centre(b, 0, 2), z);
                EXPECT_TRUE(same_bits(got, want)) << tavn_host::level_name(l) << " round_limit " << limit << " slot "
                                                  << b << " layer lane " << z << " got " << show(got);
            }
            // Converting a float outside the int32 range is undefined in C++. Written as a negated
            // comparison, the test also skips NaN, for which a plain >= would be false.
            if (!(std::fabs(z) < 2147483648.0f)) continue;
            const int32_t zi = static_cast<int32_t>(z);
            // The layer is worked out again from zi because the cast drops the fraction: z = 3.5
            // selects layer 4 as a float, but zi = 3 selects layer 3.
            const ref::color wi = ref::channel_fill(calls::tag(1, 0, ref::layer_clamp(float(zi), 8.0f)));
            for (int a : {1, 2}) {
                ref::color got = calls::fi(t, TAVN_T_READ_2D_ARR_FI + a, &d, 1, 0, zi);
                EXPECT_TRUE(same_bits(got, wi)) << tavn_host::level_name(l) << " round_limit " << limit << " mode " << a
                                                << " layer " << zi << " got " << show(got);
            }
        }
    }
}

// Every level against the reference on random coordinates, through both
// float fields, on images flush against a guard page on either side. The
// levels also agree where the colour is left free (repeat with NaN or
// infinity), and such reads stay inside the image.
TEST_P(ArrayNearest, RandomAgainstReference) {
    const level l = GetParam();
    struct shape {
        int w, h, layers;
    } shapes[] = {{1, 1, 1}, {4, 3, 3}, {5, 1, 8}, {7, 6, 2}, {3, 9, 5}};
    // The seed is fixed, so each level draws the same sequence and a failure can be repeated.
    coords gen(0x5eed0002);
    for (const shape& sh : shapes) {
        for (guard side : {guard::after, guard::before}) {
            image img(sh.w, sh.h, sh.layers, side);
            fill_distinct(img);
            const image_desc d = img.desc_array();
            const float W = float(sh.w), H = float(sh.h), L = float(sh.layers);
            for (int i = 0; i < 3000; ++i) {
                const int b = samplers::nearest[gen.u32() % 8];
                const bool norm = b & 8;
                // The layer is drawn from the unnormalized range even for normalized samplers, as
                // it is never scaled by the number of layers.
                const float x = gen.any(norm, W), y = gen.any(norm, H), z = gen.unnormalized(L);
                const float w = from_bits(gen.u32());
                // In this mode the test reads only coordinates that clamp_none_ok accepts on both
                // axes; other draws are dropped before any slot is called.
                if ((b & 7) == ref::clamp_none &&
                    !(calls::clamp_none_ok(norm, x, W) && calls::clamp_none_ok(norm, y, H)))
                    continue;
                const bool free = ref::colour_is_free(b & 7, x) || ref::colour_is_free(b & 7, y);
                // When the colour is free, the border colour only fills the variable and is not
                // compared, and the reference is not asked for a result.
                const ref::color want = free ? ref::border_color() : ref::read_nearest_array(d, b, x, y, z);
                // the lowest level's first field
                const ref::color first = calls::ff(transposed(levels().front()), float_fields[0] + b, &d, x, y, z, w);
                {
                    const tavn_slot* t = transposed(l);
                    for (int field : float_fields) {
                        ref::color got = calls::ff(t, field + b, &d, x, y, z, w);
                        // This is the one colour check that also runs for free colours. On the
                        // lowest level it still has a use, since it compares the second field with
                        // the first.
                        EXPECT_TRUE(same_bits(got, first)) << "levels differ: " << tavn_host::level_name(l);
                        if (!free) {
                            EXPECT_TRUE(same_bits(got, want))
                                << tavn_host::level_name(l) << " slot " << field + b << " (" << x << ", " << y << ", "
                                << z << ") image " << sh.w << "x" << sh.h << "x" << sh.layers << " got " << show(got)
                                << " want " << show(want);
                        }
                    }
                }
            }
            for (int i = 0; i < 2000; ++i) {
                const int a = samplers::int_coords[gen.u32() % 3];
                const int32_t x = gen.integer(sh.w), y = gen.integer(sh.h), z = gen.integer(sh.layers);
                // z is left out of this condition on purpose: the layer is limited to the stack in
                // every mode, so layers outside it are still tested here.
                if (a == ref::clamp_none && !(x >= 0 && x < sh.w && y >= 0 && y < sh.h)) continue;
                const ref::color want = ref::read_array_int_coord(d, a, x, y, z);
                {
                    ref::color got =
                        calls::fi(transposed(l), TAVN_T_READ_2D_ARR_FI + a, &d, x, y, z, int32_t(gen.u32()));
                    EXPECT_TRUE(same_bits(got, want))
                        << tavn_host::level_name(l) << " mode " << a << " (" << x << ", " << y << ", " << z << ") got "
                        << show(got) << " want " << show(want);
                }
            }
        }
    }
}

// Repeat and mirrored repeat with NaN or infinite x or y, on every layer
// lane: no read outside the image, on either side.
TEST_P(ArrayNearest, RepeatWithoutFiniteCoordinatesStaysInside) {
    const level l = GetParam();
    const float bad[] = {nan_, -nan_, inf, -inf, from_bits(0x7fa00001)};
    // Ordinary partners for the bad values, three of them needing no special care for NaN and one,
    // 3e9, far beyond the image, so that one axis can fail while the other still wraps.
    const float fine[] = {0.25f, -0.75f, 1.0f, 3e9f};
    for (guard side : {guard::after, guard::before}) {
        image img(3, 2, 2, side);
        fill_distinct(img);
        const image_desc d = img.desc_array();

        const tavn_slot* t = transposed(l);
        for (int b : {11, 12})
            for (float u : bad)
                for (float v : fine)
                    for (float z : {nan_, -inf, 1.0f, 5.0f}) {
                        for (int field : float_fields) {
                            // The results are dropped because the colour is free; what matters is
                            // that the access does not fault. Swapping u and v puts the bad value
                            // on each axis in turn.
                            calls::ff(t, field + b, &d, u, v, z);
                            calls::ff(t, field + b, &d, v, u, z);
                        }
                        for (bool s : {true, false}) {
                            const int field = s ? TAVN_T_READ_2D_ARR_IF : TAVN_T_READ_2D_ARR_UF;
                            calls::xf(s, t, field + b, &d, u, v, z);
                            // Here both axes are bad at once, a pairing the float reads above do
                            // not make.
                            calls::xf(s, t, field + b, &d, u, u, z);
                        }
                    }
    }
    // Reaching this point is the result: a read that ran into a guard page would have ended the
    // process before it.
    SUCCEED();
}

}  // namespace
