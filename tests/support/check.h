// Shared test helpers: the levels to run, bit-exact comparison of colours,
// and generators of coordinates that sit on the edges that matter.
#pragma once

#include <gtest/gtest.h>
#include <host.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference.h"

namespace check {

using tavn_host::level;

inline const float nan_ = std::numeric_limits<float>::quiet_NaN();
inline const float inf = std::numeric_limits<float>::infinity();

// Every level this processor runs (tests loop over these).
const std::vector<level>& levels();
// The transposed and interleaved tables of a level.
const tavn_slot* transposed(level l);
const tavn_slot* interleaved(level l);

inline uint32_t bits_of(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}
inline float from_bits(uint32_t b) {
    float v;
    std::memcpy(&v, &b, 4);
    return v;
}

ref::color to_color(tavn_float4 v);
std::string show(const ref::color& c);
// Same 32 bits in every lane.
bool same_bits(const ref::color& a, const ref::color& b);
// Same bits, except that any NaN matches any NaN.
bool same_bits_nan_any(const ref::color& a, const ref::color& b);

// Generators seeded per test.
struct coords {
    explicit coords(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    // An unnormalized coordinate on an axis of extent W: pixel centres,
    // whole and half pixels, the edges and their float neighbours, a few far
    // out, and the odd NaN or infinity when `specials` is set.
    float unnormalized(float W, bool specials = true);
    // The same, scaled to normalized coordinates.
    float normalized(float W, bool specials = true);
    float any(bool normalized_coords, float W, bool specials = true) {
        return normalized_coords ? normalized(W, specials) : unnormalized(W, specials);
    }
    int32_t integer(int32_t W);
    uint32_t u32() { return rng(); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
};

// Fill an image with distinct, exactly representable values.
void fill_distinct(tavn_host::image& img);

// The modes that touch no memory outside the image for every coordinate.
inline bool safe_for_any_coordinate(int addr) { return addr != ref::clamp_none; }

}  // namespace check
