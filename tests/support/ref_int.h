// Reference arithmetic of the image-array reads and the integer-result
// reads, one lane at a time.
#pragma once

#include <cstdint>

#include "reference.h"

namespace ref {

// The layer of an image array from the layer lane z: nearest whole number,
// ties to even, limited to [0, S - 1] with a NaN taking the last layer.
int32_t layer_clamp(float z, float S);

// Nearest read of a 2D image array at float coordinates.
color read_nearest_array(const image_desc& d, int bits, float x, float y, float z);
// Read of a 2D image array at integer coordinates (x and y exact).
color read_array_int_coord(const image_desc& d, int addr, int32_t x, int32_t y, int32_t z);

// The conversions of the integer reads. int_convert rounds in the calling
// thread's current rounding mode.
int32_t int_convert(float v);
uint32_t uint_convert(float v);

struct icolor {
    uint32_t v[4];
};
icolor int_convert(const color& c);
icolor uint_convert(const color& c);

}  // namespace ref
