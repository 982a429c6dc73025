// Calls of the linear clamp-to-edge span read through the tables, into
// outputs fenced by canaries, and their comparison with the reference.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "check.h"
#include "ref_span_edge.h"

namespace span_edge {

using check::level;

constexpr int bits = 18;
constexpr int interleaved_slot = TAVN_I_READ_ARRAY_2D_FF + bits;
constexpr int transposed_slot = TAVN_T_READ_ARRAY_2D_FF + bits;

// What one call wrote: 4 * group_count colours (the transposed planes put
// back together), and whether every canary around the outputs survived.
struct written {
    std::vector<ref::color> colors;
    bool canaries_ok = true;
};

// One call of a level and layout. The outputs start 16 bytes past a 32-byte
// boundary when `odd16` is set.
written call(level l, bool transposed, const image_desc& d, const ref::span_in& in, bool odd16 = true);

// Both layouts of level l against the reference, bit for bit (a NaN
// matching any NaN); the message names level, layout, span, group and bits.
::testing::AssertionResult agrees(level l, const image_desc& d, const ref::span_in& in, bool odd16 = true);

std::string show(const ref::span_in& in);

}  // namespace span_edge
