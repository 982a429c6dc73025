// Scalar reference of the four-wide 3D reads, one lane and one axis at a
// time, and the calls and comparisons of their tests.
#pragma once

#include <host.h>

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

// The linear samplers blend NaNs, whose payloads are not fixed.
inline bool blends(int bits) { return (bits & 16) != 0; }

// The sixteen float samplers.
constexpr int all_bits[] = {0, 1, 2, 8, 9, 10, 11, 12, 16, 17, 18, 24, 25, 26, 27, 28};

}  // namespace read4_3d
