// Four-wide 3D reads against cases worked out by hand, on every level and
// in both layouts: the index rule of every nearest mode and the taps and
// weight of every linear mode on each axis in every lane position (the
// border cases and the weight that rounds to 1.0 among them), border lanes
// mixed with loaded ones, voxels blended with themselves; then the colours
// of every sampler, one case per row, each in every lane position and in
// all four lanes at once, on images fenced on either side, tightly packed
// or with NaN-filled padding and pitches whose upper 32 bits are set.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "levels.h"
#include "ref_linear.h"
#include "ref_read4_3d.h"
#include "samplers.h"

using namespace check;
using ref::lanes3;
using tavn_host::guard;
using tavn_host::image;

namespace {

const float below5 = 4.99999952f;          // 5 - 2^-21, the float below 5.0
const float below1 = 0.99999994f;          // 1 - 2^-24
const float weight_one = 0.5f - 0x1p-25f;  // u = -2^-25: the weight rounds to 1.0

// ---- the index rule, taps and weights on each axis in every lane ----

struct nearest_axis_case {
    int bits;
    int W;      // extent of the axis
    float s;    // coordinate on it
    int index;  // voxel read, or -1 for border_color
};

const nearest_axis_case nearest_axis_cases[] = {
    // clamp_none, unnormalized and normalized
    {0, 5, 7.0f, 4},
    {0, 5, 1e30f, 4},
    {0, 5, -0.75f, 0},
    {0, 5, nan_, 4},
    {0, 5, inf, 4},
    {0, 5, 2.5f, 2},
    {8, 5, 1.0f, 4},
    {8, 5, 0.5f, 2},
    {8, 5, nan_, 4},
    // clamp_edge
    {2, 5, 5.0f, 4},
    {2, 5, 6.5f, 4},
    {2, 5, inf, 4},
    {2, 5, below5, 4},
    {2, 5, -0.3f, 0},
    {2, 5, -7.0f, 0},
    {2, 5, -inf, 0},
    {2, 5, nan_, 4},
    {2, 5, 3.99f, 3},
    {10, 5, 1.0f, 4},
    {10, 5, 1.5f, 4},
    {10, 5, -0.2f, 0},
    {10, 5, nan_, 4},
    {10, 5, 0.5f, 2},
    // clamp
    {1, 5, -0.3f, -1},
    {1, 5, -0.0f, 0},
    {1, 5, below5, 4},
    {1, 5, 5.0f, -1},
    {1, 5, nan_, -1},
    {1, 5, inf, -1},
    {1, 5, -inf, -1},
    {1, 5, 3e9f, -1},
    {1, 5, -3e9f, -1},
    {1, 3, 3.0f, -1},
    {9, 4, below1, 3},
    {9, 4, 1.0f, -1},
    {9, 4, -1e-30f, -1},
    {9, 4, -0.0f, 0},
    {9, 4, nan_, -1},
    // repeat
    {11, 4, -0.25f, 3},
    {11, 4, 1.0f, 0},
    {11, 4, -3.0f, 0},
    {11, 4, -0x1p-25f, 0},
    {11, 4, -0x1p-24f, 3},
    {11, 4, 1.25f, 1},
    {11, 4, 2147483648.0f, 0},
    {11, 4, -0x1p40f, 0},
    {11, 4, 8388607.5f, 2},
    // mirrored repeat
    {12, 4, 1.0f, 3},
    {12, 4, 3.0f, 3},
    {12, 4, 5.0f, 3},
    {12, 4, 2.0f, 0},
    {12, 4, 1.25f, 3},
    {12, 4, -0.25f, 1},
    {12, 4, 0.25f, 1},
    {12, 4, 4294967296.0f, 0},
    {12, 4, -3e9f, 0},
    // an axis of one voxel
    {0, 1, 0.7f, 0},
    {0, 1, -0.5f, 0},
    {2, 1, -5.0f, 0},
    {2, 1, 5.0f, 0},
    {8, 1, 0.3f, 0},
    {10, 1, 7.0f, 0},
    {11, 1, 3.7f, 0},
    {11, 1, -2.2f, 0},
    {12, 1, -3.3f, 0},
    {12, 1, 1e9f, 0},
    {1, 1, 0.5f, 0},
    {1, 1, 1.0f, -1},
};

class Read4_3DNearest : public check::by_level {};
TAVN_LEVEL_SUITE(Read4_3DNearest);

// The case on axis a of an image whose other two axes are 2 voxels long, the
// other coordinates at the centre of voxel `other` (0 or 1), against guard
// pages on either side.
TEST_P(Read4_3DNearest, IndexRuleOnEveryAxisInEveryLane) {
    const level l = GetParam();
    coords co(3201);
    const auto want = [](const image& img, int a, int other, const nearest_axis_case& c) {
        if (c.index < 0) return ref::border_color();
        int idx[3] = {other, other, other};
        idx[a] = c.index;
        return ref::channel_fill(img.get(idx[0], idx[1], idx[2]));
    };
    ASSERT_TRUE(read4_3d::axis_cases_in_every_lane(l, std::begin(nearest_axis_cases), std::end(nearest_axis_cases),
                                                   false, co, want));
}

// Under clamp, border lanes and loaded lanes side by side: lanes 0 and 2
// outside on different axes give A = (0, 1, 0, 1) in the transposed pack,
// and any set of outside lanes reads only the others.
TEST_P(Read4_3DNearest, BorderLanesAmongLoadedOnes) {
    const level l = GetParam();
    for (guard side : {guard::after, guard::before}) {
        image img(5, 4, 3, side);
        fill_distinct(img);
        const image_desc d = img.desc_3d();
        for (int bits : {1, 9}) {
            const bool norm = bits == 9;
            const auto scale = [&](float c, int a) { return norm ? c / d.size[a] : c; };
            for (int outside = 0; outside < 16; ++outside) {
                ref::lanes3 in;
                ref::colors4 want{};
                for (int k = 0; k < 4; ++k) {
                    const float c[3] = {0.5f + k, 3.5f - k % 4, 2.5f - k % 3};
                    in.x[k] = scale(c[0], 0), in.y[k] = scale(c[1], 1), in.z[k] = scale(c[2], 2);
                    want.c[k] = ref::channel_fill(img.get(k, 3 - k, 2 - k % 3));
                    if ((outside >> k) & 1) {
                        float* axis[3] = {&in.x[k], &in.y[k], &in.z[k]};
                        *axis[k % 3] = scale(k % 2 ? -0.25f : d.size[k % 3], k % 3);
                        want.c[k] = ref::border_color();
                    }
                }
                ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, want, false)) << "outside " << outside;
                const planes4 p = tavn_host::call_read4_3d_transposed(
                    l, transposed(l)[TAVN_T_READ4_3D_FF + bits], &d, tavn_float4{in.x[0], in.x[1], in.x[2], in.x[3]},
                    tavn_float4{in.y[0], in.y[1], in.y[2], in.y[3]}, tavn_float4{in.z[0], in.z[1], in.z[2], in.z[3]});
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(p.plane[3][k], (outside >> k) & 1 ? 0.0f : 1.0f);
                    EXPECT_EQ(bits_of(p.plane[1][k]) | bits_of(p.plane[2][k]), 0u);
                }
            }
        }
    }
}

