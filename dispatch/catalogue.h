// Declarations of every function of a level, generated from the sampler
// lists. Family sources include it so that their definitions are checked
// against the types the tables store.
#pragma once

#include "dispatch/samplers.h"

#ifndef TAVN_CATALOGUE_WEAK
#define TAVN_CATALOGUE_WEAK
#endif

// i386 passes only three vectors in registers where the library takes
// four: the four- and eight-pixel writes and the SSE levels' eight-wide
// reads enter through a stub of dispatch/entry_i386.S, which moves the
// fourth register into memory and calls the body under the same name
// with _body appended.
#if defined(__i386__)
#define TAVN_WRITE_ENTRY 1
#define TAVN_READ8_ENTRY (TAVN_LEVEL < 3)
#else
#define TAVN_WRITE_ENTRY 0
#define TAVN_READ8_ENTRY 0
#endif
#define TAVN_ENTRY_BODY(name) TAVN_CAT(name, _body)

#define TAVN_DECLARE(ret, name, params) extern "C" TAVN_HIDDEN TAVN_CATALOGUE_WEAK ret name params;

// one-pixel reads at float coordinates
#define TAVN_DECL_READ_F(b, n, f, a, family, ret) \
    TAVN_DECLARE(ret, TAVN_SAMPLER_FN(family, n, f, a, _transposed), (const image_desc*, tavn_float4))
// one-pixel reads at integer coordinates
#define TAVN_DECL_READ_I(b, a, family, ret) \
    TAVN_DECLARE(ret, TAVN_INT_COORD_FN(family, a), (const image_desc*, tavn_int4))
// four- and eight-wide 2D reads (the four-wide pack returns in registers)
#define TAVN_DECL_READ4(b, n, f, a, layout, ret) \
    TAVN_DECLARE(ret, TAVN_SAMPLER_FN(read4_2d_ff, n, f, a, layout), (const image_desc*, tavn_float4, tavn_float4))
#define TAVN_DECL_READ8(b, n, f, a, layout, ret) \
    TAVN_DECLARE(ret, TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, layout), (const image_desc*, tavn_float8, tavn_float8))
// four-wide 3D reads
#define TAVN_DECL_READ4_3D(b, n, f, a, layout, ret)                 \
    TAVN_DECLARE(ret, TAVN_SAMPLER_FN(read4_3d_ff, n, f, a, layout), \
                 (const image_desc*, tavn_float4, tavn_float4, tavn_float4))
// span reads
#define TAVN_READ_ARRAY_PARAMS (const image_desc*, int32_t, uintptr_t, float*, tavn_float4, tavn_float4)
#define TAVN_READ_ARRAY_TRANSPOSED_PARAMS \
    (const image_desc*, int32_t, uintptr_t, float*, float*, float*, float*, tavn_float4, tavn_float4)
#define TAVN_DECL_READ_ARRAY(b, n, f, a, unused)                                                      \
    TAVN_DECLARE(int32_t, TAVN_SAMPLER_FN(read_array_2d_ff, n, f, a, ), TAVN_READ_ARRAY_PARAMS) \
    TAVN_DECLARE(int32_t, TAVN_SAMPLER_FN(read_array_2d_ff, n, f, a, _transposed), TAVN_READ_ARRAY_TRANSPOSED_PARAMS)

TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ_F, read_2d_ff, tavn_float4)
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_DECL_READ_F, read_1d_ff, tavn_float4)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ_F, read_3d_ff, tavn_float4)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ_F, read_2d_arr_ff, tavn_float4)
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_DECL_READ_F, read_1d_arr_ff, tavn_float4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_2d_if, tavn_int4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_3d_if, tavn_int4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_2d_arr_if, tavn_int4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_2d_uf, tavn_uint4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_3d_uf, tavn_uint4)
TAVN_NEAREST_SAMPLERS(TAVN_DECL_READ_F, read_2d_arr_uf, tavn_uint4)

TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_fi, tavn_float4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_3d_fi, tavn_float4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_arr_fi, tavn_float4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_ii, tavn_int4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_3d_ii, tavn_int4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_arr_ii, tavn_int4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_ui, tavn_uint4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_3d_ui, tavn_uint4)
TAVN_INT_COORD_MODES(TAVN_DECL_READ_I, read_2d_arr_ui, tavn_uint4)

TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ4, , tavn_float16)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ4, _transposed, tavn_float16)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ8, , colors8)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ8, _transposed, planes8)

TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ4_3D, , tavn_float16)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ4_3D, _transposed, tavn_float16)
TAVN_FLOAT_SAMPLERS(TAVN_DECL_READ_ARRAY, )

// The interleaved block's one-pixel linear clamp-to-edge read (in no table),
// called by the interleaved linear clamp-to-edge span reads only.
TAVN_DECLARE(tavn_float4, TAVN_FN(__read_2d_ff_unnormalized_linear_clamp_edge), (const image_desc*, tavn_float4))

// writes and the pixel conversion
TAVN_DECLARE(void, TAVN_FN(__write_2d_fi_clamp_none_transposed), (tavn_float4, const image_desc*, tavn_int4))
TAVN_DECLARE(void, TAVN_FN(__write_3d_fi_clamp_none_transposed), (tavn_float4, const image_desc*, tavn_int4))
TAVN_DECLARE(void, TAVN_FN(__write_2d_ii_clamp_none_transposed), (tavn_int4, const image_desc*, tavn_int4))
TAVN_DECLARE(void, TAVN_FN(__write_3d_ii_clamp_none_transposed), (tavn_int4, const image_desc*, tavn_int4))
TAVN_DECLARE(void, TAVN_FN(__write_2d_ui_clamp_none_transposed), (tavn_uint4, const image_desc*, tavn_int4))
TAVN_DECLARE(void, TAVN_FN(__write_3d_ui_clamp_none_transposed), (tavn_uint4, const image_desc*, tavn_int4))
#define TAVN_WRITE4_PARAMS (tavn_float4, tavn_float4, tavn_float4, tavn_float4, const image_desc*, tavn_int4)
#define TAVN_WRITE8_PARAMS (tavn_float8, tavn_float8, tavn_float8, tavn_float8, const image_desc*, tavn_int4)
#define TAVN_WRITE_ARRAY_PARAMS (const image_desc*, intptr_t, intptr_t, uintptr_t, const void*)
TAVN_DECLARE(void, TAVN_FN(__write4_2d_fi_clamp_none), TAVN_WRITE4_PARAMS)
TAVN_DECLARE(void, TAVN_FN(__write4_2d_fi_clamp_none_transposed), TAVN_WRITE4_PARAMS)
TAVN_DECLARE(void, TAVN_FN(__write8_2d_fi_clamp_none), TAVN_WRITE8_PARAMS)
TAVN_DECLARE(void, TAVN_FN(__write8_2d_fi_clamp_none_transposed), TAVN_WRITE8_PARAMS)
TAVN_DECLARE(int32_t, TAVN_FN(__write_array_2d_fi_clamp_none), TAVN_WRITE_ARRAY_PARAMS)
TAVN_DECLARE(int32_t, TAVN_FN(__write_array_2d_fi_clamp_none_transposed), TAVN_WRITE_ARRAY_PARAMS)
TAVN_DECLARE(int32_t, TAVN_FN(__write8_array_2d_fi_clamp_none), (void))
TAVN_DECLARE(int32_t, TAVN_FN(__write8_array_2d_fi_clamp_none_transposed), (void))
TAVN_DECLARE(void, TAVN_FN(__convert_pixel_transposed), (const void*, void*))
