// Integer-result reads: the conversions on their telling values through
// real reads of every image kind, their rounding-mode behaviour, the twin
// float read's colour, the fields they read, and every level against the
// scalar reference on guard-paged images.
#include <cfenv>
#include <cmath>
#include <limits>

#include "levels.h"
#include "read_calls.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// The values are row numbers in the tables of int_field and twin_field, so their order (2D, 3D,
// array) must stay that of the table rows.
enum kind { k2d, k3d, karr };
const kind kinds[] = {k2d, k3d, karr};
const char* kind_name(kind k) { return k == k2d ? "2D" : k == k3d ? "3D" : "array"; }

// First slots of the integer fields and of the twin float fields.
int int_field(kind k, bool is_signed, bool float_coords) {
    // Indexed [kind][signed][float coordinates]. The result is the base of a block of slots, and
    // callers add the sampler bits: int_field(k3d, true, false) + 2 is slot TAVN_T_READ_3D_II + 2.
    static const int f[3][2][2] = {
        {{TAVN_T_READ_2D_UI, TAVN_T_READ_2D_UF}, {TAVN_T_READ_2D_II, TAVN_T_READ_2D_IF}},
        {{TAVN_T_READ_3D_UI, TAVN_T_READ_3D_UF}, {TAVN_T_READ_3D_II, TAVN_T_READ_3D_IF}},
        {{TAVN_T_READ_2D_ARR_UI, TAVN_T_READ_2D_ARR_UF}, {TAVN_T_READ_2D_ARR_II, TAVN_T_READ_2D_ARR_IF}},
    };
    return f[k][is_signed][float_coords];
}
int twin_field(kind k, bool float_coords) {
    // Same layout as the table in int_field without the signed index, because a signed and an
    // unsigned read share one float twin. The same sampler offset therefore reaches matching slots
    // in both tables.
    static const int f[3][2] = {{TAVN_T_READ_2D_FI, TAVN_T_READ_2D_FF},
                                {TAVN_T_READ_3D_FI, TAVN_T_READ_3D_FF},
                                {TAVN_T_READ_2D_ARR_FI, TAVN_T_READ_2D_ARR_FF}};
    return f[k][float_coords];
}
image_desc desc_of(const image& img, kind k) {
    return k == k2d ? img.desc_2d() : k == k3d ? img.desc_3d() : img.desc_array();
}

// The telling values, default rounding mode.
struct conv_case {
    float v;
    // Expected result bits of the signed and the unsigned read. Both are kept as uint32_t so that
    // either one can go straight into lane 0 of the expected colour; -1 is written 0xFFFFFFFF.
    uint32_t i, u;
};
// Signed results round halves to even (2.5 gives 2, 3.5 gives 4) and stop at 0x7FFFFFFF, while NaN
// gives 0x80000000. Unsigned results truncate, and negatives wrap: -1.5 gives 0xFFFFFFFF. From
// 2^31 on, the unsigned column is 0x80000000 | (bits << 8): 1.5 * 2^32 has bits 0x4FC00000, which
// gives 0xC0000000. NaN does not follow that formula.
const conv_case conv_cases[] = {
    {0.0f, 0, 0},
    {-0.0f, 0, 0},
    {0.5f, 0, 0},
    {0.75f, 1, 0},
    {1.5f, 2, 1},
    {2.5f, 2, 2},
    {3.5f, 4, 3},
    {-0.5f, 0, 0},
    {-1.0f, 0xFFFFFFFF, 0xFFFFFFFF},
    {-1.5f, 0xFFFFFFFE, 0xFFFFFFFF},
    {-2.5f, 0xFFFFFFFE, 0xFFFFFFFE},
    {8388607.5f, 8388608, 8388607},
    {2147483520.0f, 2147483520u, 2147483520u},
    {2147483648.0f, 0x7FFFFFFF, 0x80000000},
    {1.25f * 2147483648.0f, 0x7FFFFFFF, 0xA0000000},
    {4294967040.0f, 0x7FFFFFFF, 0xFFFFFF00},
    {4294967296.0f, 0x7FFFFFFF, 0x80000000},
    {1.5f * 4294967296.0f, 0x7FFFFFFF, 0xC0000000},
    {inf, 0x7FFFFFFF, 0x80000000},
    {-2147483648.0f, 0x80000000, 0x80000000},
    {-1.25f * 2147483648.0f, 0x80000000, 0x80000000},
    {-inf, 0x80000000, 0x80000000},
    {nan_, 0x80000000, 0x80000000},
    {-nan_, 0x80000000, 0x80000000},
    {from_bits(0x7F800001), 0x80000000, 0x80000000},
    {from_bits(0xFFC12345), 0x80000000, 0x80000000},
    {from_bits(0x00000001), 0, 0},
    {from_bits(0x80000001), 0, 0},
    {3.0e38f, 0x7FFFFFFF, 0x80000000 | (0x7F61B1E6u << 8)},
};
// This is also the width of the image in ConversionTableThroughEveryKind, which has one column per
// case, so a new row in the table is read without further changes.
constexpr int n_conv = sizeof conv_cases / sizeof conv_cases[0];

