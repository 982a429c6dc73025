// The integer-result reads: the colour of the twin float read (the same
// template, so the same pixel and descriptor fields are read), converted on
// all four lanes by int_convert (ii, if) or uint_convert (ui, uf).
#include "dispatch/catalogue.h"
#include "pixel/int_convert.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

#define TAVN_SIGNED(colour) to_int4(int_convert(colour))
#define TAVN_UNSIGNED(colour) to_uint4(uint_convert(colour))

// Float coordinates, every nearest sampler.
#define TAVN_IF_2D(b) TAVN_SIGNED(TAVN_FF_2D(b))
#define TAVN_IF_3D(b) TAVN_SIGNED(TAVN_FF_3D(b))
#define TAVN_IF_ARR(b) TAVN_SIGNED(TAVN_FF_ARR(b))
#define TAVN_UF_2D(b) TAVN_UNSIGNED(TAVN_FF_2D(b))
#define TAVN_UF_3D(b) TAVN_UNSIGNED(TAVN_FF_3D(b))
#define TAVN_UF_ARR(b) TAVN_UNSIGNED(TAVN_FF_ARR(b))
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_if, tavn_int4, TAVN_IF_2D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_3d_if, tavn_int4, TAVN_IF_3D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_arr_if, tavn_int4, TAVN_IF_ARR)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_uf, tavn_uint4, TAVN_UF_2D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_3d_uf, tavn_uint4, TAVN_UF_3D)
TAVN_NEAREST_SAMPLERS(TAVN_DEFINE_READ, read_2d_arr_uf, tavn_uint4, TAVN_UF_ARR)

// Integer coordinates: clamp_none, clamp, clamp_edge.
#define TAVN_II_2D(b) TAVN_SIGNED(TAVN_FI_2D(b))
#define TAVN_II_3D(b) TAVN_SIGNED(TAVN_FI_3D(b))
#define TAVN_II_ARR(b) TAVN_SIGNED(TAVN_FI_ARR(b))
#define TAVN_UI_2D(b) TAVN_UNSIGNED(TAVN_FI_2D(b))
#define TAVN_UI_3D(b) TAVN_UNSIGNED(TAVN_FI_3D(b))
#define TAVN_UI_ARR(b) TAVN_UNSIGNED(TAVN_FI_ARR(b))
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_ii, tavn_int4, TAVN_II_2D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_3d_ii, tavn_int4, TAVN_II_3D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_arr_ii, tavn_int4, TAVN_II_ARR)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_ui, tavn_uint4, TAVN_UI_2D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_3d_ui, tavn_uint4, TAVN_UI_3D)
TAVN_INT_COORD_MODES(TAVN_DEFINE_READ_AT_INT, read_2d_arr_ui, tavn_uint4, TAVN_UI_ARR)

}  // namespace tavn::TAVN_NS
