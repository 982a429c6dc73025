// One-pixel bilinear reads of 2D images (every linear sampler; they also
// serve 1D images through field 0), the two 1D linear clamp-to-border reads,
// and the interleaved block's clamp-to-edge read, which is the transposed
// one under the name its span reads call.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

#define TAVN_BILINEAR_2D(b) bilinear_read_2d<b>(d, coord)
#define TAVN_LINEAR_1D(b) linear_read_1d<b>(d, coord)
TAVN_LINEAR_SAMPLERS(TAVN_DEFINE_READ, read_2d_ff, tavn_float4, TAVN_BILINEAR_2D)
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_DEFINE_READ, read_1d_ff, tavn_float4, TAVN_LINEAR_1D)

extern "C" tavn_float4 TAVN_FN(__read_2d_ff_unnormalized_linear_clamp_edge)(const image_desc* d, tavn_float4 coord) {
    return bilinear_read_2d<TAVN_SAMPLER_BITS(tavn_clamp_edge, 0, 1)>(d, coord);
}

}  // namespace tavn::TAVN_NS