// On an axis of extent W, the coordinate s has the taps i0 and i1 (after the
// mode's limits; -1 for a tap outside under clamp) and the weight w.
struct linear_axis_case {
    int bits;
    int W;
    float s;
    int i0, i1;
    float w;
};

const linear_axis_case linear_axis_cases[] = {
    // clamp_none
    {16, 5, 2.5f, 2, 2, 0.0f},
    {16, 5, 4.5f, 4, 4, 0.0f},  // the last centre reads nothing beyond
    {16, 5, 0.5f, 0, 0, 0.0f},
    {16, 5, 3.0f, 2, 3, 0.5f},
    {16, 5, 1.75f, 1, 2, 0.25f},
    {24, 4, 0.375f, 1, 1, 0.0f},
    {24, 4, 0.5f, 1, 2, 0.5f},
    {24, 4, 0.875f, 3, 3, 0.0f},
    // clamp_edge, unnormalized
    {18, 5, 0.5f, 0, 0, 0.0f},
    {18, 5, 0.0f, 0, 0, 0.5f},
    {18, 5, 0.25f, 0, 0, 0.75f},
    {18, 5, -3.0f, 0, 0, 0.5f},
    {18, 5, -inf, 0, 0, 0.5f},
    {18, 5, -0.0f, 0, 0, 0.5f},
    {18, 5, 4.5f, 4, 4, 0.0f},
    {18, 5, 4.75f, 4, 4, 0.25f},
    {18, 5, 5.0f, 4, 4, 0.5f},
    {18, 5, 9.0f, 4, 4, 0.5f},
    {18, 5, inf, 4, 4, 0.5f},
    {18, 5, nan_, 4, 4, 0.5f},
    {18, 5, 2.0f, 1, 2, 0.5f},
    // clamp_edge, normalized
    {26, 4, 0.0f, 0, 0, 0.5f},
    {26, 4, 0.125f, 0, 0, 0.0f},
    {26, 4, -0.2f, 0, 0, 0.5f},
    {26, 4, 0.875f, 3, 3, 0.0f},
    {26, 4, 1.0f, 3, 3, 0.5f},
    {26, 4, 1.5f, 3, 3, 0.5f},
    {26, 4, nan_, 3, 3, 0.5f},
    {26, 4, 0.5f, 1, 2, 0.5f},
    // repeat
    {27, 4, 0.0f, 3, 0, 0.5f},
    {27, 4, 1.0f, 3, 0, 0.5f},
    {27, 4, -3.0f, 3, 0, 0.5f},
    {27, 4, 0.125f, 0, 0, 0.0f},
    {27, 4, -0.125f, 3, 3, 0.0f},
    {27, 4, 1.125f, 0, 0, 0.0f},
    {27, 4, -0x1p-30f, 3, 0, 0.5f},  // s - floor(s) rounds to 1.0
    {27, 4, 0.5f, 1, 2, 0.5f},
    {27, 4, 0.9375f, 3, 0, 0.25f},
    {27, 4, 2147483648.0f, 3, 0, 0.5f},
    {27, 4, -0x1p40f, 3, 0, 0.5f},
    {27, 1, 0.3f, 0, 0, 0.8f},
    {27, 1, 0.7f, 0, 0, 0.2f},
    {27, 1, -5.25f, 0, 0, 0.25f},
    // mirrored repeat
    {28, 4, 0.0f, 0, 0, 0.5f},
    {28, 4, 1.0f, 3, 3, 0.5f},
    {28, 4, -0.125f, 0, 0, 0.0f},
    {28, 4, 1.125f, 3, 3, 0.0f},
    {28, 4, 2.125f, 0, 0, 0.0f},
    {28, 4, 3.0f, 3, 3, 0.5f},
    {28, 4, 2.0f, 0, 0, 0.5f},
    {28, 4, 0.25f, 0, 1, 0.5f},
    {28, 4, -0.25f, 0, 1, 0.5f},
    {28, 4, 4294967296.0f, 0, 0, 0.5f},
    {28, 4, 2147483648.0f, 0, 0, 0.5f},
    // clamp: outside taps are border_color with their full weight
    {17, 5, 0.5f, 0, 0, 0.0f},
    {17, 5, 4.5f, 4, 4, 0.0f},
    {17, 5, 0.0f, -1, 0, 0.5f},
    {17, 5, 5.0f, 4, -1, 0.5f},
    {17, 5, -0.25f, -1, 0, 0.25f},
    {17, 5, weight_one, -1, 0, 1.0f},
    {17, 5, -0.5f, -1, -1, 0.0f},
    {17, 5, 5.5f, -1, -1, 0.0f},
    {17, 5, -1.25f, -1, -1, 0.25f},
    {17, 5, 1e9f, -1, -1, 0.0f},
    {17, 5, -1e9f, -1, -1, 0.0f},
    {17, 5, 2147483648.0f, -1, -1, 0.0f},
    {17, 5, -3e9f, -1, -1, 0.0f},
    {17, 5, 2.0f, 1, 2, 0.5f},
    {17, 1, 0.5f, 0, 0, 0.0f},
    {17, 1, 1.0f, 0, -1, 0.5f},
    {25, 4, 0.0f, -1, 0, 0.5f},
    {25, 4, 1.0f, 3, -1, 0.5f},
    {25, 4, -0.125f, -1, -1, 0.0f},
    {25, 4, 0.125f, 0, 0, 0.0f},
    {25, 4, 1.125f, -1, -1, 0.0f},
};

