// One-pixel nearest reads of 2D and 3D images, at float coordinates (every
// nearest sampler) and at integer coordinates (clamp_none, clamp,
// clamp_edge). The 2D reads also serve 1D images through field 0.
#include "dispatch/catalogue.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

#define TAVN_DEFINE_READ_FF(b, n, f, a, dims, family)                                                            \
    extern "C" tavn_float4 TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return nearest_read_ff<b, dims>(d, coord);                                                                \
    }
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_FF, 2, read_2d_ff)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_FF, 3, read_3d_ff)

#define TAVN_DEFINE_READ_FI(b, a, dims, family)                                                       \
    extern "C" tavn_float4 TAVN_INT_COORD_FN(family, a)(const image_desc* d, tavn_int4 coord) {       \
        return nearest_read_fi<b, dims>(d, to_i4(coord));                                                     \
    }
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_FI, 2, read_2d_fi)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_FI, 3, read_3d_fi)

}  // namespace tavn::TAVN_NS
