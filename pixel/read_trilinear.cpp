// One-pixel trilinear reads of 3D images, one per linear sampler.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

#define TAVN_TRILINEAR(b) trilinear_read<b>(d, coord)
TAVN_LINEAR_SAMPLERS(TAVN_DEFINE_READ, read_3d_ff, tavn_float4, TAVN_TRILINEAR)

}  // namespace tavn::TAVN_NS
