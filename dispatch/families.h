// The families of a level, as one X-macro list: the slot members and every
// catalogue declaration come from it, and the read entries through
// TAVN_DEFINE_FAMILY (the writes, each its own, are written out by hand).
//
// A family entry is X(family, layout, field, naming, modes):
//  - layout: empty (interleaved) or _transposed, the suffix of its names;
//  - field: the `slot` member and public function type tavn_<field>_fn,
//    whose named parameters (for generated entries) are
//    TAVN_SIGNATURE_<field>;
//  - naming: `sampler` (modes entries X(bits, coordinate, filter,
//    addressing), names __<family>_<coordinate>_<filter>_<addressing>),
//    `mode` (modes entries X(bits, addressing), names
//    __<family>_<addressing>) or `plain` (one member, named __<family>);
//  - modes: the list of samplers or modes it serves.
#pragma once

#include <type_traits>

#include "dispatch/samplers.h"

#define TAVN_FAMILIES(X)                                                                  \
    X(read_2d_ff, _transposed, read_ff, sampler, TAVN_FLOAT_SAMPLERS)                     \
    X(read_2d_ff, , read_ff, sampler, TAVN_EDGE_LINEAR_SAMPLER)                           \
    X(read_1d_ff, _transposed, read_ff, sampler, TAVN_LINEAR_CLAMP_SAMPLERS)              \
    X(read_3d_ff, _transposed, read_ff, sampler, TAVN_FLOAT_SAMPLERS)                     \
    X(read_2d_arr_ff, _transposed, read_ff, sampler, TAVN_FLOAT_SAMPLERS)                 \
    X(read_1d_arr_ff, _transposed, read_ff, sampler, TAVN_LINEAR_CLAMP_SAMPLERS)          \
    X(read_2d_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS)                   \
    X(read_3d_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS)                   \
    X(read_2d_arr_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS)               \
    X(read_2d_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS)                   \
    X(read_3d_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS)                   \
    X(read_2d_arr_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS)               \
    X(read_2d_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES)                       \
    X(read_3d_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES)                       \
    X(read_2d_arr_fi, _transposed, read_fi, mode, TAVN_INT_COORD_MODES)                   \
    X(read_2d_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES)                       \
    X(read_3d_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES)                       \
    X(read_2d_arr_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES)                   \
    X(read_2d_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES)                       \
    X(read_3d_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES)                       \
    X(read_2d_arr_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES)                   \
    X(read4_2d_ff, , read4, sampler, TAVN_FLOAT_SAMPLERS)                                 \
    X(read4_2d_ff, _transposed, read4, sampler, TAVN_FLOAT_SAMPLERS)                      \
    X(read8_2d_ff, , read8, sampler, TAVN_FLOAT_SAMPLERS)                                 \
    X(read8_2d_ff, _transposed, read8_transposed, sampler, TAVN_FLOAT_SAMPLERS)           \
    X(read4_3d_ff, , read4_3d, sampler, TAVN_FLOAT_SAMPLERS)                              \
    X(read4_3d_ff, _transposed, read4_3d, sampler, TAVN_FLOAT_SAMPLERS)                   \
    X(read_array_2d_ff, , read_array, sampler, TAVN_FLOAT_SAMPLERS)                       \
    X(read_array_2d_ff, _transposed, read_array_transposed, sampler, TAVN_FLOAT_SAMPLERS) \
    X(write_2d_fi, _transposed, write_fi, mode, TAVN_WRITE_MODE)                          \
    X(write_3d_fi, _transposed, write_fi, mode, TAVN_WRITE_MODE)                          \
    X(write_2d_ii, _transposed, write_ii, mode, TAVN_WRITE_MODE)                          \
    X(write_3d_ii, _transposed, write_ii, mode, TAVN_WRITE_MODE)                          \
    X(write_2d_ui, _transposed, write_ui, mode, TAVN_WRITE_MODE)                          \
    X(write_3d_ui, _transposed, write_ui, mode, TAVN_WRITE_MODE)                          \
    X(write4_2d_fi, , write4, mode, TAVN_WRITE_MODE)                                      \
    X(write4_2d_fi, _transposed, write4, mode, TAVN_WRITE_MODE)                           \
    X(write8_2d_fi, , write8, mode, TAVN_WRITE_MODE)                                      \
    X(write8_2d_fi, _transposed, write8, mode, TAVN_WRITE_MODE)                           \
    X(write_array_2d_fi, , write_array, mode, TAVN_WRITE_MODE)                            \
    X(write_array_2d_fi, _transposed, write_array, mode, TAVN_WRITE_MODE)                 \
    X(write8_array_2d_fi, , write8_array, mode, TAVN_WRITE_MODE)                          \
    X(write8_array_2d_fi, _transposed, write8_array, mode, TAVN_WRITE_MODE)               \
    X(convert_pixel, _transposed, convert_pixel, plain, TAVN_NO_MODE)

// The interleaved one-pixel linear clamp-to-edge read (in no table, called
// by the interleaved linear clamp-to-edge span reads).
#define TAVN_EDGE_LINEAR_SAMPLER(X, ...) X(18, unnormalized, linear, clamp_edge, __VA_ARGS__)
// The one mode of writes, and the plain name of the pixel conversion.
#define TAVN_WRITE_MODE(X, ...) X(0, clamp_none, __VA_ARGS__)
#define TAVN_NO_MODE(X, ...) X(0, none, __VA_ARGS__)

