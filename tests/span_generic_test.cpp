// The generic span loop against the four-wide reads and the reference.
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

constexpr int generic_bits[] = {0, 2, 8, 10, 11, 12, 16, 24, 25, 26, 27, 28};

TEST(SpanGeneric, SmokeEveryGenericSampler) {
    tavn_host::image img(16, 8);
    check::fill_distinct(img);
    const image_desc d = img.desc_2d();
    for (level l : check::levels())
        for (int bits : generic_bits) {
            const bool norm = bits & 8;
            args a;
            // Nine samples from a negative index make two full groups of four and a last group
            // with one sample.
            a.start = -3;
            a.count = 9;
            // Bit 8 selects coordinates as fractions of the extent: 0.25 of 16 columns is 4, and a
            // step of 1/64 moves 0.25 column.
            a.origin[0] = norm ? 0.25f : 4.0f;
            a.origin[1] = norm ? 0.5f : 3.5f;
            a.step[0] = norm ? 1.0f / 64 : 0.5f;
            a.step[1] = norm ? 1.0f / 128 : 0.25f;
            EXPECT_TRUE(span_check::check_against_read4(l, bits, d, a));
            EXPECT_TRUE(span_check::check_both_layouts(l, bits, d, a, span_check::from_reference(d, bits)));
        }
}

}  // namespace
