// One-pixel nearest reads of 2D image arrays at float coordinates (every
// nearest sampler; the 1D-array field reuses them) and at integer
// coordinates (clamp_none, clamp, clamp_edge).
#include "dispatch/catalogue.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

TAVN_DEFINE_FAMILY(read_2d_arr_ff, _transposed, read_ff, sampler, TAVN_NEAREST_SAMPLERS, nearest_2d_arr_ff)
TAVN_DEFINE_FAMILY(read_2d_arr_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES, nearest_2d_arr_fi)

}  // namespace tavn::TAVN_NS
