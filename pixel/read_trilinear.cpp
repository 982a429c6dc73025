// One-pixel trilinear reads of 3D images, one per linear sampler.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

#define TAVN_DEFINE_TRILINEAR(b, n, f, a, family)                                                                  \
    extern "C" tavn_float4 TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return trilinear_read<b>(d, coord);                                                                        \
    }
TAVN_LINEAR_SAMPLERS(TAVN_DEFINE_TRILINEAR, read_3d_ff)

}  // namespace tavn::TAVN_NS
