// Calls of the four-wide 2D reads through the tables, comparison with the
// reference lane by lane, and the pixel fillers and coordinate helpers of
// their tests.
#pragma once

#include <string>

#include "check.h"
#include "ref_read4.h"

namespace read4 {

using check::level;

struct lanes {
    float x[4], y[4];
};

// A four-wide result of either layout as four colours.
ref::colors4 as_colors(const colors4& c);
ref::colors4 as_colors(const planes4& p);

// Interleaved read (field 0) of a level, as four colours.
ref::colors4 call(level l, int bits, const image_desc& d, const lanes& in);
// Transposed read (field 768), its planes turned back into colours.
ref::colors4 call_transposed(level l, int bits, const image_desc& d, const lanes& in);

// Lanes that are not free agree bit for bit (any NaN matching any NaN when
// nan_any); the message names level, slot, lanes, coordinates and bits.
::testing::AssertionResult agree(const ref::colors4& got, const ref::colors4& want, bool nan_any, level l, int slot,
                                 const lanes& in);

// Both layouts of a level against the reference, and against each other.
::testing::AssertionResult both_layouts_agree(level l, int bits, const image_desc& d, const lanes& in,
                                              const ref::colors4& want, bool nan_any);

// Both layouts with the lanes permuted: lane k reads lane p[k]'s
// coordinates and is held to its colour.
::testing::AssertionResult permuted_agree(level l, int bits, const image_desc& d, const lanes& in,
                                          const ref::colors4& want, const int p[4], bool nan_any);

// Pixel values: distinct finite values, or (specials) now and then -0.0,
// an infinity, a NaN with a payload or a subnormal.
void fill(tavn_host::image& img, std::mt19937& rng, bool specials);

// The sampler coordinate of a scaled coordinate c on an axis of extent S.
inline float unscaled(float c, float S, bool normalized) { return normalized ? c / S : c; }

}  // namespace read4