ref::color tap(const image& img, int a, int other, int i) {
    if (i < 0) return ref::border_color();
    int idx[3] = {other, other, other};
    idx[a] = i;
    return ref::channel_fill(img.get(idx[0], idx[1], idx[2]));
}

class Read4_3DLinear : public check::by_level {};
TAVN_LEVEL_SUITE(Read4_3DLinear);

// The case on axis a of an image whose other two axes are 2 voxels long, the
// other coordinates at the centre of voxel `other` (0 or 1, so the last
// voxels of the image take part), against guard pages on either side. The
// other axes' blends mix a colour with itself at weight 0, so the sample is
// the blend of the axis's two taps.
TEST_P(Read4_3DLinear, TapsAndWeightsOnEveryAxisInEveryLane) {
    const level l = GetParam();
    coords co(3301);
    const auto want = [](const image& img, int a, int other, const linear_axis_case& c) {
        return ref::lerp(tap(img, a, other, c.i0), tap(img, a, other, c.i1), c.w);
    };
    ASSERT_TRUE(read4_3d::axis_cases_in_every_lane(l, std::begin(linear_axis_cases), std::end(linear_axis_cases), true,
                                                   co, want));
}

// At a voxel centre every weight is 0 and all eight taps are that voxel,
// which every blend subtracts from itself: -0.0 reads as +0.0 and an
// infinity as NaN, under every linear mode.
TEST_P(Read4_3DLinear, VoxelBlendedWithItself) {
    const level l = GetParam();
    struct voxel_case {
        uint32_t value, r;
    };
    const voxel_case cases[] = {
        {0x80000000u, 0x00000000u},  // -0.0
        {0x7F800000u, 0x7FC00000u},  // +inf: NaN
        {0xFF800000u, 0x7FC00000u},  // -inf: NaN
        {0x00000001u, 0x00000001u},  // subnormal
        {0x3FC00000u, 0x3FC00000u},  // 1.5
    };
    coords co(3302);
    for (guard side : {guard::after, guard::before}) {
        image img(2, 2, 2, side);
        fill_distinct(img);
        const image_desc d = img.desc_3d();
        for (const voxel_case& c : cases)
            for (int bits : samplers::linear) {
                img.set_bits(1, 1, 1, c.value);
                const float s = (bits & 8) ? 0.75f : 1.5f;
                const float at[3] = {s, s, s};
                const ref::color want{{from_bits(c.r), 0.0f, 0.0f, 1.0f}};
                ASSERT_TRUE(read4_3d::case_in_every_lane(l, bits, d, at, want, true, co))
                    << "bits " << bits << " voxel " << std::hex << c.value;
            }
    }
}

// Samples that blend along all three axes, on a 4 x 3 x 3 image whose voxel
// (x, y, z) holds 1 + x + 10y + 100z.
TEST_P(Read4_3DLinear, WorkedSamples) {
    const level l = GetParam();
    struct worked_case {
        int bits;
        float s[3];
        float r, a;
    };
    const worked_case cases[] = {
        {16, {1.5f, 1.5f, 1.5f}, 112.0f, 1.0f},                // voxel (1, 1, 1) alone
        {16, {1.75f, 1.25f, 1.5f}, 109.75f, 1.0f},             // four voxels of slice 1
        {16, {1.75f, 1.25f, 1.25f}, 84.75f, 1.0f},             // eight voxels
        {24, {0.4375f, 0.5f, 0.5f}, 112.25f, 1.0f},            // normalized
        {17, {1.5f, 1.5f, -0.25f}, 3.0f, 0.25f},               // z taps -1 and 0
        {17, {-0.25f, -0.25f, -0.25f}, 0.015625f, 0.015625f},  // one tap inside, weight 0.25 per axis
        {17, {3.75f, 1.5f, 1.5f}, 85.5f, 0.75f},               // x taps 3 and 4
        {17, {1.5f, 1.5f, 3.5f}, 0.0f, 0.0f},                  // wholly outside
        {17, {0.0f, 0.0f, 0.0f}, 0.125f, 0.125f},              // the corner: only voxel (0, 0, 0) inside
        {17, {4.0f, 3.0f, 3.0f}, 28.0f, 0.125f},               // the far corner
        {17, {-0.5f, 1.5f, 1.5f}, 0.0f, 0.0f},                 // half a voxel outside
        {25, {0.0f, 0.5f, 0.5f}, 55.5f, 0.5f},                 // normalized, on a face
        {18, {-1.0f, 5.0f, 1.5f}, 121.0f, 1.0f},               // limited to voxel (0, 2, 1)
        {18, {-inf, inf, nan_}, 221.0f, 1.0f},                 // limited to voxel (0, 2, 2)
        {26, {1.0f, 1.0f, 0.0f}, 24.0f, 1.0f},                 // voxel (3, 2, 0)
        {27, {0.0f, 0.5f, 0.5f}, 112.5f, 1.0f},                // x wraps: columns 3 and 0
        {27, {0.0f, 0.0f, 0.0f}, 112.5f, 1.0f},                // every axis wraps
        {28, {1.0f, 1.0f, 1.0f}, 224.0f, 1.0f},                // voxel (3, 2, 2)
        {28, {-0.25f, 0.5f, 0.5f}, 111.5f, 1.0f},              // mirrored to 0.25
        {28, {0.25f, 0.5f, 0.5f}, 111.5f, 1.0f},
    };
    coords co(3303);
    for (guard side : {guard::after, guard::before}) {
        image img(4, 3, 3, side);
        for (int z = 0; z < 3; ++z)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) img.set(x, y, z, 1.0f + x + 10.0f * y + 100.0f * z);
        const image_desc d = img.desc_3d();
        for (const worked_case& c : cases) {
            const ref::color want{{c.r, 0.0f, 0.0f, c.a}};
            const ref::color model = ref::read4_3d_linear_lane(d, c.bits, c.s[0], c.s[1], c.s[2]);
            EXPECT_TRUE(same_bits(model, want)) << "reference at bits " << c.bits << ": " << show(model);
            ASSERT_TRUE(read4_3d::case_in_every_lane(l, c.bits, d, c.s, want, true, co)) << "bits " << c.bits;
        }
    }
}

