// Four-wide nearest 3D reads: the index rule of every mode on each axis, in
// every lane position, on every level and in both layouts; border lanes
// mixed with loaded ones.
#include <cmath>
#include <limits>

#include "levels.h"
#include "ref_read4_3d.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

struct axis_case {
    int bits;
    int W;      // extent of the axis
    float s;    // coordinate on it
    int index;  // voxel read, or -1 for border_color
};

const float below5 = 4.99999952f;  // 5 - 2^-21, the float below 5.0
const float below1 = 0.99999994f;  // 1 - 2^-24

const axis_case axis_cases[] = {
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
    const auto want = [](const image& img, int a, int other, const axis_case& c) {
        if (c.index < 0) return ref::border_color();
        int idx[3] = {other, other, other};
        idx[a] = c.index;
        return ref::channel_fill(img.get(idx[0], idx[1], idx[2]));
    };
    ASSERT_TRUE(read4_3d::axis_cases_in_every_lane(l, std::begin(axis_cases), std::end(axis_cases), false, co, want));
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

}  // namespace
