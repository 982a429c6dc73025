// Scalar reference of the one-pixel linear reads: linear_taps per axis
// (ref::linear_taps), the blends along x, then y, then z, one lane at a time.
#pragma once

#include <host.h>

#include <cstdint>
#include <random>

#include "reference.h"

namespace ref {

// The layer of an image array from coord lane 2.
int32_t layer_clamp(const image_desc& d, float layer);

color read_bilinear_2d(const image_desc& d, int bits, float x, float y);
color read_linear_1d(const image_desc& d, int bits, float x, float y);
color read_bilinear_array(const image_desc& d, int bits, float x, float y, float layer);
color read_linear_1d_array(const image_desc& d, int bits, float x, float layer);
color read_trilinear(const image_desc& d, int bits, float x, float y, float z);

// Where a kernel may sample under clamp_none on one axis: inside the image,
// [0, S) after scaling.
bool clamp_none_inside(bool normalized, float s, float S);

}  // namespace ref

namespace check {

// Every byte of the image's span (row and slice padding included) set to a
// NaN, so that a read of padding shows in the result.
void poison(tavn_host::image& img);
// Pixels: mostly distinct exact values, with the odd -0.0, subnormal, NaN
// with payload and infinity when `specials` is set.
void fill_random(tavn_host::image& img, std::mt19937& rng, bool specials);

// Whether a read at these coordinates may be made and compared with the
// reference: clamp_none only inside the caller's limits; repeat and
// mirrored repeat compare only finite coordinates (the colour of the others
// is free, but the read is still safe).
// Same bits lane by lane, except that any NaN matches any NaN and, when
// `zeros_any` is set, +0.0 matches -0.0. Outside the default rounding mode
// results are only specified up to the sign of a zero (a blend with
// border_color may be folded by the compiler, which assumes that mode).
bool same_colour(const ref::color& a, const ref::color& b, bool zeros_any);

bool callable(int bits, const float* s, const float* S, int axes);
bool comparable(int bits, const float* s, int axes);

}  // namespace check