// One voxel: its centre reads it whole, a face half of it.
TEST_P(Read4_3DLinear, OneVoxelImageAtTheBorder) {
    const level l = GetParam();
    coords co(3304);
    for (guard side : {guard::after, guard::before}) {
        image img(1, 1, 1, side);
        img.set(0, 0, 0, 6.0f);
        const image_desc d = img.desc_3d();
        const float centre[3] = {0.5f, 0.5f, 0.5f}, face[3] = {1.0f, 0.5f, 0.5f}, out[3] = {0.5f, -0.5f, 0.5f};
        ASSERT_TRUE(read4_3d::case_in_every_lane(l, 17, d, centre, ref::color{{6.0f, 0.0f, 0.0f, 1.0f}}, true, co));
        ASSERT_TRUE(read4_3d::case_in_every_lane(l, 17, d, face, ref::color{{3.0f, 0.0f, 0.0f, 0.5f}}, true, co));
        ASSERT_TRUE(read4_3d::case_in_every_lane(l, 17, d, out, ref::border_color(), true, co));
    }
}

// ---- colours worked out by hand ----

// Every voxel of a case image holds 1 + x + 8y + 64z: small whole numbers
// whose blends at the weights below are exact.
float value_at(int x, int y, int z) { return 1.0f + x + 8.0f * y + 64.0f * z; }

// A colour; a NaN channel matches any NaN, every other channel its bits.
struct expected {
    float v[4];
};
const float any_nan = std::numeric_limits<float>::quiet_NaN();
const expected border{{0.0f, 0.0f, 0.0f, 0.0f}};
const expected all_nan{{any_nan, any_nan, any_nan, any_nan}};
constexpr expected opaque(float r) { return {{r, 0.0f, 0.0f, 1.0f}}; }
constexpr expected faded(float r, float a) { return {{r, 0.0f, 0.0f, a}}; }

// Bits compared in memory: a float passed by value on i386 may pass the x87
// unit, which quiets a signalling NaN.
bool matches(const ref::color& got, const expected& want) {
    for (int ch = 0; ch < 4; ++ch) {
        if (std::isnan(want.v[ch])) {
            if (!std::isnan(got.v[ch])) return false;
        } else if (std::memcmp(&got.v[ch], &want.v[ch], 4) != 0) {
            return false;
        }
    }
    return true;
}

std::string show_expected(const expected& e) {
    ref::color c;
    std::memcpy(c.v, e.v, sizeof c.v);
    return show(c);
}

// The images a case runs on: fenced after or before, tight or padded.
struct variant {
    guard side;
    bool padded;
};
const variant variants[] = {{guard::after, false}, {guard::before, false}, {guard::after, true}, {guard::before, true}};

struct case_image {
    std::unique_ptr<image> img;
    image_desc d;
};

case_image make_image(const int dims[3], const variant& v) {
    const size_t rp = v.padded ? 4 * (dims[0] + 3) : 0, sp = v.padded ? rp * (dims[1] + 2) : 0;
    case_image c{std::make_unique<image>(dims[0], dims[1], dims[2], v.side, rp, sp), {}};
    poison(*c.img);
    for (int z = 0; z < dims[2]; ++z)
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x) c.img->set(x, y, z, value_at(x, y, z));
    c.d = c.img->desc_3d();
    if (v.padded) {
        // only the low 32 bits of each pitch address voxels
        c.d.row_pitch |= uint64_t{1} << 32;
        c.d.slice_pitch |= uint64_t{0x5A5A} << 32;
    }
    return c;
}

// Both layouts of level l against four hand-worked colours.
::testing::AssertionResult lanes_match(level l, int bits, const image_desc& d, const lanes3& in,
                                       const expected want[4]) {
    for (bool transposed : {false, true}) {
        const ref::colors4 got =
            transposed ? read4_3d::call_transposed(l, bits, d, in) : read4_3d::call(l, bits, d, in);
        for (int k = 0; k < 4; ++k) {
            if (matches(got.c[k], want[k])) continue;
            return ::testing::AssertionFailure()
                   << tavn_host::level_name(l) << (transposed ? " transposed" : " interleaved") << " bits " << bits
                   << " lane " << k << " at (" << in.x[k] << ", " << in.y[k] << ", " << in.z[k] << ")\n  got  "
                   << show(got.c[k]) << "\n  want " << show_expected(want[k]);
        }
    }
    return ::testing::AssertionSuccess();
}