class IntRead : public check::by_level {};
TAVN_LEVEL_SUITE(IntRead);

// Pixel k of row 0 (every layer) holds case k; every read of every kind
// and coordinate type at column k gives (converted v, 0, 0, 1).
TEST_P(IntRead, ConversionTableThroughEveryKind) {
    const level l = GetParam();
    image img(n_conv, 1, 2, guard::before);
    // Both layers get the same row, so the expected value depends on the column alone and one
    // table serves the 2D, 3D and array views.
    for (int z = 0; z < 2; ++z)
        for (int k = 0; k < n_conv; ++k) img.set(k, 0, z, conv_cases[k].v);

    const tavn_slot* t = transposed(l);
    for (kind kd : kinds) {
        const image_desc d = desc_of(img, kd);
        for (int k = 0; k < n_conv; ++k) {
            const conv_case& c = conv_cases[k];
            // The reference converters are held to the hand-written table first. The random test
            // below relies on them, so an error there should show up here under its own message.
            EXPECT_EQ(ref::int_convert(c.v), int32_t(c.i)) << "reference int_convert of " << c.v;
            EXPECT_EQ(ref::uint_convert(c.v), c.u) << "reference uint_convert of " << c.v;
            for (bool s : {true, false}) {
                // Alpha is the integer 1, not the bits of 1.0f, because the float colour (v, 0, 0,
                // 1) is converted in each lane.
                const ref::icolor want{{s ? c.i : c.u, 0, 0, 1}};
                for (int a : samplers::int_coords) {
                    // The block base plus the address mode selects the slot. The final -9 fills a
                    // coordinate lane that must have no effect on the result.
                    ref::icolor got = calls::xi(s, t, int_field(kd, s, false) + a, &d, k, 0, 1, -9);
                    EXPECT_TRUE(calls::same(got, want))
                        << tavn_host::level_name(l) << " " << kind_name(kd) << (s ? " ii" : " ui") << " mode " << a
                        << " v " << c.v << " got " << calls::show(got);
                }
                for (int b : samplers::nearest) {
                    // Bit 8 of the sampler bits marks normalized coordinates; the low three bits
                    // hold the address mode.
                    const bool norm = b & 8;
                    // The coordinate aims at the centre of column k, half a pixel from either
                    // neighbour, so the rounding in the division and in the read's multiplication
                    // cannot move it to another column.
                    const float x = norm ? (k + 0.5f) / n_conv : k + 0.5f;
                    const float yz = norm ? 0.5f : 0.5f;
                    // An array layer is given as a plain number even when x and y are normalized,
                    // hence 1.0. For 3D, both 0.75 * 2 layers and 1.5 fall in slice 1.
                    ref::icolor got = calls::xf(s, t, int_field(kd, s, true) + b, &d, x, yz,
                                                kd == karr ? 1.0f : (norm ? 0.75f : 1.5f), nan_);
                    EXPECT_TRUE(calls::same(got, want))
                        << tavn_host::level_name(l) << " " << kind_name(kd) << (s ? " if" : " uf") << " slot " << b
                        << " v " << c.v << " got " << calls::show(got);
                }
            }
        }
    }
}