// The fields: one `slot` member and public function type each, and the
// named signature of those whose entries TAVN_DEFINE_FAMILY writes.
// clang-format off
#define TAVN_FIELDS(X) \
    X(read_ff) X(read_fi) X(read_if) X(read_ii) X(read_uf) X(read_ui) \
    X(read4) X(read4_3d) X(read_array) X(read_array_transposed) X(read8) X(read8_transposed) \
    X(write_fi) X(write_ii) X(write_ui) X(write4) X(write8) X(write_array) X(write8_array) \
    X(convert_pixel)
// clang-format on

// Named parameters and the arguments that pass them on.
#define TAVN_SIGNATURE_read_ff (const image_desc* d, tavn_float4 coord), (d, coord)
#define TAVN_SIGNATURE_read_if (const image_desc* d, tavn_float4 coord), (d, coord)
#define TAVN_SIGNATURE_read_uf (const image_desc* d, tavn_float4 coord), (d, coord)
#define TAVN_SIGNATURE_read_fi (const image_desc* d, tavn_int4 coord), (d, coord)
#define TAVN_SIGNATURE_read_ii (const image_desc* d, tavn_int4 coord), (d, coord)
#define TAVN_SIGNATURE_read_ui (const image_desc* d, tavn_int4 coord), (d, coord)
#define TAVN_SIGNATURE_read4 (const image_desc* d, tavn_float4 x, tavn_float4 y), (d, x, y)
#define TAVN_SIGNATURE_read4_3d (const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z), (d, x, y, z)
#define TAVN_SIGNATURE_read8 (const image_desc* d, tavn_float8 x, tavn_float8 y), (d, x, y)
#define TAVN_SIGNATURE_read8_transposed (const image_desc* d, tavn_float8 x, tavn_float8 y), (d, x, y)
#define TAVN_SIGNATURE_read_array                                                                                   \
    (const image_desc* d, int32_t start, uintptr_t count, float* out_colors, tavn_float4 origin, tavn_float4 step), \
        (d, start, count, out_colors, origin, step)
#define TAVN_SIGNATURE_read_array_transposed                                                                      \
    (const image_desc* d, int32_t start, uintptr_t count, float* out_r, float* out_g, float* out_b, float* out_a, \
     tavn_float4 origin, tavn_float4 step),                                                                       \
        (d, start, count, out_r, out_g, out_b, out_a, origin, step)

namespace tavn::fn {
// The function type of each field, from the public pointer type.
#define TAVN_FIELD_TYPE(field) using field = std::remove_pointer_t<tavn_##field##_fn>;
TAVN_FIELDS(TAVN_FIELD_TYPE)
#undef TAVN_FIELD_TYPE

template <class F>
struct result_of;
template <class R, class... A>
struct result_of<R(A...)> {
    using type = R;
};
template <class F>
using result = typename result_of<F>::type;

// The words of the sampler lists as the bits they stand for.
enum word : int {
    unnormalized = 0,
    normalized = 8,
    nearest = 0,
    linear = 16,
    clamp_none = 0,
    clamp = 1,
    clamp_edge = 2,
    clamp_repeat = 3,
    clamp_mirrored_repeat = 4,
};
#define TAVN_CHECK_WORDS(b, n, f, a, ...)           \
    static_assert(b == word::n + word::f + word::a, \
                  "sampler bits " #b " and the words " #n ", " #f ", " #a " disagree");
#define TAVN_CHECK_MODE(b, a, ...) static_assert(b == word::a, "mode bits " #b " and the word " #a " disagree");
TAVN_FLOAT_SAMPLERS(TAVN_CHECK_WORDS, )
TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_CHECK_WORDS, )
TAVN_GENERIC_SPAN_SAMPLERS(TAVN_CHECK_WORDS, )
TAVN_EDGE_LINEAR_SAMPLER(TAVN_CHECK_WORDS, )
TAVN_INT_COORD_MODES(TAVN_CHECK_MODE, )
#undef TAVN_CHECK_WORDS
#undef TAVN_CHECK_MODE
}  // namespace tavn::fn

#define TAVN_TRANSPOSED false
#define TAVN_TRANSPOSED_transposed true

#define TAVN_PARAMS_OF(params, args) params
#define TAVN_ARGS_OF(params, args) args
#define TAVN_APPLY(m, ...) m(__VA_ARGS__)
#define TAVN_PARAMS(field) TAVN_APPLY(TAVN_PARAMS_OF, TAVN_SIGNATURE_##field)
#define TAVN_ARGS(field) TAVN_APPLY(TAVN_ARGS_OF, TAVN_SIGNATURE_##field)

// The entry of one member: `impl<bits, transposed>(args)`.
#define TAVN_ENTRY_OF(name, b, layout, field, impl)                        \
    extern "C" tavn::fn::result<tavn::fn::field> name TAVN_PARAMS(field) { \
        return impl<b, TAVN_TRANSPOSED##layout> TAVN_ARGS(field);          \
    }
#define TAVN_ENTRY_sampler(b, n, f, a, family, layout, field, impl) \
    TAVN_ENTRY_OF(TAVN_SAMPLER_FN(family, n, f, a, layout), b, layout, field, impl)
#define TAVN_ENTRY_mode(b, a, family, layout, field, impl) \
    TAVN_ENTRY_OF(TAVN_MODE_FN(family, a, layout), b, layout, field, impl)

// The entries of a family over the samplers or modes of `modes` that one
// source implements, each returning `impl<bits, transposed>(args)`.
#define TAVN_DEFINE_FAMILY(family, layout, field, naming, modes, impl) \
    modes(TAVN_ENTRY_##naming, family, layout, field, impl)