// The centre of the voxel (W/2, H/2, D/2), a lane whose colour is its value
// under every sampler, for the lanes beside the case's.
struct anchor {
    float at[3];
    expected colour;
};
anchor anchor_of(int bits, const int dims[3]) {
    anchor a;
    int idx[3];
    for (int ax = 0; ax < 3; ++ax) {
        idx[ax] = dims[ax] / 2;
        const float c = idx[ax] + 0.5f;
        a.at[ax] = (bits & 8) ? c / dims[ax] : c;  // exact for extents 1 to 5
    }
    a.colour = opaque(value_at(idx[0], idx[1], idx[2]));
    return a;
}

// One sample in each lane position in turn, then in all four lanes.
::testing::AssertionResult case_holds(level l, int bits, const image_desc& d, const int dims[3], const float at[3],
                                      const expected& want) {
    const anchor an = anchor_of(bits, dims);
    for (int lane = 0; lane < 5; ++lane) {
        lanes3 in;
        expected w[4];
        float* axes[3] = {in.x, in.y, in.z};
        for (int k = 0; k < 4; ++k) {
            const bool here = k == lane || lane == 4;
            for (int ax = 0; ax < 3; ++ax) axes[ax][k] = here ? at[ax] : an.at[ax];
            w[k] = here ? want : an.colour;
        }
        if (auto r = lanes_match(l, bits, d, in, w); !r) return r;
    }
    return ::testing::AssertionSuccess();
}

struct sample_case {
    int bits;
    int dims[3];
    float at[3];
    expected want;
};

void run_cases(level l, const sample_case* begin, const sample_case* end) {
    for (const variant& v : variants)
        for (const sample_case* c = begin; c != end; ++c) {
            const case_image ci = make_image(c->dims, v);
            ASSERT_TRUE(case_holds(l, c->bits, ci.d, c->dims, c->at, c->want))
                << "case " << (c - begin) << (v.padded ? ", padded" : ", tight")
                << (v.side == guard::after ? ", fenced after" : ", fenced before");
        }
}

// On 5 x 4 x 3 voxels the centre of y = 1, z = 1 holds 73 + x; on the y
// axis, with x = 2 and z = 1, the voxel of row j holds 67 + 8j; on the z
// axis, with x = 2 and y = 1, the voxel of slice k holds 11 + 64k.
#define IMG \
    { 5, 4, 3 }
#define ONE \
    { 1, 1, 1 }

const sample_case nearest_cases[] = {
    // clamp_none: capped from above only, truncation toward zero
    {0, IMG, {7.0f, 1.5f, 1.5f}, opaque(77)},
    {0, IMG, {1e30f, 1.5f, 1.5f}, opaque(77)},
    {0, IMG, {-0.75f, 1.5f, 1.5f}, opaque(73)},
    {0, IMG, {nan_, 1.5f, 1.5f}, opaque(77)},
    {0, IMG, {2.5f, 1.5f, nan_}, opaque(139)},
    {8, IMG, {1.0f, 0.375f, 0.5f}, opaque(77)},
    // clamp_edge
    {2, IMG, {5.0f, 1.5f, 1.5f}, opaque(77)},
    {2, IMG, {6.5f, 1.5f, 1.5f}, opaque(77)},
    {2, IMG, {inf, 1.5f, 1.5f}, opaque(77)},
    {2, IMG, {below5, 1.5f, 1.5f}, opaque(77)},
    {2, IMG, {-0.3f, 1.5f, 1.5f}, opaque(73)},
    {2, IMG, {-7.0f, 1.5f, 1.5f}, opaque(73)},
    {2, IMG, {-inf, 1.5f, 1.5f}, opaque(73)},
    {2, IMG, {nan_, 1.5f, 1.5f}, opaque(77)},
    {2, IMG, {2.5f, nan_, -inf}, opaque(27)},
    {10, IMG, {1.0f, 0.375f, 0.5f}, opaque(77)},
    {10, IMG, {1.5f, 0.375f, 0.5f}, opaque(77)},
    {10, IMG, {-0.2f, 0.375f, 0.5f}, opaque(73)},
    // clamp: tested on the float before truncation
    {1, IMG, {-0.3f, 1.5f, 1.5f}, border},
    {1, IMG, {-0.0f, 1.5f, 1.5f}, opaque(73)},
    {1, IMG, {below5, 1.5f, 1.5f}, opaque(77)},
    {1, IMG, {5.0f, 1.5f, 1.5f}, border},
    {1, IMG, {nan_, 1.5f, 1.5f}, border},
    {1, IMG, {inf, 1.5f, 1.5f}, border},
    {1, IMG, {-inf, 1.5f, 1.5f}, border},
    {1, IMG, {2.5f, 1.5f, 3.0f}, border},
    {1, IMG, {2.5f, 4.0f, 1.5f}, border},
    {1, IMG, {2.5f, 3.5f, 2.5f}, opaque(155)},
    {1, IMG, {3e9f, 1.5f, 1.5f}, border},
    {9, IMG, {0.5f, below1, 0.5f}, opaque(91)},
    {9, IMG, {0.5f, 1.0f, 0.5f}, border},
    {9, IMG, {0.5f, -1e-30f, 0.5f}, border},
    // repeat
    {11, IMG, {0.5f, -0.25f, 0.5f}, opaque(91)},
    {11, IMG, {0.5f, 1.0f, 0.5f}, opaque(67)},
    {11, IMG, {0.5f, -3.0f, 0.5f}, opaque(67)},
    {11, IMG, {0.5f, -0x1p-25f, 0.5f}, opaque(67)},  // s - floor(s) rounds to 1.0: u = H reads 0
    {11, IMG, {0.5f, -0x1p-24f, 0.5f}, opaque(91)},
    {11, IMG, {0.5f, 2147483648.0f, 0.5f}, opaque(67)},
    {11, IMG, {0.5f, 0.375f, -0x1p40f}, opaque(11)},
    // mirrored repeat
    {12, IMG, {0.5f, 1.0f, 0.5f}, opaque(91)},
    {12, IMG, {0.5f, 3.0f, 0.5f}, opaque(91)},
    {12, IMG, {0.5f, 5.0f, 0.5f}, opaque(91)},
    {12, IMG, {0.5f, 2.0f, 0.5f}, opaque(67)},
    {12, IMG, {0.5f, 1.25f, 0.5f}, opaque(91)},
    {12, IMG, {0.5f, -0.25f, 0.5f}, opaque(75)},
    {12, IMG, {0.5f, 4294967296.0f, 0.5f}, opaque(67)},
    {12, IMG, {0.5f, 0.375f, -3.0f}, opaque(139)},
    // one voxel: index 0 for every finite coordinate within the limits
    {0, ONE, {0.9f, 0.2f, -0.9f}, opaque(1)},
    {2, ONE, {-5.0f, 7.0f, nan_}, opaque(1)},
    {8, ONE, {0.99f, 0.5f, -0.5f}, opaque(1)},
    {10, ONE, {2.0f, -2.0f, 0.5f}, opaque(1)},
    {11, ONE, {12.7f, -3.3f, 1e20f}, opaque(1)},
    {12, ONE, {12.7f, -3.3f, 1e20f}, opaque(1)},
    {1, ONE, {0.0f, 0.999f, 0.5f}, opaque(1)},
    {1, ONE, {0.5f, 1.0f, 0.5f}, border},
};

