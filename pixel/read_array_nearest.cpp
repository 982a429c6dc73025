// One-pixel nearest reads of 2D image arrays at float coordinates (every
// nearest sampler; the 1D-array field reuses them) and at integer
// coordinates (clamp_none, clamp, clamp_edge).
#include "dispatch/catalogue.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

#define TAVN_DEFINE_READ_ARR_FF(b, n, f, a, family)                                                                \
    extern "C" tavn_float4 TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return nearest_read_array_ff<b>(d, coord);                                                                 \
    }
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_ARR_FF, read_2d_arr_ff)

#define TAVN_DEFINE_READ_ARR_FI(b, a, family)                                                   \
    extern "C" tavn_float4 TAVN_INT_COORD_FN(family, a)(const image_desc* d, tavn_int4 coord) { \
        return nearest_read_array_fi<b>(d, to_i4(coord));                                       \
    }
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_ARR_FI, read_2d_arr_fi)

}  // namespace tavn::TAVN_NS
