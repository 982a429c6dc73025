// The integer-result reads: the colour of the twin float read (the same
// template, so the same pixel and descriptor fields are read), converted on
// all four lanes by int_convert (ii, if) or uint_convert (ui, uf).
#include "dispatch/catalogue.h"
#include "pixel/int_convert.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

// Float coordinates, every nearest sampler. colour: the twin's expression.
#define TAVN_DEFINE_READ_XF(b, n, f, a, family, ret, convert, wrap, colour)                                \
    extern "C" ret TAVN_SAMPLER_FN(family, n, f, a, _transposed)(const image_desc* d, tavn_float4 coord) { \
        return wrap(convert(colour));                                                                      \
    }
#define TAVN_FF_2D(b) nearest_read_ff<b, 2>(d, coord)
#define TAVN_FF_3D(b) nearest_read_ff<b, 3>(d, coord)
#define TAVN_FF_ARR(b) nearest_read_array_ff<b>(d, coord)
#define TAVN_DEFINE_READ_IF(b, n, f, a, family, colour) \
    TAVN_DEFINE_READ_XF(b, n, f, a, family, tavn_int4, int_convert, to_int4, colour(b))
#define TAVN_DEFINE_READ_UF(b, n, f, a, family, colour) \
    TAVN_DEFINE_READ_XF(b, n, f, a, family, tavn_uint4, uint_convert, to_uint4, colour(b))

TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_IF, read_2d_if, TAVN_FF_2D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_IF, read_3d_if, TAVN_FF_3D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_IF, read_2d_arr_if, TAVN_FF_ARR)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_UF, read_2d_uf, TAVN_FF_2D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_UF, read_3d_uf, TAVN_FF_3D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ_UF, read_2d_arr_uf, TAVN_FF_ARR)

// Integer coordinates: clamp_none, clamp, clamp_edge.
#define TAVN_DEFINE_READ_XI(b, a, family, ret, convert, wrap, colour) \
    extern "C" ret TAVN_INT_COORD_FN(family, a)(const image_desc* d, tavn_int4 coord) { return wrap(convert(colour)); }
#define TAVN_FI_2D(b) nearest_read_fi<b, 2>(d, to_i4(coord))
#define TAVN_FI_3D(b) nearest_read_fi<b, 3>(d, to_i4(coord))
#define TAVN_FI_ARR(b) nearest_read_array_fi<b>(d, to_i4(coord))
#define TAVN_DEFINE_READ_II(b, a, family, colour) \
    TAVN_DEFINE_READ_XI(b, a, family, tavn_int4, int_convert, to_int4, colour(b))
#define TAVN_DEFINE_READ_UI(b, a, family, colour) \
    TAVN_DEFINE_READ_XI(b, a, family, tavn_uint4, uint_convert, to_uint4, colour(b))

TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_II, read_2d_ii, TAVN_FI_2D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_II, read_3d_ii, TAVN_FI_3D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_II, read_2d_arr_ii, TAVN_FI_ARR)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_UI, read_2d_ui, TAVN_FI_2D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_UI, read_3d_ui, TAVN_FI_3D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_UI, read_2d_arr_ui, TAVN_FI_ARR)

}  // namespace tavn::TAVN_NS