const sample_case linear_cases[] = {
    // clamp_none
    {16, IMG, {2.5f, 1.5f, 1.5f}, opaque(75)},
    {16, IMG, {4.5f, 3.5f, 2.5f}, opaque(157)},  // the last centre, nothing beyond
    {16, IMG, {0.5f, 0.5f, 0.5f}, opaque(1)},
    {16, IMG, {3.0f, 1.5f, 1.5f}, opaque(75.5f)},
    {16, IMG, {1.75f, 1.25f, 1.5f}, opaque(72.25f)},
    {16, IMG, {1.75f, 1.25f, 1.25f}, opaque(56.25f)},
    {24, IMG, {0.4375f, 0.375f, 0.5f}, opaque(74.6875f)},
    // clamp_edge
    {18, IMG, {-inf, 1.5f, 1.5f}, opaque(73)},
    {18, IMG, {0.0f, 1.5f, 1.5f}, opaque(73)},
    {18, IMG, {-0.0f, 1.5f, 1.5f}, opaque(73)},
    {18, IMG, {0.25f, 1.5f, 1.5f}, opaque(73)},
    {18, IMG, {2.0f, 1.5f, 1.5f}, opaque(74.5f)},
    {18, IMG, {4.75f, 1.5f, 1.5f}, opaque(77)},
    {18, IMG, {9.0f, 1.5f, 1.5f}, opaque(77)},
    {18, IMG, {inf, 1.5f, 1.5f}, opaque(77)},
    {18, IMG, {nan_, 1.5f, 1.5f}, opaque(77)},
    {18, IMG, {-1e30f, 1e30f, -5.0f}, opaque(25)},  // a far corner reads the corner voxel
    {18, IMG, {inf, -inf, nan_}, opaque(133)},
    {26, IMG, {0.5f, 0.0f, 0.5f}, opaque(67)},
    {26, IMG, {0.5f, 0.125f, 0.5f}, opaque(67)},
    {26, IMG, {0.5f, -0.2f, 0.5f}, opaque(67)},
    {26, IMG, {0.5f, 0.5f, 0.5f}, opaque(79)},
    {26, IMG, {0.5f, 0.875f, 0.5f}, opaque(91)},
    {26, IMG, {0.5f, 1.0f, 0.5f}, opaque(91)},
    {26, IMG, {0.5f, 1.5f, 0.5f}, opaque(91)},
    {26, IMG, {0.5f, nan_, 0.5f}, opaque(91)},
    // repeat: within half a voxel of either end the last and first blend
    {27, IMG, {0.5f, 0.0f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, 1.0f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, -3.0f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, 0.125f, 0.5f}, opaque(67)},
    {27, IMG, {0.5f, -0.125f, 0.5f}, opaque(91)},
    {27, IMG, {0.5f, 1.125f, 0.5f}, opaque(67)},
    {27, IMG, {0.5f, -0x1p-30f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, 0.9375f, 0.5f}, opaque(85)},
    {27, IMG, {0.5f, 2147483648.0f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, -0x1p40f, 0.5f}, opaque(79)},
    {27, IMG, {0.5f, 0.375f, 0.0f}, opaque(75)},  // slices 2 and 0: 139 + 0.5 * (11 - 139)
    {27, ONE, {0.3f, -7.25f, 1e10f}, opaque(1)},
    // mirrored repeat
    {28, IMG, {0.5f, -0.125f, 0.5f}, opaque(67)},
    {28, IMG, {0.5f, 1.125f, 0.5f}, opaque(91)},
    {28, IMG, {0.5f, 2.125f, 0.5f}, opaque(67)},
    {28, IMG, {0.5f, 1.0f, 0.5f}, opaque(91)},
    {28, IMG, {0.5f, 3.0f, 0.5f}, opaque(91)},
    {28, IMG, {0.5f, 2.0f, 0.5f}, opaque(67)},
    {28, IMG, {0.5f, 0.25f, 0.5f}, opaque(71)},
    {28, IMG, {0.5f, -0.25f, 0.5f}, opaque(71)},
    {28, IMG, {0.5f, 2147483648.0f, 0.5f}, opaque(67)},
    {28, IMG, {0.5f, 4294967296.0f, 0.5f}, opaque(67)},
    {28, ONE, {0.3f, -7.25f, 1e10f}, opaque(1)},
    // clamp: an outside tap is (0, 0, 0, 0) with its full weight
    {17, IMG, {0.5f, 1.5f, 1.5f}, opaque(73)},
    {17, IMG, {4.5f, 1.5f, 1.5f}, opaque(77)},
    {17, IMG, {2.0f, 1.5f, 1.5f}, opaque(74.5f)},
    {17, IMG, {0.0f, 1.5f, 1.5f}, faded(36.5f, 0.5f)},  // on a face
    {17, IMG, {5.0f, 1.5f, 1.5f}, faded(38.5f, 0.5f)},
    {17, IMG, {2.5f, 4.0f, 1.5f}, faded(45.5f, 0.5f)},
    {17, IMG, {-0.25f, 1.5f, 1.5f}, faded(18.25f, 0.25f)},
    {17, IMG, {2.5f, 1.5f, -0.25f}, faded(2.75f, 0.25f)},
    {17, IMG, {weight_one, 1.5f, 1.5f}, opaque(73)},  // the weight rounds to 1.0
    {17, IMG, {-0.5f, 1.5f, 1.5f}, border},           // half a voxel outside
    {17, IMG, {5.5f, 1.5f, 1.5f}, border},
    {17, IMG, {-1.25f, 1.5f, 1.5f}, border},
    {17, IMG, {2.5f, 1.5f, 3.5f}, border},
    {17, IMG, {2.5f, -0.5f, 1.5f}, border},
    {17, IMG, {0.0f, 0.0f, 0.0f}, faded(0.125f, 0.125f)},   // only voxel (0, 0, 0) inside
    {17, IMG, {5.0f, 4.0f, 3.0f}, faded(19.625f, 0.125f)},  // only voxel (4, 3, 2)
    {17, IMG, {-0.25f, -0.25f, -0.25f}, faded(0.015625f, 0.015625f)},
    {17, IMG, {1e9f, 1.5f, 1.5f}, border},
    {17, IMG, {-1e9f, 1.5f, 1.5f}, border},
    {17, IMG, {2147483648.0f, 1.5f, 1.5f}, border},  // filter coordinates from 2^31 on
    {17, IMG, {2.5f, 3e9f, 1.5f}, border},
    {17, IMG, {2.5f, 1.5f, -2147483648.0f}, border},
    {17, IMG, {2.5f, 1.5f, -3e9f}, border},
    {17, IMG, {nan_, 1.5f, 1.5f}, all_nan},  // a NaN weight: NaN in every channel
    {17, IMG, {2.5f, inf, 1.5f}, all_nan},
    {17, IMG, {2.5f, 1.5f, -inf}, all_nan},
    {17, ONE, {0.5f, 0.5f, 0.5f}, opaque(1)},
    {17, ONE, {1.0f, 0.5f, 0.5f}, faded(0.5f, 0.5f)},
    {17, ONE, {0.5f, 0.5f, 1.5f}, border},
    {25, IMG, {0.5f, 0.0f, 0.5f}, faded(33.5f, 0.5f)},
    {25, IMG, {0.5f, 1.0f, 0.5f}, faded(45.5f, 0.5f)},
    {25, IMG, {0.5f, 0.125f, 0.5f}, opaque(67)},
    {25, IMG, {0.5f, -0.125f, 0.5f}, border},  // not limited: u = -1
    {25, IMG, {0.5f, 1.125f, 0.5f}, border},
    {25, IMG, {0.0f, 0.0f, 0.0f}, faded(0.125f, 0.125f)},
    {25, IMG, {0.5f, nan_, 0.5f}, all_nan},
};

