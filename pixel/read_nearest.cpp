// One-pixel nearest reads of 2D and 3D images, at float coordinates (every
// nearest sampler) and at integer coordinates (clamp_none, clamp,
// clamp_edge). The 2D reads also serve 1D images through field 0.
#include "pixel/read_nearest.h"

#include "dispatch/catalogue.h"

namespace tavn::TAVN_NS {

TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_ff, tavn_float4, TAVN_FF_2D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_3d_ff, tavn_float4, TAVN_FF_3D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_fi, tavn_float4, TAVN_FI_2D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_3d_fi, tavn_float4, TAVN_FI_3D)

}  // namespace tavn::TAVN_NS
