// One-pixel linear reads of image arrays: the bilinear 2D-array reads (one
// per linear sampler; the 1D-array field reuses all but the clamp ones) and
// the two 1D-array clamp-to-border reads, which filter row 0 of the layer.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

#define TAVN_DEFINE_BILINEAR_ARRAY(b, n, f, a, family)                                                             \
    extern "C" tavn_float4 TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return bilinear_read_array<b>(d, coord);                                                                   \
    }
TAVN_LINEAR_SAMPLERS(TAVN_DEFINE_BILINEAR_ARRAY, read_2d_arr_ff)

#define TAVN_DEFINE_LINEAR_1D_ARRAY(b, n, f, a, family)                                                            \
    extern "C" tavn_float4 TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return linear_read_1d_array<b>(d, coord);                                                                  \
    }
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_DEFINE_LINEAR_1D_ARRAY, read_1d_arr_ff)

}  // namespace tavn::TAVN_NS