#undef IMG
#undef ONE

class Read4_3DCases : public check::by_level {};
TAVN_LEVEL_SUITE(Read4_3DCases);

TEST_P(Read4_3DCases, NearestHandWorked) {
    const level l = GetParam();
    run_cases(l, std::begin(nearest_cases), std::end(nearest_cases));
}

// Floors and roundings to whole numbers keep to their rules whatever the
// thread's rounding mode; every other operation of these cases is exact,
// but for the repeat of -2^-25, whose fold rounds to 1.0 only to nearest.
TEST_P(Read4_3DCases, NearestHandWorkedInEveryRoundingMode) {
    const level l = GetParam();
    std::vector<sample_case> cases;
    for (const sample_case& c : nearest_cases)
        if (!(c.bits == 11 && c.at[1] == -0x1p-25f)) cases.push_back(c);
    for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        run_cases(l, cases.data(), cases.data() + cases.size());
        std::fesetround(FE_TONEAREST);
        ASSERT_FALSE(HasFatalFailure()) << "rounding mode " << mode;
    }
}

TEST_P(Read4_3DCases, TrilinearHandWorked) {
    const level l = GetParam();
    run_cases(l, std::begin(linear_cases), std::end(linear_cases));
}

// Voxel bits under nearest filtering pass unchanged into R; a trilinear
// read at a voxel centre subtracts the voxel from itself, so -0.0 comes out
// +0.0 and an infinity or NaN comes out NaN, at an edge voxel under clamp
// too. Voxel (2, 1, 1), or (0, 1, 1) at the edge, holds the value.
TEST_P(Read4_3DCases, VoxelBitsAtTheirCentre) {
    const level l = GetParam();
    struct voxel_case {
        uint32_t stored;
        uint32_t nearest_r;  // R of a nearest read
        bool blended_nan;    // R of a trilinear read is NaN, else `blended`
        uint32_t blended;
    };
    const voxel_case cases[] = {
        {0x80000000u, 0x80000000u, false, 0x00000000u},  // -0.0
        {0x7F800001u, 0x7F800001u, true, 0},             // signalling NaN
        {0xFFC12345u, 0xFFC12345u, true, 0},             // negative quiet NaN with a payload
        {0x7F800000u, 0x7F800000u, true, 0},             // +inf
        {0xFF800000u, 0xFF800000u, true, 0},             // -inf
        {0x00000001u, 0x00000001u, false, 0x00000001u},  // the smallest subnormal
        {0x807FFFFFu, 0x807FFFFFu, false, 0x807FFFFFu},  // the largest negative subnormal
    };
    const int dims[3] = {5, 4, 3};
    for (const variant& v : variants)
        for (const voxel_case& c : cases)
            for (int bits : samplers::all) {
                case_image ci = make_image(dims, v);
                const bool edge = (bits & 7) == 1 && (bits & 16);  // trilinear clamp: the edge voxel
                const int x = edge ? 0 : 2;
                ci.img->set_bits(x, 1, 1, c.stored);
                const float at[3] = {(bits & 8) ? (x + 0.5f) / 5 : x + 0.5f, (bits & 8) ? 0.375f : 1.5f,
                                     (bits & 8) ? 0.5f : 1.5f};
                const bool linear = (bits & 16) != 0;
                expected want = opaque(0.0f);
                if (linear && c.blended_nan)
                    want.v[0] = any_nan;
                else
                    std::memcpy(&want.v[0], linear ? &c.blended : &c.nearest_r, 4);
                ASSERT_TRUE(case_holds(l, bits, ci.d, dims, at, want))
                    << "bits " << bits << " voxel " << std::hex << c.stored;
            }
}

