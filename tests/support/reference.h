// The plain scalar reference: the arithmetic of the reads written from the
// rules in the plainest way, one lane and one axis at a time. The library
// is compared with it bit for bit.
#pragma once

#include <tavn/tavn.h>

#include <cstdint>

namespace ref {

enum addressing { clamp_none = 0, clamp = 1, clamp_edge = 2, clamp_repeat = 3, clamp_mirrored_repeat = 4 };

struct color {
    float v[4];
};
color channel_fill(float value);                      // (value, 0, 0, 1.0)
color border_color();                                 // (0, 0, 0, 0)
color lerp(const color& a, const color& b, float w);  // a + w * (b - a), lane by lane
float lerp(float a, float b, float w);

// The conventions: min(a, b) is a if a < b else b; max(a, b) is a if a > b else b.
float min_(float a, float b);
float max_(float a, float b);
int32_t trunc_(float v);  // INT32_MIN for NaN, infinities, out of range
float floor_(float v);    // exact, independent of the rounding mode
float rint_(float v);     // nearest, ties to even, independent of the mode

// Per-axis nearest addressing. Under clamp, out tells the axis is outside.
struct nearest_axis {
    int32_t i;
    bool out;
};
nearest_axis nearest_index(int addr, bool normalized, float s, float W);

// Per-axis linear taps after the mode's step (clamp: beyond M replaced by -1;
// clamp_none: both taps held to 0 .. M, the weight unchanged).
struct linear_axis {
    int32_t i0, i1;
    float w;
    bool skip() const { return i0 == i1; }
};
linear_axis linear_taps(int addr, bool normalized, float s, float S, int32_t M);

// True when the mode leaves a NaN or infinite coordinate without a defined
// colour (repeat and mirrored repeat).
bool colour_is_free(int addr, float s);

// The float32 at pixel (x, y, z) of a descriptor (the library's addressing).
float pixel(const image_desc& d, int32_t x, int32_t y, int32_t z = 0);
// channel_fill of that pixel with its bits unchanged (on i386 a returned
// float is loaded by the x87 unit, which quiets a signalling NaN).
color pixel_color(const image_desc& d, int32_t x, int32_t y, int32_t z = 0);

// Sampler bits split.
struct sampler {
    int addr;
    bool normalized;
    bool linear;
};
sampler sampler_of(int bits);

// One-pixel nearest reads.
color read_nearest_2d(const image_desc& d, int bits, float x, float y);
color read_nearest_3d(const image_desc& d, int bits, float x, float y, float z);
color read_int_coord(const image_desc& d, int addr, int dims, int32_t x, int32_t y, int32_t z);

}  // namespace ref
