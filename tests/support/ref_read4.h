// Plain scalar reference of the four-wide 2D reads, lane by lane.
#pragma once

#include "reference.h"

namespace ref {

struct colors4 {
    color c[4];
    bool free[4];  // the lane's colour is not fixed (its coordinate has no taps)
};

// Nearest: the one-pixel nearest read in each lane.
colors4 read4_nearest(const image_desc& d, int bits, const float x[4], const float y[4]);

// Bilinear: each lane's taps and weights by linear_taps, blended x first then
// y on all four channels, with the two all-lane shortcuts (no right taps when
// every lane's x taps coincide, no bottom row when every lane's y taps do).
colors4 read4_linear(const image_desc& d, int bits, const float x[4], const float y[4]);

// The one-pixel bilinear read (per-lane tap_skip instead of the all-lane
// shortcuts), which the four-wide lanes equal for finite pixel values other
// than -0.0.
color read_linear_2d(const image_desc& d, int bits, float x, float y);

// True when a lane at (x, y) has no fixed colour under the sampler: NaN or
// infinite coordinates under repeat and mirrored repeat, and linear clamp
// lanes whose weight is not finite.
bool lane_is_free(const image_desc& d, int bits, float x, float y);

}  // namespace ref