// Lanes are independent: explicit mixes of lanes outside, on a face and
// inside in one call.
TEST_P(Read4_3DCases, MixedLanes) {
    const level l = GetParam();
    struct lanes_case {
        int bits;
        lanes3 in;
        expected want[4];
    };
    const lanes_case cases[] = {
        // lanes 0 and 2 outside: the A plane is (0, 1.0, 0, 1.0)
        {1,
         {{-0.3f, 2.5f, 5.0f, 0.5f}, {1.5f, 1.5f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.5f, 1.5f}},
         {border, opaque(75), border, opaque(73)}},
        {1,
         {{2.5f, 2.5f, 2.5f, 2.5f}, {1.5f, nan_, 1.5f, 0.5f}, {-0.0f, 1.5f, 3.0f, 2.5f}},
         {opaque(11), border, border, opaque(131)}},
        // one lane wholly outside, one on a face, two inside
        {17,
         {{-0.5f, 0.0f, 2.5f, 1.75f}, {1.5f, 1.5f, 1.5f, 1.25f}, {1.5f, 1.5f, 1.5f, 1.25f}},
         {border, faded(36.5f, 0.5f), opaque(75), opaque(56.25f)}},
        {17,
         {{nan_, 0.0f, 3e9f, 5.0f}, {1.5f, 0.0f, 1.5f, 4.0f}, {1.5f, 0.0f, 1.5f, 3.0f}},
         {all_nan, faded(0.125f, 0.125f), border, faded(19.625f, 0.125f)}},
        {18,
         {{-inf, 9.0f, 2.0f, inf}, {1.5f, 1.5f, 1.5f, -inf}, {1.5f, 1.5f, 1.5f, nan_}},
         {opaque(73), opaque(77), opaque(74.5f), opaque(133)}},
        {27,
         {{0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.125f, -0.125f, 0.9375f}, {0.5f, 0.5f, 0.5f, 0.5f}},
         {opaque(79), opaque(67), opaque(91), opaque(85)}},
        {12,
         {{0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 2.0f, 1.25f, -0.25f}, {0.5f, 0.5f, 0.5f, 0.5f}},
         {opaque(91), opaque(67), opaque(91), opaque(75)}},
    };
    const int dims[3] = {5, 4, 3};
    for (const variant& v : variants) {
        const case_image ci = make_image(dims, v);
        for (const lanes_case& c : cases) ASSERT_TRUE(lanes_match(l, c.bits, ci.d, c.in, c.want));
    }
}

// On an axis of more than 2^24 voxels the filter coordinate of the far edge,
// W - 0.5, rounds up to W: its taps are still kept to the last voxel under
// clamp_edge and mirrored repeat, and wrap to the first under repeat (whole
// coordinates there blend the last and the first at 0.5), with
// the image flush against its guard page.
TEST_P(Read4_3DCases, AxisOfMoreThan2To24Voxels) {
    const level l = GetParam();
    const int W = (1 << 24) + 2;
    image img(W, 1, 1, guard::after);
    poison(img);
    img.set(0, 0, 0, 3.0f);
    img.set(1, 0, 0, 4.0f);
    img.set(W - 2, 0, 0, 5.0f);
    img.set(W - 1, 0, 0, 7.0f);
    const image_desc d = img.desc_3d();
    const float wf = static_cast<float>(W);
    struct wide_case {
        int bits;
        float x[4];
        expected want[4];
    };
    const wide_case cases[] = {
        {18, {inf, nan_, wf, 1e30f}, {opaque(7), opaque(7), opaque(7), opaque(7)}},
        {18, {0.5f, 1.0f, 1.5f, -inf}, {opaque(3), opaque(3.5f), opaque(4), opaque(3)}},
        {26, {1.0f, 2.0f, nan_, 0.0f}, {opaque(7), opaque(7), opaque(7), opaque(3)}},
        {28, {1.0f, 3.0f, -1.0f, 0.0f}, {opaque(7), opaque(7), opaque(7), opaque(3)}},
        {27, {-0x1p-30f, 0.0f, 1.0f, -3.0f}, {opaque(3), opaque(5), opaque(5), opaque(5)}},
        {2, {inf, nan_, wf, -inf}, {opaque(7), opaque(7), opaque(7), opaque(3)}},
        {10, {1.0f, 2.0f, nan_, 0.0f}, {opaque(7), opaque(7), opaque(7), opaque(3)}},
        {12, {1.0f, 3.0f, -1.0f, 0.0f}, {opaque(7), opaque(7), opaque(7), opaque(3)}},
        {11, {-0x1p-30f, 0.0f, 1.0f, -3.0f}, {opaque(3), opaque(3), opaque(3), opaque(3)}},
    };
    for (const wide_case& c : cases) {
        lanes3 in;
        for (int k = 0; k < 4; ++k) in.x[k] = c.x[k], in.y[k] = 0.5f, in.z[k] = 0.5f;
        ASSERT_TRUE(lanes_match(l, c.bits, d, in, c.want));
    }
}

}  // namespace