// One past max_index on each axis: clamp gives (0, 0, 0, 0), alpha
// included; clamp_edge the converted edge pixel with alpha 1. An array's
// layer never gives the border.
TEST_P(IntRead, OnePastTheLastIndex) {
    const level l = GetParam();
    image img(4, 3, 3);
    // The tags are known from the position, so the expected value further down can be computed by
    // calling tag for the clamped position instead of reading the image back.
    calls::fill_tags(img);
    struct past_case {
        kind k;
        int32_t x, y, z;
        int ex, ey, ez;  // clamp_edge pixel
        // False in the two array rows where just the layer is out of range: layer 3 of 3 reads
        // layer 2, and layer -1 reads layer 0. The same z in a 3D image gives the border.
        bool border;     // under clamp
    } cases[] = {
        {k2d, 4, 0, 0, 3, 0, 0, true},   {k2d, 0, 3, 0, 0, 2, 0, true},    {k2d, -1, 1, 0, 0, 1, 0, true},
        {k3d, 4, 0, 0, 3, 0, 0, true},   {k3d, 0, 3, 1, 0, 2, 1, true},    {k3d, 1, 1, 3, 1, 1, 2, true},
        {k3d, 1, 1, -1, 1, 1, 0, true},  {karr, 4, 0, 1, 3, 0, 1, true},   {karr, 0, 3, 1, 0, 2, 1, true},
        {karr, 1, 1, 3, 1, 1, 2, false}, {karr, 1, 1, -1, 1, 1, 0, false}, {karr, -5, 6, -2, 0, 2, 0, true},
    };

    const tavn_slot* t = transposed(l);
    for (const past_case& c : cases) {
        const image_desc d = desc_of(img, c.k);
        // A 2D view shows layer 0, so its tag is taken there whatever ez says.
        const uint32_t v = uint32_t(calls::tag(c.ex, c.ey, c.k == k2d ? 0 : c.ez));
        for (bool s : {true, false}) {
            const ref::icolor edge{{v, 0, 0, 1}}, border{{0, 0, 0, 0}};
            // For integer coordinates the address mode itself is the offset within the block, so
            // adding ref::clamp or ref::clamp_edge picks the slot.
            ref::icolor got = calls::xi(s, t, int_field(c.k, s, false) + ref::clamp, &d, c.x, c.y, c.z);
            EXPECT_TRUE(calls::same(got, c.border ? border : edge))
                << tavn_host::level_name(l) << " " << kind_name(c.k) << " clamp (" << c.x << ", " << c.y << ", " << c.z
                << ") got " << calls::show(got);
            got = calls::xi(s, t, int_field(c.k, s, false) + ref::clamp_edge, &d, c.x, c.y, c.z);
            EXPECT_TRUE(calls::same(got, edge)) << tavn_host::level_name(l) << " " << kind_name(c.k) << " clamp_edge ("
                                                << c.x << ", " << c.y << ", " << c.z << ") got " << calls::show(got);
        }
    }
}

