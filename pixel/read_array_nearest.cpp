// One-pixel nearest reads of 2D image arrays at float coordinates (every
// nearest sampler; the 1D-array field reuses them) and at integer
// coordinates (clamp_none, clamp, clamp_edge).
#include "dispatch/catalogue.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_arr_ff, tavn_float4, TAVN_FF_ARR)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_arr_fi, tavn_float4, TAVN_FI_ARR)

}  // namespace tavn::TAVN_NS
