// One-pixel nearest reads: the per-axis rule on its edge cases, and the
// reads of every level against the scalar reference.
#include <cmath>
#include <limits>

#include "check.h"
#include "levels.h"

using namespace check;
using tavn_host::image;

namespace {

// Read column index through a 4 x 1 image whose pixel x holds x.
struct axis_case {
    int bits;
    float s;
    int expect;  // column, or -1 for border_color
};

const axis_case axis_cases[] = {
    // clamp_none
    {0, -0.5f, 0},
    {0, 3.9f, 3},
    {0, 100.0f, 3},
    {0, nan_, 3},
    {8, 1.0f, 3},
    // clamp_edge
    {2, -7.0f, 0},
    {2, 4.0f, 3},
    {2, 3.999f, 3},
    {2, nan_, 3},
    {2, -inf, 0},
    {10, 1.0f, 3},
    {10, 0.999999f, 3},
    {10, nan_, 3},
    // clamp
    {1, -0.0f, 0},
    {1, -std::ldexp(1.0f, -30), -1},
    {1, 3.999f, 3},
    {1, 4.0f, -1},
    {1, nan_, -1},
    // repeat
    {11, 1.0f, 0},
    {11, -1.0f, 0},
    {11, -0.25f, 3},
    {11, -0.5f, 2},
    {11, 0.999999f, 3},
    {11, -std::ldexp(1.0f, -30), 0},
    {11, -std::ldexp(1.0f, -20), 3},
    {11, 1e9f, 0},
    {11, 8388607.5f, 2},
    // mirrored repeat
    {12, 1.0f, 3},
    {12, -1.0f, 3},
    {12, 3.0f, 3},
    {12, 2.0f, 0},
    {12, 0.25f, 1},
    {12, -0.25f, 1},
    {12, -1.75f, 1},
    {12, 1.25f, 3},
    {12, 0.75f, 3},
    {12, 0.5f, 2},
    {12, 2.5f, 2},
    {12, 8388609.0f, 3},
    {12, 8388610.0f, 0},
    {12, 16777216.0f, 0},
};

class NearestRead : public check::by_level {};
TAVN_LEVEL_SUITE(NearestRead);

// Each case on every axis of an extent-4 image (x of 2D reads through
// fields 512 and 0, x and y of 2D and 3D reads, z of 3D reads), the other
// axes at pixel 1. Pixel (x, y, z) holds x + 10y + 100z.
TEST_P(NearestRead, AxisEdgeCasesOnEveryLevel) {
    const level l = GetParam();
    image img(4, 4, 4);
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) img.set(x, y, z, static_cast<float>(x + 10 * y + 100 * z));
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
    struct axis_read {
        int field, dims, axis;
    } reads[] = {
        {TAVN_T_READ_2D_FF, 2, 0}, {TAVN_T_READ_1D_FF, 2, 0}, {TAVN_T_READ_2D_FF, 2, 1},
        {TAVN_T_READ_3D_FF, 3, 0}, {TAVN_T_READ_3D_FF, 3, 1}, {TAVN_T_READ_3D_FF, 3, 2},
    };
    const float scale[3] = {1.0f, 10.0f, 100.0f};

    const tavn_slot* t = transposed(l);
    for (const axis_case& c : axis_cases) {
        for (const axis_read& r : reads) {
            // pixel 1 on the other axes: its centre, 1.5 or 1.5 / 4 normalized
            const float centre = (c.bits & 8) ? 0.375f : 1.5f;
            tavn_float4 coord = {centre, centre, r.dims == 3 ? centre : nan_, nan_};
            coord[r.axis] = c.s;
            float v = 0.0f;
            for (int k = 0; k < r.dims; ++k) v += scale[k] * (k == r.axis ? c.expect : 1);
            const ref::color want = c.expect < 0 ? ref::border_color() : ref::channel_fill(v);
            const image_desc& d = r.dims == 2 ? d2 : d3;
            tavn_float4 got = tavn_host::as<tavn_read_ff_fn>(t[r.field + c.bits])(&d, coord);
            EXPECT_TRUE(same_bits(to_color(got), want))
                << tavn_host::level_name(l) << " slot " << r.field + c.bits << " axis " << r.axis << " s=" << c.s
                << " got " << show(to_color(got)) << " want " << show(want);
        }
    }
}

// Integer coordinates on a 4 x 3 image.
TEST_P(NearestRead, IntegerCoordinates) {
    const level l = GetParam();
    image img(4, 3, 2);
    fill_distinct(img);
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
    struct fi_case {
        int addr, dims;
        int32_t x, y, z;
    } cases[] = {
        {1, 2, -1, 0, 0},
        {1, 2, 4, 0, 0},
        {1, 2, 3, 2, 0},
        {2, 2, -5, 9, 0},
        {0, 2, 2, 1, 0},
        {1, 3, 0, 0, 2},
        {1, 3, 0, 0, -1},
        {1, 3, 3, 2, 1},
        {2, 3, 9, -9, 7},
        {0, 3, 1, 2, 1},
        {2, 2, INT32_MIN, INT32_MAX, 0},
        {1, 2, INT32_MIN, 0, 0},
    };

    const tavn_slot* t = transposed(l);
    for (const fi_case& c : cases) {
        const image_desc& d = c.dims == 2 ? d2 : d3;
        const int field = c.dims == 2 ? TAVN_T_READ_2D_FI : TAVN_T_READ_3D_FI;
        // lanes beyond the image kind hold junk
        tavn_int4 coord = {c.x, c.y, c.dims == 3 ? c.z : INT32_MIN, -7};
        tavn_float4 got = tavn_host::as<tavn_read_fi_fn>(t[field + c.addr])(&d, coord);
        ref::color want = ref::read_int_coord(d, c.addr, c.dims, c.x, c.y, c.z);
        EXPECT_TRUE(same_bits(to_color(got), want)) << tavn_host::level_name(l) << " addr " << c.addr << " dims "
                                                    << c.dims << " (" << c.x << "," << c.y << "," << c.z << ")";
    }
}

}  // namespace
