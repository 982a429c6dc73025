// One-pixel reads at row and slice pitches off the 4-byte grid: every pixel
// is read as 32 bits wherever it lies, so each read gives the reference's
// colour (and the undefined-behaviour sanitizer build sees no pixel read as
// an aligned float).
#include <vector>

#include "check.h"
#include "differential.h"
#include "levels.h"
#include "ref_int.h"
#include "ref_linear.h"
#include "samplers.h"

using namespace check;
using tavn_host::image;

namespace {

// Each row reads width, height, row pitch, depth, slice pitch. No pitch is a multiple of 4, yet
// each still covers its data: in the first, 3 pixels take 12 of 14 bytes, and 2 rows take 28 of
// 30.
const differential::shape shapes[] = {{3, 2, 14, 3, 30}, {5, 4, 21, 2, 87}, {1, 3, 6, 4, 19}, {4, 1, 17, 2, 19}};

// A coordinate inside an axis of extent W.
float inside(coords& g, bool normalized, float W) {
    const float c = g.uniform(0.0f, W);
    // Dividing by the extent keeps the same position under normalized addressing: 1.5 on an axis
    // of 3 becomes 0.5.
    return normalized ? c / W : c;
}

class OddPitch : public check::by_level {};
TAVN_LEVEL_SUITE(OddPitch);

TEST_P(OddPitch, OnePixelReadsAgreeWithTheReference) {
    const level l = GetParam();
    std::mt19937 pix(21);
    // The fill lambda holds pix by reference, so the generator advances from one image to the next
    // and the contents differ while the run stays repeatable.
    const differential::plan p{{std::begin(shapes), std::end(shapes)},
                               {std::begin(samplers::all), std::end(samplers::all)},
                               [&](image& img) { differential::fill_bits(img, pix, false); },
                               [](const image& img) { return img.desc_3d(); }};
    differential::run(p, [&](const differential::case_& c) {
        coords g(c.seed);
        const bool norm = c.bits & 8, lin = c.bits & 16;
        // Only d3 is a reference; d2 and da are local copies, and they must outlive the reads
        // table below, which refers to them.
        const image_desc &d3 = c.d, d2 = c.img.desc_2d(), da = c.img.desc_array();
        for (int n = 0; n < 60; ++n) {
            const float s[3] = {inside(g, norm, d3.size[0]), inside(g, norm, d3.size[1]), inside(g, norm, d3.size[2])};
            // The layer is never normalized and runs up to one past either end, so with depth 3 it
            // spans -1 to 4 and out-of-range layers are compared too.
            const float layer = g.uniform(-1.0f, d3.size[2] + 1.0f);
            // One test on all three coordinates decides for the whole group, so a linear 2D or
            // array read is also skipped when only the third coordinate rules it out.
            if (lin && !callable(c.bits, s, d3.size, 3)) continue;
            struct read {
                int slot;
                const image_desc& d;
                tavn_float4 at;
                ref::color want;
            };
            const read reads[] = {
                {TAVN_T_READ_2D_FF + c.bits, d2, tavn_float4{s[0], s[1], 0.0f, 0.0f},
                 lin ? ref::read_bilinear_2d(d2, c.bits, s[0], s[1]) : ref::read_nearest_2d(d2, c.bits, s[0], s[1])},
                {TAVN_T_READ_3D_FF + c.bits, d3, tavn_float4{s[0], s[1], s[2], 0.0f},
                 lin ? ref::read_trilinear(d3, c.bits, s[0], s[1], s[2])
                     : ref::read_nearest_3d(d3, c.bits, s[0], s[1], s[2])},
                {TAVN_T_READ_2D_ARR_FF + c.bits, da, tavn_float4{s[0], s[1], layer, 0.0f},
                 lin ? ref::read_bilinear_array(da, c.bits, s[0], s[1], layer)
                     : ref::read_nearest_array(da, c.bits, s[0], s[1], layer)},
            };
            for (const read& r : reads) {
                const ref::color got = to_color(tavn_host::as<tavn_read_ff_fn>(transposed(l)[r.slot])(&r.d, r.at));
                // A failed assertion returns from this lambda only, which ends the current case's
                // remaining reads.
                ASSERT_TRUE(same_bits(got, r.want))
                    << "slot " << r.slot << " at (" << r.at[0] << ", " << r.at[1] << ", " << r.at[2] << ") got "
                    << show(got) << " want " << show(r.want);
            }
            // integer coordinates, under the modes that take them
            const int addr = c.bits & 7;
            // What passes is nearest, unnormalized and in modes 0 to 2, so bits equals addr and
            // addr alone picks the slot below.
            if (lin || norm || addr > 2) continue;
            // The remainder is taken unsigned, before the cast, so each coordinate lies between 0
            // and its extent minus 1.
            const int32_t x = static_cast<int32_t>(g.u32() % c.sh.w), y = static_cast<int32_t>(g.u32() % c.sh.h),
                          z = static_cast<int32_t>(g.u32() % c.sh.depth);
            const tavn_int4 at{x, y, z, 0};
            // The 2D reference gets 0 for z while the 2D read is handed the drawn z, so that read
            // must ignore its third lane to agree.
            const ref::color want2 = ref::read_int_coord(d2, addr, 2, x, y, 0);
            const ref::color want3 = ref::read_int_coord(d3, addr, 3, x, y, z);
            const ref::color got2 =
                to_color(tavn_host::as<tavn_read_fi_fn>(transposed(l)[TAVN_T_READ_2D_FI + addr])(&d2, at));
            const ref::color got3 =
                to_color(tavn_host::as<tavn_read_fi_fn>(transposed(l)[TAVN_T_READ_3D_FI + addr])(&d3, at));
            ASSERT_TRUE(same_bits(got2, want2)) << "2D at (" << x << ", " << y << ") got " << show(got2);
            ASSERT_TRUE(same_bits(got3, want3)) << "3D at (" << x << ", " << y << ", " << z << ") got " << show(got3);
        }
    });
}

}  // namespace
