// Random four-wide 2D reads through the differential driver: each case
// draws lane sets from the test's generator and checks both layouts
// against the reference.
#pragma once

#include <vector>

#include "differential.h"
#include "read4_check.h"

namespace read4 {

using reference_fn = ref::colors4 (*)(const image_desc&, int, const float[4], const float[4]);

// Gen(seed).make(bits, W, H) draws the lanes of one read.
template <class Gen>
void random_cases(level l, const differential::plan& p, int draws, reference_fn want, bool nan_any) {
    differential::run(p, [&](const differential::case_& c) {
        Gen g(c.seed);
        for (int n = 0; n < draws; ++n) {
            const lanes in = g.make(c.bits, c.d.size[0], c.d.size[1]);
            ASSERT_TRUE(both_layouts_agree(l, c.bits, c.d, in, want(c.d, c.bits, in.x, in.y), nan_any));
        }
    });
}

}  // namespace read4
