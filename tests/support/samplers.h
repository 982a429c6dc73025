// The sampler lists every test draws from, written out here rather than
// taken from the library, so that a slot the library leaves out shows.
// Bits 0-2 hold the addressing mode (0 clamp_none, 1 clamp, 2 clamp to
// edge, 3 repeat, 4 mirrored repeat), bit 3 normalized coordinates, bit 4
// the linear filter; the two repeats only with normalized coordinates.
#pragma once

namespace samplers {

inline constexpr int nearest[] = {0, 1, 2, 8, 9, 10, 11, 12};
inline constexpr int linear[] = {16, 17, 18, 24, 25, 26, 27, 28};
// The sixteen samplers of the float-coordinate reads.
inline constexpr int all[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 17, 18, 24, 25, 26, 27, 28};
// Those that keep every coordinate inside the image: all but clamp_none.
inline constexpr int bounded[] = {1, 2, 9, 10, 11, 12, 17, 18, 25, 26, 27, 28};
// The samplers whose spans read as the four-wide read at each group's
// positions: all but 17 and 18, the linear clamp and clamp-to-edge spans,
// which follow rules of their own.
inline constexpr int span_generic[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 24, 25, 26, 27, 28};
// Of those, the ones that keep every coordinate inside the image.
inline constexpr int span_generic_bounded[] = {1, 2, 9, 10, 11, 12, 25, 26, 27, 28};
// The addressing modes of the integer-coordinate reads.
inline constexpr int int_coords[] = {0, 1, 2};

}  // namespace samplers
