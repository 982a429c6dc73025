// One-pixel nearest reads of 2D and 3D images, at float coordinates (every
// nearest sampler) and at integer coordinates (clamp_none, clamp,
// clamp_edge). The 2D reads also serve 1D images through field 0.
#include "pixel/read_nearest.h"

#include "dispatch/catalogue.h"

namespace tavn::TAVN_NS {

TAVN_DEFINE_FAMILY(read_2d_ff, _transposed, read_ff, sampler, TAVN_NEAREST_SAMPLERS, nearest_2d_ff)
TAVN_DEFINE_FAMILY(read_3d_ff, _transposed, read_ff, sampler, TAVN_NEAREST_SAMPLERS, nearest_3d_ff)
TAVN_DEFINE_FAMILY(read_2d_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES, nearest_2d_fi)
TAVN_DEFINE_FAMILY(read_3d_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES, nearest_3d_fi)

}  // namespace tavn::TAVN_NS
