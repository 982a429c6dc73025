// Calls of the linear clamp-to-border span read through the tables, with
// outputs fenced by guard pages and pre-filled with NaN, and comparison
// with the scalar reference.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "check.h"
#include "ref_span_border.h"

namespace span_border {

using check::level;

// The span read of a level and layout; the outputs end at a guard page, so
// a store past the last group faults, and a group left unwritten reads NaN.
// With an offset (a multiple of 16) they start that far past a guard page
// instead, so a store before them faults.
std::vector<ref::color> run(level l, bool transposed, const image_desc& d, const ref::span_args& a, size_t offset = 0);

std::string show(const ref::span_args& a);

// Every sample whose colour is fixed agrees bit for bit.
::testing::AssertionResult agree(const std::vector<ref::color>& got, const ref::span_result& want, level l,
                                 bool transposed, const ref::span_args& a);

// Both layouts of level l against the reference.
::testing::AssertionResult layouts_agree(level l, const image_desc& d, const ref::span_args& a);

// The library's four-wide read (linear clamp) at the positions of group g,
// origin + step * index, as colours of either layout.
std::vector<ref::color> four_wide_at(level l, bool transposed, const image_desc& d, const ref::span_args& a,
                                     uint64_t g);

// An image of distinct finite values (none -0.0), its row padding NaN.
struct test_image {
    test_image(int w, int h, tavn_host::guard side, int pad_pixels, uint32_t seed);
    tavn_host::image img;
    image_desc d;
};

inline ref::span_args span(int32_t start, uint64_t count, float ox, float oy, float sx, float sy) {
    return ref::span_args{start, count, {ox, oy, 0.0f, 0.0f}, {sx, sy, 0.0f, 0.0f}};
}

}  // namespace span_border
