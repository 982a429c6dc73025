// One-pixel linear reads of image arrays: the bilinear 2D-array reads (one
// per linear sampler; the 1D-array field reuses all but the clamp ones) and
// the two 1D-array clamp-to-border reads, which filter row 0 of the layer.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

#define TAVN_BILINEAR_ARRAY(b) bilinear_read_array<b>(d, coord)
#define TAVN_LINEAR_1D_ARRAY(b) linear_read_1d_array<b>(d, coord)
TAVN_LINEAR_SAMPLERS(TAVN_DEFINE_READ, read_2d_arr_ff, tavn_float4, TAVN_BILINEAR_ARRAY)
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_DEFINE_READ, read_1d_arr_ff, tavn_float4, TAVN_LINEAR_1D_ARRAY)

}  // namespace tavn::TAVN_NS
