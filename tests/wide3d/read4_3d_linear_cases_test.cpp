// Four-wide trilinear 3D reads: the taps and weight of every mode on each
// axis in every lane position (the border cases and the weight that rounds
// to 1.0 among them), voxels blended with themselves, and worked samples
// over all three axes, on every level and in both layouts.
#include <cmath>
#include <limits>

#include "levels.h"
#include "ref_linear.h"
#include "ref_read4_3d.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// On an axis of extent W, the coordinate s has the taps i0 and i1 (after the
// mode's limits; -1 for a tap outside under clamp) and the weight w.
struct axis_case {
    int bits;
    int W;
    float s;
    int i0, i1;
    float w;
};

const float weight_one = 0.5f - 0x1p-25f;  // u = -2^-25: the weight rounds to 1.0

const axis_case axis_cases[] = {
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
    const auto want = [](const image& img, int a, int other, const axis_case& c) {
        return ref::lerp(tap(img, a, other, c.i0), tap(img, a, other, c.i1), c.w);
    };
    ASSERT_TRUE(read4_3d::axis_cases_in_every_lane(l, std::begin(axis_cases), std::end(axis_cases), true, co, want));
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

}  // namespace