// The signed reads round in the thread's mode; the unsigned reads, the
// layer choice and the repeat folds do not depend on it.
TEST_P(IntRead, RoundingModes) {
    const level l = GetParam();
    struct mode_case {
        float v;
        // The order of these columns must match modes[] below, because the checks pick a column by
        // the index of the mode.
        int32_t nearest, down, up, zero;
    } cases[] = {
        {2.7f, 3, 2, 3, 2},
        {-2.7f, -3, -3, -2, -2},
        {2.5f, 2, 2, 3, 2},
        {-2.5f, -2, -3, -2, -2},
        {0.5f, 0, 0, 1, 0},
        {-0.5f, 0, -1, 0, 0},
        {1.5f, 2, 1, 2, 1},
        {3.5f, 4, 3, 4, 3},
        {1e-40f, 0, 0, 1, 0},
        {-1e-40f, 0, -1, 0, 0},
        {8388607.5f, 8388608, 8388607, 8388608, 8388607},
        {2147483520.0f, 2147483520, 2147483520, 2147483520, 2147483520},
        {inf, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {nan_, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    constexpr int n = sizeof cases / sizeof cases[0];
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    image img(n, 2, 3);
    for (int z = 0; z < 3; ++z)
        for (int k = 0; k < n; ++k) {
            // Row 0 repeats the cases in each layer, so the conversion reads give the same answer
            // whichever layer a kind selects.
            img.set(k, 0, z, cases[k].v);
            img.set(k, 1, z, float(z));  // row 1 names the layer
        }
    // Layer lanes and repeat coordinates whose rounding a mode could move.
    const float layer_lanes[] = {0.5f, 1.5f, 2.5f, -0.5f, 1.4999999f, 0.50000006f, 1e9f, 16777217.0f};
    // 16777217 is 2^24 + 1, which no float holds exactly, so a conversion to float would round it
    // according to the mode. Clamping to layers 0 to 2 must hide that: 16777217 gives 2 and
    // -16777217 gives 0.
    const int32_t int_layers[] = {1, 2, 16777217, -16777217, INT32_MAX};

    const tavn_slot* t = transposed(l);
    for (int mi = 0; mi < 4; ++mi) {
        // gather in the mode, compare in the default mode
        std::vector<int32_t> got_i, want_i;
        std::vector<uint32_t> got_u, got_layer, want_layer;
        // From here to the reset below, the reads run in the mode under test. Results are only
        // collected, so the test framework's own work and the comparisons are not done in an
        // unusual mode.
        std::fesetround(modes[mi]);
        for (kind kd : kinds) {
            const image_desc d = desc_of(img, kd);
            for (int k = 0; k < n; ++k) {
                // Each pixel adds two signed and two unsigned results, integer coordinates first
                // and float coordinates second. The comparison loop relies on this order when it
                // uses indices 2j and 2j + 1.
                got_i.push_back(int32_t(calls::xi(true, t, int_field(kd, true, false), &d, k, 0, 0).v[0]));
                got_i.push_back(
                    int32_t(calls::xf(true, t, int_field(kd, true, true) + 2, &d, k + 0.5f, 0.5f, 0.5f).v[0]));
                got_u.push_back(calls::xi(false, t, int_field(kd, false, false) + 1, &d, k, 0, 0).v[0]);
                // Slot offset 9 is 8 + 1, normalized clamp. In y, 0.25 * 2 rows is 0.5, the centre
                // of row 0, which holds the converted values.
                got_u.push_back(
                    calls::xf(false, t, int_field(kd, false, true) + 9, &d, (k + 0.5f) / n, 0.25f, 0.5f).v[0]);
                want_i.push_back(ref::int_convert(cases[k].v));
            }
        }
        const image_desc da = img.desc_array();
        for (float z : layer_lanes)
            for (int b : {1, 10, 11, 12}) {
                const float x = (b & 8) ? -0.5f / n : 0.5f;  // repeat and mirrored fold to column 0
                const float y = (b & 8) ? 0.75f : 1.5f;
                // Row 1 has the same number in all columns of a layer, so the value read is the
                // chosen layer itself, whichever column x is folded or clamped to.
                got_layer.push_back(calls::xf(true, t, TAVN_T_READ_2D_ARR_IF + b, &da, x, y, z).v[0]);
                want_layer.push_back(uint32_t(ref::layer_clamp(z, 3.0f)));
            }
        for (int32_t z : int_layers)
            for (int a : {1, 2}) {
                got_layer.push_back(calls::xi(true, t, TAVN_T_READ_2D_ARR_II + a, &da, 0, 1, z).v[0]);
                // An integer layer is clamped into 0 to 2, the last layer of three: INT32_MAX
                // gives 2, and a negative layer gives 0.
                want_layer.push_back(z < 0 ? 0u : z > 2 ? 2u : uint32_t(z));
            }
        std::fesetround(FE_TONEAREST);
        // want_i has one entry per kind and pixel, and got_i has two. If the lengths did not
        // agree, the 2j indexing below would pair results with the wrong case.
        ASSERT_EQ(got_i.size(), 2 * want_i.size());
        for (size_t j = 0; j < want_i.size(); ++j) {
            // The pixel loop ran inside the loop over kinds, so the remainder by n recovers the
            // case: with n cases, entry n + 2 is case 2 of the second kind.
            const mode_case& c = cases[j % n];
            const int32_t table[4] = {c.nearest, c.down, c.up, c.zero};
            EXPECT_EQ(got_i[2 * j], table[mi]) << tavn_host::level_name(l) << " mode " << mi << " v " << c.v;
            EXPECT_EQ(got_i[2 * j + 1], table[mi]) << tavn_host::level_name(l) << " mode " << mi << " v " << c.v;
            // uint_convert runs here in the default mode, so agreement for all four modes shows
            // that the unsigned reads do not follow the thread's mode.
            EXPECT_EQ(got_u[2 * j], ref::uint_convert(c.v)) << tavn_host::level_name(l) << " mode " << mi;
            EXPECT_EQ(got_u[2 * j + 1], ref::uint_convert(c.v)) << tavn_host::level_name(l) << " mode " << mi;
        }
        EXPECT_EQ(got_layer, want_layer) << tavn_host::level_name(l) << " mode " << mi;
    }
}

// Random pixel values that cover the conversions' edges.
float random_pixel(coords& gen) {
    switch (gen.u32() % 8) {
        case 0:
            // Any bit pattern at all, so NaNs with various payloads, infinities and denormals can
            // occur.
            return from_bits(gen.u32());
        case 1:
            return conv_cases[gen.u32() % n_conv].v;
        case 2:
            // A value from 2^31 up to just under 2^34, at and beyond the limit of the signed
            // range. For example, exponent 32 with step 128 gives 1.5 * 2^32.
            return std::ldexp(1.0f, 31 + int(gen.u32() % 3)) * (1.0f + (gen.u32() % 256) / 256.0f);
        case 3:
            // One float step to either side of 2^31 or -2^31, where conversions change behaviour.
            // The step below 2^31 gives 2147483520.
            return std::nextafter(std::ldexp(gen.u32() & 1 ? 1.0f : -1.0f, 31), gen.u32() & 1 ? inf : -inf);
        case 4:
            // An integer of varying magnitude plus 0, 0.5 or 1. The added half makes ties, as long
            // as the integer is small enough for a float to keep the fraction.
            return float(int32_t(gen.u32()) >> (gen.u32() % 32)) + 0.5f * (gen.u32() % 3);
        case 5:
            return gen.uniform(-5.0f, 5.0f);
        case 6:
            // Keeps the random sign and mantissa but forces the exponent field to 126 to 159, so
            // the magnitude lies from 0.5 to just under 2^33, around the range where results still
            // fit 32 bits.
            return from_bits((gen.u32() & 0x807FFFFF) | (uint32_t(126 + gen.u32() % 34) << 23));
        default:
            // Uniform over a span that passes both ends of the signed range and the upper end of
            // the unsigned one.
            return gen.uniform(-3e9f, 5e9f);
    }
}

// Every one of the 66 reads on every level against the reference colour
// converted lane by lane, and against the library's own twin float read;
// the images sit against a guard page on either side.
TEST_P(IntRead, RandomAgainstReferenceAndTwin) {
    const level l = GetParam();
    const level lowest = levels().front();
    struct shape {
        int w, h, depth;
    } shapes[] = {{1, 1, 1}, {4, 3, 3}, {6, 1, 5}, {3, 7, 2}};
    // The seed is fixed and no draw depends on the level, so the instance for each level meets the
    // same pixels and coordinates.
    coords gen(0x5eed0003);
    for (const shape& sh : shapes)
        for (guard side : {guard::after, guard::before}) {
            image img(sh.w, sh.h, sh.depth, side);
            for (int z = 0; z < sh.depth; ++z)
                for (int y = 0; y < sh.h; ++y)
                    for (int x = 0; x < sh.w; ++x) img.set(x, y, z, random_pixel(gen));
            const float W = float(sh.w), H = float(sh.h), D = float(sh.depth);
            for (kind kd : kinds) {
                const image_desc d = desc_of(img, kd);
                for (int i = 0; i < 1500; ++i) {
                    const bool s = gen.u32() & 1, fc = gen.u32() & 1;
                    std::string where;
                    ref::color want{};
                    // False when the reference leaves the colour open for a coordinate. The
                    // comparison with the reference is then skipped, but the twin and the lowest
                    // level must still agree.
                    bool defined = true;
                    ref::icolor got, first;  // first: of the lowest level
                    ref::color twin;
                    if (fc) {
                        const int b = samplers::nearest[gen.u32() % 8];
                        const bool norm = b & 8;
                        const float x = gen.any(norm, W), y = gen.any(norm, H);
                        // The third lane depends on the kind: an array's layer is unnormalized
                        // even if x and y are not, a 3D slice follows the sampler, and a 2D read
                        // gets random bits because it must ignore the lane.
                        const float z = kd == karr  ? gen.unnormalized(D)
                                        : kd == k3d ? gen.any(norm, D)
                                                    : from_bits(gen.u32());
                        // clamp_none does no clamping, so a coordinate outside the image would
                        // read outside its memory. The layer of an array is not tested here
                        // because it is clamped even in this mode.
                        if ((b & 7) == ref::clamp_none &&
                            !(calls::clamp_none_ok(norm, x, W) && calls::clamp_none_ok(norm, y, H) &&
                              (kd != k3d || calls::clamp_none_ok(norm, z, D))))
                            continue;
                        defined = !ref::colour_is_free(b & 7, x) && !ref::colour_is_free(b & 7, y) &&
                                  !(kd == k3d && ref::colour_is_free(b & 7, z));
                        if (defined)
                            want = kd == k2d   ? ref::read_nearest_2d(d, b, x, y)
                                   : kd == k3d ? ref::read_nearest_3d(d, b, x, y, z)
                                               : ref::read_nearest_array(d, b, x, y, z);
                        where = "slot " + std::to_string(int_field(kd, s, true) + b) + " (" + std::to_string(x) + ", " +
                                std::to_string(y) + ", " + std::to_string(z) + ")";
                        got = calls::xf(s, transposed(l), int_field(kd, s, true) + b, &d, x, y, z, nan_);
                        twin = calls::ff(transposed(l), twin_field(kd, true) + b, &d, x, y, z, nan_);
                        first = calls::xf(s, transposed(lowest), int_field(kd, s, true) + b, &d, x, y, z, nan_);
                    } else {
                        const int a = samplers::int_coords[gen.u32() % 3];
                        const int32_t x = gen.integer(sh.w), y = gen.integer(sh.h), z = gen.integer(sh.depth);
                        if (a == ref::clamp_none &&
                            !(x >= 0 && x < sh.w && y >= 0 && y < sh.h && (kd != k3d || (z >= 0 && z < sh.depth))))
                            continue;
                        want = kd == karr ? ref::read_array_int_coord(d, a, x, y, z)
                                          : ref::read_int_coord(d, a, kd == k2d ? 2 : 3, x, y, z);
                        where = "slot " + std::to_string(int_field(kd, s, false) + a) + " (" + std::to_string(x) +
                                ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
                        // The 2D reads must ignore z, so they get random bits while the reference
                        // keeps the drawn z. The lane after it is also drawn anew for each
                        // integer-result call, so a read that used it would differ from the lowest
                        // level.
                        const int32_t junk_z = kd == k2d ? int32_t(gen.u32()) : z;
                        got = calls::xi(s, transposed(l), int_field(kd, s, false) + a, &d, x, y, junk_z,
                                        int32_t(gen.u32()));
                        twin = calls::fi(transposed(l), twin_field(kd, false) + a, &d, x, y, junk_z, -1);
                        first = calls::xi(s, transposed(lowest), int_field(kd, s, false) + a, &d, x, y, junk_z,
                                          int32_t(gen.u32()));
                    }
                    const ref::icolor want_i = s ? ref::int_convert(want) : ref::uint_convert(want);
                    const char* ln = tavn_host::level_name(l);
                    if (defined) {
                        EXPECT_TRUE(calls::same(got, want_i))
                            << ln << " " << kind_name(kd) << (s ? " signed " : " unsigned ") << where << " pixel "
                            << show(want) << " got " << calls::show(got) << " want " << calls::show(want_i);
                    }
                    // Converting the float read's colour must give the integer read's result
                    // exactly, also where the reference has no defined colour.
                    const ref::icolor from_twin = s ? ref::int_convert(twin) : ref::uint_convert(twin);
                    EXPECT_TRUE(calls::same(got, from_twin))
                        << ln << " twin " << kind_name(kd) << " " << where << " twin " << show(twin);
                    EXPECT_TRUE(calls::same(got, first)) << ln << " levels differ " << where;
                }
            }
        }
}

// The reads depend on no descriptor field or host table that their twin
// does not read: poison the others and nothing changes.
TEST_P(IntRead, ReadsOnlyTheTwinsFields) {
    const level l = GetParam();
    image img(4, 3, 3);
    calls::fill_tags(img);
    coords gen(0x5eed0004);

    const tavn_slot* t = transposed(l);
    // On levels without SSE4.1, the reads that round a layer still need const_vectors, so the
    // poisoning below leaves that pointer in place for them.
    const bool sse3 = !tavn_host::has_sse41(l);
    for (kind kd : kinds) {
        const image_desc d = desc_of(img, kd);
        for (bool fc : {false, true})
            for (int b : samplers::nearest) {
                // With integer coordinates there are only the modes 0 to 2, so the other sampler
                // bits have no slot in those blocks.
                if (!fc && b > 2) continue;
                image_desc p = d;
                p.mask_vectors = nullptr;
                p.size[3] = nan_;
                p.max_index[3] = -7;
                if (kd == k2d) {
                    p.size[2] = nan_;
                    p.max_index[2] = -7;
                    p.slice_pitch = 0xdeadbeef00ull;
                }
                // A layer is rounded for array reads, except with integer coordinates and
                // clamp_none, where it is clamped as an integer by max_index[2].
                const bool rounds_layer = kd == karr && (fc || b != ref::clamp_none);
                if (!(sse3 && rounds_layer)) p.const_vectors = nullptr;
                if (fc) {
                    // Float-coordinate reads take their limits from size, so the whole of
                    // max_index can be spoiled.
                    for (int k = 0; k < 4; ++k) p.max_index[k] = -7;
                } else if (kd != karr || b == ref::clamp_none) {
                    // Integer-coordinate reads work from max_index, so size is spoiled. With
                    // clamp_none even max_index goes, apart from entry 2 for arrays, which still
                    // bounds the layer.
                    for (int k = 0; k < 4; ++k)
                        if (kd != karr || k != 2) p.size[k] = nan_;
                    if (b == ref::clamp_none)
                        for (int k = 0; k < 4; ++k)
                            if (kd != karr || k != 2) p.max_index[k] = -7;
                } else {
                    // Array reads with clamp or clamp_edge keep size[2] for the layer and
                    // max_index for x and y.
                    p.size[0] = p.size[1] = nan_;
                }
                for (int i = 0; i < 50; ++i) {
                    const bool norm = b & 8;
                    const float x = gen.any(norm, 4, false), y = gen.any(norm, 3, false), z = gen.any(norm, 3, false);
                    // x and y stay inside the 4 x 3 image so that clamp_none may be called, while
                    // z runs from -2 to 4 to pass both ends of the three layers.
                    const int32_t xi = gen.u32() % 4, yi = gen.u32() % 3, zi = int32_t(gen.u32() % 7) - 2;
                    if ((b & 7) == ref::clamp_none && fc &&
                        !(calls::clamp_none_ok(norm, x, 4) && calls::clamp_none_ok(norm, y, 3) &&
                          calls::clamp_none_ok(norm, z, 3)))
                        continue;
                    // A 3D clamp_none read would leave the image at an outside slice, so z is
                    // brought into 0 to 2: -2 becomes 0 and 4 becomes 2. Arrays keep the raw z
                    // because they clamp the layer themselves.
                    const int32_t zz = (kd == k3d && b == ref::clamp_none) ? zi < 0 ? 0 : zi > 2 ? 2 : zi : zi;
                    for (bool s : {true, false}) {
                        const int slot = int_field(kd, s, fc) + b;
                        ref::icolor a = fc ? calls::xf(s, t, slot, &d, x, y, z) : calls::xi(s, t, slot, &d, xi, yi, zz);
                        ref::icolor c = fc ? calls::xf(s, t, slot, &p, x, y, z) : calls::xi(s, t, slot, &p, xi, yi, zz);
                        EXPECT_TRUE(calls::same(a, c)) << tavn_host::level_name(l) << " " << kind_name(kd) << " slot "
                                                       << slot << " poisoned descriptor changed the result";
                    }
                }
            }
    }
}

// read_3d_if and read_2d_arr_if hold the normalized-coordinates reason at
// sampler bits 20; the other integer-result fields the nearest-filter one.
TEST(IntReadDeathTest, SlotTwentyReasons) {
    // In this style the child process runs the test binary again from the start, so the setup
    // below is also executed in the child before the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const tavn_slot* t = transposed(levels().back());
    image img(2, 2, 2);
    const image_desc d = img.desc_3d();
    const tavn_float4 c{0.5f, 0.5f, 0.5f, 0.0f};
    // 20 is 16 + 4: linear filtering and mirrored repeat without bit 8 for normalized coordinates.
    // Two reasons apply to such a slot, and this pins down which one each block reports.
    for (int field : {TAVN_T_READ_3D_IF, TAVN_T_READ_2D_ARR_IF})
        EXPECT_DEATH(tavn_host::as<tavn_read_if_fn>(t[field + 20])(&d, c),
                     "clamp_mirrored_repeat_must_use_normalized_coords")
            << "slot " << field + 20;
    for (int field : {TAVN_T_READ_2D_IF, TAVN_T_READ_2D_UF, TAVN_T_READ_3D_UF, TAVN_T_READ_2D_ARR_UF})
        EXPECT_DEATH(tavn_host::as<tavn_read_uf_fn>(t[field + 20])(&d, c),
                     "read_imagei_and_read_imageu_must_use_nearest_filter_mode")
            << "slot " << field + 20;
    // 19 is 16 + 3, repeat instead of mirrored repeat. Even in the 3D block this slot reports the
    // filter reason, so the exception above does not spread to its neighbour.
    EXPECT_DEATH(tavn_host::as<tavn_read_if_fn>(t[TAVN_T_READ_3D_IF + 19])(&d, c),
                 "read_imagei_and_read_imageu_must_use_nearest_filter_mode");
}

}  // namespace
