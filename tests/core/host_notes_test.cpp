// Two facts the README tells hosts, measured through the tables: a
// clamp_none coordinate that the caller's rounding mode scales past the last
// pixel centre still reads inside the image, and with denormals-are-zero set
// a negative subnormal coordinate is no longer outside the image under clamp.
#include <xmmintrin.h>

#include <cfenv>
#include <cmath>

#include "check.h"
#include "levels.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

class HostNotes : public check::by_level {};
TAVN_LEVEL_SUITE(HostNotes);

tavn_float4 read_ff(level l, int bits, const image_desc& d, float x, float y) {
    return tavn_host::as<tavn_read_ff_fn>(transposed(l)[TAVN_T_READ_2D_FF + bits])(&d, tavn_float4{x, y, 0.0f, 0.0f});
}

// A normalized y of 0.978260875 on 23 rows scales to 22.5 when rounding to
// nearest (row 22 alone), but above it when rounding upward, where the
// second tap is row 23, one past the last row; the tap is held to row 22.
// The image holds a 24th row (NaN) that the descriptor leaves out.
TEST_P(HostNotes, ClampNoneStaysInsideUnderEveryRounding) {
    const level l = GetParam();
    image img(1, 24, 1, guard::after);
    for (int y = 0; y < 23; ++y) img.set(0, y, 0, 1.0f + y);
    img.set_bits(0, 23, 0, 0x7FC00000u);
    image_desc d = img.desc_2d();
    d.max_index[1] = 22;
    d.size[1] = 23.0f;
    const int bits = tavn_host::sampler_bits(tavn_clamp_none, true, true);
    const float y = 0.978260875f;
    const tavn_float4 nearest = read_ff(l, bits, d, 0.5f, y);
    std::fesetround(FE_UPWARD);
    const tavn_float4 upward = read_ff(l, bits, d, 0.5f, y);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(bits_of(nearest[0]), bits_of(23.0f)) << "row 22 alone";
    EXPECT_EQ(bits_of(upward[0]), bits_of(23.0f)) << "row 22 alone: " << upward[0];
}

// Under nearest clamp a negative subnormal x is outside (border colour); with
// denormals-are-zero the library sees -0.0 and reads pixel 0.
TEST_P(HostNotes, DenormalsAreZeroMakesANegativeSubnormalPixelZero) {
    const level l = GetParam();
    image img(3, 2, 1, guard::after);
    fill_distinct(img);
    const image_desc d = img.desc_2d();
    const float x = -from_bits(0x00000400u), y = 0.5f;  // a negative subnormal
    for (bool normalized : {false, true}) {
        const int bits = tavn_host::sampler_bits(tavn_clamp, normalized, false);
        const tavn_float4 plain = read_ff(l, bits, d, x, normalized ? y / 2 : y);
        const unsigned csr = _mm_getcsr();
        _mm_setcsr(csr | 0x0040u);  // denormals-are-zero
        const tavn_float4 daz = read_ff(l, bits, d, x, normalized ? y / 2 : y);
        _mm_setcsr(csr);
        EXPECT_TRUE(same_bits(to_color(plain), ref::border_color())) << show(to_color(plain));
        EXPECT_TRUE(same_bits(to_color(daz), ref::channel_fill(img.get(0, 0)))) << show(to_color(daz));
    }
}

}  // namespace
