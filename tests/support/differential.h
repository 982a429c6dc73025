// The differential driver of the random tests: every image shape on both
// guard sides, every sampler, one seed per case, each case checked by the
// test against the scalar reference. Seeds run from first_seed upwards in
// the order shape, guard side, sampler; images are filled once per shape
// and side.
#pragma once

#include <gtest/gtest.h>
#include <host.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace differential {

struct shape {
    int w, h;
    size_t row_pitch = 0;  // 0: packed
    int depth = 1;         // slices or layers
    size_t slice_pitch = 0;
};

std::string show(const shape& s);

// One case: the image, its descriptor, the sampler and the seed of its inputs.
struct case_ {
    const tavn_host::image& img;
    const image_desc& d;
    const shape& sh;
    tavn_host::guard side;
    int bits;
    uint32_t seed;
};

struct plan {
    std::vector<shape> shapes;
    std::vector<int> samplers;
    std::function<void(tavn_host::image&)> fill;
    // the view of the image the reads see
    std::function<image_desc(const tavn_host::image&)> view = [](const tavn_host::image& i) { return i.desc_2d(); };
    uint32_t first_seed = 1;
};

// Calls body once per case, the case named in any failure's trace; stops
// at the first fatal failure.
void run(const plan& p, const std::function<void(const case_&)>& body);

// Small images whose row pitches are off the 4-byte grid.
std::vector<shape> off_grid_shapes();

// Fills an image through its bits (so that a row pitch off the 4-byte grid
// is fine): distinct finite values, or with specials now and then -0.0, an
// infinity, a NaN with a payload or a subnormal.
void fill_bits(tavn_host::image& img, std::mt19937& rng, bool specials);

}  // namespace differential
