// Scalar reference of the four-wide 3D reads, one lane and one axis at a
// time, and the calls and comparisons of their tests.
#pragma once

#include <host.h>

#include <map>
#include <memory>
#include <string>

#include "check.h"
#include "ref_read4.h"

namespace ref {

// The coordinates of four samples, lane k for sample k.
struct lanes3 {
    float x[4], y[4], z[4];
};

// The bits of the float32 of voxel (i, j, k) by the four-wide reads' address
// arithmetic: only the low 32 bits of each pitch count; the 32-bit build
// wraps modulo 2^32, the 64-bit build sign-extends i and multiplies j and k
// unsigned. (Bits, not a float: a float returned on i386 passes the x87
// unit, which quiets a signalling NaN.)
uint32_t voxel_bits(const image_desc& d, int32_t i, int32_t j, int32_t k);

// One lane of the nearest and of the trilinear member of a sampler.
color read4_3d_nearest_lane(const image_desc& d, int bits, float x, float y, float z);
color read4_3d_linear_lane(const image_desc& d, int bits, float x, float y, float z);

// The four lanes of the member of a sampler; lanes whose colour is free
// (NaN or infinite coordinates under repeat and mirrored repeat) are marked.
colors4 read4_3d(const image_desc& d, int bits, const lanes3& in);

// Whether a lane lies within the caller's limits of clamp_none (always true
// under the other modes).
bool read4_3d_callable(const image_desc& d, int bits, float x, float y, float z);

}  // namespace ref

namespace read4_3d {

using check::level;
using ref::lanes3;

// Interleaved read (field 256) of a level, as four colours.
ref::colors4 call(level l, int bits, const image_desc& d, const lanes3& in);
// Transposed read (field 1536), its planes turned back into colours.
ref::colors4 call_transposed(level l, int bits, const image_desc& d, const lanes3& in);

// Lanes that are not free agree bit for bit (any NaN matching any NaN when
// nan_any); the message names level, slot, lane, coordinates and bits.
::testing::AssertionResult agree(const ref::colors4& got, const ref::colors4& want, bool nan_any, level l, int slot,
                                 const lanes3& in);

// Both layouts of a level against `want`, and the transposed result against
// the interleaved one transposed in every lane, free ones too (any NaN
// matching any NaN when nan_any: the payload a blend keeps is not fixed).
::testing::AssertionResult both_layouts_agree(level l, int bits, const image_desc& d, const lanes3& in,
                                              const ref::colors4& want, bool nan_any);

// One sample with a known colour in each lane position in turn, the other
// lanes anywhere (within the limits of clamp_none) and held to the
// reference, then in all four lanes, on level l in both layouts.
::testing::AssertionResult case_in_every_lane(level l, int bits, const image_desc& d, const float at[3],
                                              const ref::color& want, bool nan_any, check::coords& co);

// Images whose axis `axis` is W voxels long and whose other two are 2,
// against a guard page on `side`, filled with distinct values: one for
// each W asked for.
class axis_images {
public:
    axis_images(int axis, tavn_host::guard side) : axis_(axis), side_(side) {}
    const tavn_host::image& of(int W) {
        auto& img = images_[W];
        if (!img) {
            int dims[3] = {2, 2, 2};
            dims[axis_] = W;
            img = std::make_unique<tavn_host::image>(dims[0], dims[1], dims[2], side_);
            check::fill_distinct(*img);
        }
        return *img;
    }

private:
    int axis_;
    tavn_host::guard side_;
    std::map<int, std::unique_ptr<tavn_host::image>> images_;
};

// Each case of a table (fields bits, W, s) on every axis of images from
// axis_images fenced on either side, the other two coordinates at the
// centre of voxel `other` (0, then 1, so the last voxels take part), through
// case_in_every_lane; want(img, axis, other, c) is the colour the case reads.
template <class Case, class Want>
::testing::AssertionResult axis_cases_in_every_lane(level l, const Case* begin, const Case* end, bool nan_any,
                                                    check::coords& co, Want want) {
    for (tavn_host::guard side : {tavn_host::guard::after, tavn_host::guard::before})
        for (int a = 0; a < 3; ++a) {
            axis_images images(a, side);
            for (const Case* c = begin; c != end; ++c) {
                const tavn_host::image& img = images.of(c->W);
                const image_desc d = img.desc_3d();
                const bool norm = (c->bits & 8) != 0;
                for (int other = 0; other < 2; ++other) {
                    float at[3];
                    for (int b = 0; b < 3; ++b) at[b] = norm ? (other + 0.5f) / 2.0f : other + 0.5f;
                    at[a] = c->s;
                    if (auto r = case_in_every_lane(l, c->bits, d, at, want(img, a, other, *c), nan_any, co); !r)
                        return r << "\n  axis " << a << " W " << c->W << " bits " << c->bits << " s " << c->s;
                }
            }
        }
    return ::testing::AssertionSuccess();
}

// The linear samplers blend NaNs, whose payloads are not fixed.
inline bool blends(int bits) { return (bits & 16) != 0; }

}  // namespace read4_3d
