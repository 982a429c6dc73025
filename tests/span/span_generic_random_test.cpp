// Span reads of every sampler against the four-wide read of the same
// sampler, layout and level at each group's positions, and against the
// plain scalar span reference, for exact coordinates: dyadic origins and
// steps of small magnitude, sample indices well inside 2^24.
#include <algorithm>

#include "levels.h"
#include "samplers.h"
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

bool is_clamp_none(int bits) { return (bits & 7) == 0; }

// A span of exact coordinates: origin and step in sixteenths of a pixel
// (normalized: in 1/256ths, the image sides powers of two), a unit row step
// now and then so that the row path is taken.
args exact_span(std::mt19937& rng, const image_desc& d, int bits) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const bool norm = bits & 8;
    const int W = static_cast<int>(d.size[0]), H = static_cast<int>(d.size[1]);
    args a;
    a.start = pick(-40, 40);
    a.count = static_cast<uintptr_t>(pick(0, 41));
    const int kind = pick(0, 5);
    float ox = pick(-6 * 16, (W + 6) * 16) / 16.0f, oy = pick(-2 * 16, (H + 2) * 16) / 16.0f;
    float dx = pick(-40, 40) / 16.0f, dy = pick(-8, 8) / 16.0f;
    if (kind <= 1) {  // along one row, one pixel per sample
        dx = 1.0f;
        dy = kind == 0 ? 0.0f : -0.0f;
        ox -= static_cast<float>(a.start);
    } else if (kind == 2) {
        dy = 0.0f;
    } else if (kind == 3) {
        dx = 0.0f;
    }
    if (norm) {
        ox /= W;
        dx /= W;
        oy /= H;
        dy /= H;
    }
    a.origin[0] = ox;
    a.origin[1] = oy;
    a.step[0] = dx;
    a.step[1] = dy;
    return a;
}

// clamp_none spans that stay inside: a short run from a point inside.
args inside_span(std::mt19937& rng, const image_desc& d, int bits) {
    for (;;) {
        args a = exact_span(rng, d, bits);
        a.count = std::min<uintptr_t>(a.count, 12);
        if (span_check::inside_for_clamp_none(d, bits, a)) return a;
        a.start = 0;
        a.step[0] /= 8;
        a.step[1] /= 8;
        if (span_check::inside_for_clamp_none(d, bits, a)) return a;
    }
}

struct image_shape {
    int w, h;
};
// Sides that keep normalized positions exact (powers of two) and a few odd
// ones for the unnormalized samplers.
constexpr image_shape pow2_shapes[] = {{16, 8}, {4, 4}, {1, 2}, {32, 1}, {8, 16}};
constexpr image_shape odd_shapes[] = {{7, 5}, {13, 3}, {1, 1}, {3, 9}, {5, 1}};

class SpanRelation : public check::by_level {};
TAVN_LEVEL_SUITE(SpanRelation);

TEST_P(SpanRelation, EveryGroupIsTheFourWideReadAtItsPositions) {
    const level l = GetParam();
    std::mt19937 rng(20261227);
    for (int bits : samplers::span_generic) {
        const bool norm = bits & 8;
        for (int shape = 0; shape < 10; ++shape) {
            const image_shape s = shape < 5 || norm ? pow2_shapes[shape % 5] : odd_shapes[shape - 5];
            tavn_host::image img(s.w, s.h, 1, shape & 1 ? tavn_host::guard::before : tavn_host::guard::after);
            read4::fill(img, rng, false);
            const image_desc d = img.desc_2d();
            for (int trial = 0; trial < 40; ++trial) {
                const args a = is_clamp_none(bits) ? inside_span(rng, d, bits) : exact_span(rng, d, bits);
                ASSERT_TRUE(span_check::check_against_read4(l, bits, d, a)) << s.w << "x" << s.h;
                ASSERT_TRUE(span_check::check_against_reference(l, bits, d, a)) << s.w << "x" << s.h;
            }
        }
    }
}

// Pixel bits pass unchanged: -0.0, infinities, NaN payloads and subnormals
// through every nearest span.
TEST_P(SpanRelation, NearestSpansCopyEveryPixelBit) {
    const level l = GetParam();
    std::mt19937 rng(7);
    for (int bits : samplers::nearest) {
        tavn_host::image img(16, 8);
        read4::fill(img, rng, true);
        const image_desc d = img.desc_2d();
        for (int trial = 0; trial < 60; ++trial) {
            const args a = is_clamp_none(bits) ? inside_span(rng, d, bits) : exact_span(rng, d, bits);
            ASSERT_TRUE(span_check::check_against_reference(l, bits, d, a));
        }
    }
}

}  // namespace
