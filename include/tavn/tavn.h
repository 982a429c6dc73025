/*
 * Public interface of libtavn, the image-access library of a CPU device.
 *
 * The library exports six tables of function pointers and nothing else. A
 * host picks a table by instruction-set level and layout, adds the sampler
 * bits to the first slot of the field that serves an access and casts the
 * slot to the family's function type below. C99 and C++ alike.
 *
 * One image format: one float32 channel per pixel.
 */
#ifndef TAVN_TAVN_H
#define TAVN_TAVN_H
#ifndef __ASSEMBLER__

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ */
/* Vector types. They pass like __m128 / __m128i / __m256.             */

typedef float tavn_float4 __attribute__((vector_size(16), aligned(16)));
typedef int32_t tavn_int4 __attribute__((vector_size(16), aligned(16)));
typedef uint32_t tavn_uint4 __attribute__((vector_size(16), aligned(16)));
/* Eight lanes: one 256-bit register at the AVX level; at the SSE levels in
 * memory on x86-64, as two 128-bit halves in registers on i386. */
typedef float tavn_float8 __attribute__((vector_size(32), aligned(32)));
/* The sixteen floats of a four-wide read (a colors4 or planes4): floats
 * 0-7 and 8-15 in ymm0 and ymm1 at the AVX level, floats 0-3, 4-7, 8-11
 * and 12-15 in xmm0 to xmm3 at the SSE levels, on x86-64 and i386. */
typedef float tavn_float16 __attribute__((vector_size(64), aligned(64)));

/* ------------------------------------------------------------------ */
/* Which families this compiler calls as the library takes them. A type
 * that the compiler would call wrongly is refused where it is used.   */

#if defined(TAVN_BUILDING_LIBRARY) || !defined(__has_attribute)
#define TAVN_REFUSED_(why)
#elif __has_attribute(unavailable)
#define TAVN_REFUSED_(why) __attribute__((unavailable(why)))
#else
#define TAVN_REFUSED_(why) __attribute__((deprecated(why)))
#endif

#if defined(__clang__) && !defined(__AVX512F__)
#define TAVN_CALL_FLOAT16_
#else
#define TAVN_CALL_FLOAT16_ \
    TAVN_REFUSED_("this compiler returns a 64-byte vector in memory or in zmm0, the library in xmm0-3 or ymm0-1")
#endif
#if defined(__AVX__)
#define TAVN_CALL_SSE_LEVEL_ \
    TAVN_REFUSED_("an SSE3 or SSE41 slot takes eight lanes and returns sixteen floats as code built without AVX does")
#define TAVN_CALL_AVX_LEVEL_
#else
#define TAVN_CALL_SSE_LEVEL_
#define TAVN_CALL_AVX_LEVEL_                                                                             \
    TAVN_REFUSED_(                                                                                       \
        "an AVX10 slot takes eight lanes and returns sixteen floats in ymm registers: call it from AVX " \
        "code")
#endif
#if defined(__i386__)
#define TAVN_CALL_FOUR_REGISTERS_ \
    TAVN_REFUSED_("on i386 this family takes four vector arguments in registers, which no C compiler passes")
#else
#define TAVN_CALL_FOUR_REGISTERS_
#endif

/* ------------------------------------------------------------------ */
/* Image descriptor, filled by the host, 16-byte aligned, never written. */

typedef struct image_desc {
    int32_t max_index[4]; /* width - 1, height - 1, depth or layers - 1 */
    float size[4];        /* the same extents as floats */
    uint64_t row_pitch;   /* bytes from a row to the next */
    uint64_t slice_pitch; /* bytes from a slice (or layer) to the next */
    void *data;           /* pixel (0, 0, 0) */
    const void *const_vectors;
    const void *mask_vectors;
} __attribute__((aligned(16))) image_desc;

#define TAVN_DESC_MAX_INDEX 0x00
#define TAVN_DESC_SIZE 0x10
#define TAVN_DESC_ROW_PITCH 0x20
#define TAVN_DESC_SLICE_PITCH 0x28
#define TAVN_DESC_DATA 0x30
#if UINTPTR_MAX == 0xFFFFFFFFu
#define TAVN_DESC_CONST_VECTORS 0x34
#define TAVN_DESC_MASK_VECTORS 0x38
#else
#define TAVN_DESC_CONST_VECTORS 0x38
#define TAVN_DESC_MASK_VECTORS 0x40
#endif

#if defined(__cplusplus)
static_assert(offsetof(image_desc, max_index) == TAVN_DESC_MAX_INDEX, "max_index");
static_assert(offsetof(image_desc, size) == TAVN_DESC_SIZE, "size");
static_assert(offsetof(image_desc, row_pitch) == TAVN_DESC_ROW_PITCH, "row_pitch");
static_assert(offsetof(image_desc, slice_pitch) == TAVN_DESC_SLICE_PITCH, "slice_pitch");
static_assert(offsetof(image_desc, data) == TAVN_DESC_DATA, "data");
static_assert(offsetof(image_desc, const_vectors) == TAVN_DESC_CONST_VECTORS, "const_vectors");
static_assert(offsetof(image_desc, mask_vectors) == TAVN_DESC_MASK_VECTORS, "mask_vectors");
#else
_Static_assert(offsetof(image_desc, max_index) == TAVN_DESC_MAX_INDEX, "max_index");
_Static_assert(offsetof(image_desc, size) == TAVN_DESC_SIZE, "size");
_Static_assert(offsetof(image_desc, row_pitch) == TAVN_DESC_ROW_PITCH, "row_pitch");
_Static_assert(offsetof(image_desc, slice_pitch) == TAVN_DESC_SLICE_PITCH, "slice_pitch");
_Static_assert(offsetof(image_desc, data) == TAVN_DESC_DATA, "data");
_Static_assert(offsetof(image_desc, const_vectors) == TAVN_DESC_CONST_VECTORS, "const_vectors");
_Static_assert(offsetof(image_desc, mask_vectors) == TAVN_DESC_MASK_VECTORS, "mask_vectors");
#endif

/* ------------------------------------------------------------------ */
/* Host tables of 16-byte vectors (16-byte aligned). Offsets of the
 * entries the library reads, and their values.                       */

#define TAVN_CONST_HALVES 0x30      /* four float 0.5 */
#define TAVN_CONST_ONES 0x60        /* four float 1.0 */
#define TAVN_CONST_ROUND_LIMIT 0x70 /* four float 2^23 */
#define TAVN_CONST_LANE_INDEX 0xC0  /* int32 0, 1, 2, 3 */
#define TAVN_CONST_FOURS 0x100      /* four float 4.0 */
#define TAVN_CONST_VECTORS_BYTES 0x110

#define TAVN_MASK_ABS 0xA0 /* four int32 0x7FFFFFFF */
#define TAVN_MASK_VECTORS_BYTES 0xB0

/* ------------------------------------------------------------------ */
/* Sampler bits: the index of a slot inside a 256-slot field.          */

enum tavn_addressing {
    tavn_clamp_none = 0,
    tavn_clamp = 1,
    tavn_clamp_edge = 2,
    tavn_clamp_repeat = 3,
    tavn_clamp_mirrored_repeat = 4
};
#define TAVN_SAMPLER_NORMALIZED 0x08
#define TAVN_SAMPLER_NEAREST 0x00
#define TAVN_SAMPLER_LINEAR 0x10
#define TAVN_SAMPLER_BITS(addressing, normalized, linear) \
    ((addressing) | ((normalized) ? TAVN_SAMPLER_NORMALIZED : 0) | ((linear) ? TAVN_SAMPLER_LINEAR : 0))

/* ------------------------------------------------------------------ */
/* Tables and their fields (first slots).                              */

#define TAVN_INTERLEAVED_SLOTS 1027
#define TAVN_TRANSPOSED_SLOTS 6155

/* interleaved tables */
#define TAVN_I_READ4_2D_FF 0
#define TAVN_I_READ4_3D_FF 256
#define TAVN_I_WRITE4_2D_FI 512
#define TAVN_I_READ_ARRAY_2D_FF 513
#define TAVN_I_WRITE_ARRAY_2D_FI 769
#define TAVN_I_READ8_2D_FF 770
#define TAVN_I_WRITE8_2D_FI 1026

/* transposed tables */
#define TAVN_T_READ_1D_FF 0 /* 2D reads, with read_1d_ff at bits 17 and 25 */
#define TAVN_T_READ_2D_FI 256
#define TAVN_T_READ_2D_FF 512
#define TAVN_T_READ4_2D_FF 768
#define TAVN_T_READ_3D_FI 1024
#define TAVN_T_READ_3D_FF 1280
#define TAVN_T_READ4_3D_FF 1536
#define TAVN_T_READ_1D_ARR_FF 1792 /* 2D-array reads, read_1d_arr_ff at 17, 25 */
#define TAVN_T_READ_2D_ARR_FI 2048
#define TAVN_T_READ_2D_ARR_FF 2304
#define TAVN_T_WRITE_2D_FI 2560
#define TAVN_T_WRITE4_2D_FI 2561
#define TAVN_T_WRITE_3D_FI 2562
#define TAVN_T_READ_ARRAY_2D_FF 2563
#define TAVN_T_WRITE_ARRAY_2D_FI 2819
#define TAVN_T_READ_2D_II 2820
#define TAVN_T_READ_2D_IF 3076
#define TAVN_T_READ_3D_II 3332
#define TAVN_T_READ_3D_IF 3588
#define TAVN_T_READ_2D_ARR_II 3844
#define TAVN_T_READ_2D_ARR_IF 4100
#define TAVN_T_WRITE_2D_II 4356
#define TAVN_T_WRITE_3D_II 4357
#define TAVN_T_READ_2D_UI 4358
#define TAVN_T_READ_2D_UF 4614
#define TAVN_T_READ_3D_UI 4870
#define TAVN_T_READ_3D_UF 5126
#define TAVN_T_READ_2D_ARR_UI 5382
#define TAVN_T_READ_2D_ARR_UF 5638
#define TAVN_T_WRITE_2D_UI 5894
#define TAVN_T_WRITE_3D_UI 5895
#define TAVN_T_CONVERT_PIXEL 5896
#define TAVN_T_READ8_2D_FF 5897
#define TAVN_T_WRITE8_2D_FI 6153
#define TAVN_T_WRITE8_ARRAY_2D_FI 6154

/* ------------------------------------------------------------------ */
/* Result packs.                                                       */

/* Four-wide interleaved: colour k (R, G, B, A) at floats 4k .. 4k + 3. */
typedef struct colors4 {
    tavn_float4 color[4];
} colors4;
/* Four-wide transposed: planes R, G, B, A, lane k at float k of each. */
typedef struct planes4 {
    tavn_float4 plane[4];
} planes4;
/* Eight-wide: 128 bytes, 32-byte aligned, written through the result
 * pointer that the caller passes as a hidden first argument. */
typedef struct colors8 {
    tavn_float4 color[8];
} __attribute__((aligned(32))) colors8;
typedef struct planes8 {
    tavn_float8 plane[4];
} __attribute__((aligned(32))) planes8;

/* ------------------------------------------------------------------ */
/* Family function types. Cast a slot to one of these before calling it.
 * The descriptor and other scalars travel in argument order (integer
 * registers on x86-64, the stack on i386), vectors in vector registers
 * in argument order (eight on x86-64, four on i386), the rest in memory
 * in argument order. Where the level changes how a family's values
 * travel, the family has a type for the SSE3 and SSE41 slots and an
 * `_avx_fn` type for the AVX10 slots.                                 */

typedef void (*tavn_slot)(void);

/* one-pixel reads: float results at float or integer coordinates */
typedef tavn_float4 (*tavn_read_ff_fn)(const image_desc *desc, tavn_float4 coord);
typedef tavn_float4 (*tavn_read_fi_fn)(const image_desc *desc, tavn_int4 coord);
/* one-pixel reads: integer results */
typedef tavn_int4 (*tavn_read_if_fn)(const image_desc *desc, tavn_float4 coord);
typedef tavn_int4 (*tavn_read_ii_fn)(const image_desc *desc, tavn_int4 coord);
typedef tavn_uint4 (*tavn_read_uf_fn)(const image_desc *desc, tavn_float4 coord);
typedef tavn_uint4 (*tavn_read_ui_fn)(const image_desc *desc, tavn_int4 coord);

/* four-wide 2D reads: the colors4 (interleaved) or planes4 (transposed)
 * of the four samples, in registers */
typedef tavn_float16 (*tavn_read4_fn)(const image_desc *desc, tavn_float4 x,
                                      tavn_float4 y) TAVN_CALL_FLOAT16_ TAVN_CALL_SSE_LEVEL_;
typedef tavn_float16 (*tavn_read4_transposed_fn)(const image_desc *desc, tavn_float4 x,
                                                 tavn_float4 y) TAVN_CALL_FLOAT16_ TAVN_CALL_SSE_LEVEL_;
typedef tavn_float16 (*tavn_read4_avx_fn)(const image_desc *desc, tavn_float4 x,
                                          tavn_float4 y) TAVN_CALL_FLOAT16_ TAVN_CALL_AVX_LEVEL_;
typedef tavn_float16 (*tavn_read4_transposed_avx_fn)(const image_desc *desc, tavn_float4 x,
                                                     tavn_float4 y) TAVN_CALL_FLOAT16_ TAVN_CALL_AVX_LEVEL_;
/* four-wide 3D reads: x, y, z of the four samples */
typedef tavn_float16 (*tavn_read4_3d_fn)(const image_desc *desc, tavn_float4 x, tavn_float4 y,
                                         tavn_float4 z) TAVN_CALL_FLOAT16_ TAVN_CALL_SSE_LEVEL_;
typedef tavn_float16 (*tavn_read4_3d_transposed_fn)(const image_desc *desc, tavn_float4 x, tavn_float4 y,
                                                    tavn_float4 z) TAVN_CALL_FLOAT16_ TAVN_CALL_SSE_LEVEL_;
typedef tavn_float16 (*tavn_read4_3d_avx_fn)(const image_desc *desc, tavn_float4 x, tavn_float4 y,
                                             tavn_float4 z) TAVN_CALL_FLOAT16_ TAVN_CALL_AVX_LEVEL_;
typedef tavn_float16 (*tavn_read4_3d_transposed_avx_fn)(const image_desc *desc, tavn_float4 x, tavn_float4 y,
                                                        tavn_float4 z) TAVN_CALL_FLOAT16_ TAVN_CALL_AVX_LEVEL_;
/* span reads: sample e at origin + step * (start + e), count rounded up to
 * whole groups of four; outputs 16-byte aligned; origin and step are the
 * first two vector arguments; the result is always 0 */
typedef int32_t (*tavn_read_array_fn)(const image_desc *desc, int32_t start, uintptr_t count, float *out_colors,
                                      tavn_float4 origin, tavn_float4 step);
typedef int32_t (*tavn_read_array_transposed_fn)(const image_desc *desc, int32_t start, uintptr_t count, float *out_r,
                                                 float *out_g, float *out_b, float *out_a, tavn_float4 origin,
                                                 tavn_float4 step);
/* eight-wide 2D reads: the 128-byte block through the hidden result
 * pointer, which the callee pops on i386; at the SSE levels x and y travel
 * in memory on x86-64 and as x's, then y's two halves in xmm0-3 on i386 */
typedef colors8 (*tavn_read8_fn)(const image_desc *desc, tavn_float8 x,
                                 tavn_float8 y) TAVN_CALL_SSE_LEVEL_ TAVN_CALL_FOUR_REGISTERS_;
typedef planes8 (*tavn_read8_transposed_fn)(const image_desc *desc, tavn_float8 x,
                                            tavn_float8 y) TAVN_CALL_SSE_LEVEL_ TAVN_CALL_FOUR_REGISTERS_;
typedef colors8 (*tavn_read8_avx_fn)(const image_desc *desc, tavn_float8 x, tavn_float8 y) TAVN_CALL_AVX_LEVEL_;
typedef planes8 (*tavn_read8_transposed_avx_fn)(const image_desc *desc, tavn_float8 x,
                                                tavn_float8 y) TAVN_CALL_AVX_LEVEL_;

/* writes; on i386 the four- and eight-pixel writes take their first four
 * vectors (eight-lane ones at the SSE levels as halves) in registers, and
 * the rest in memory: the descriptor pointer at +0 and the position at +16
 * above it (after the two other eight-lane vectors at the SSE levels) */
typedef void (*tavn_write_fi_fn)(tavn_float4 color, const image_desc *desc, tavn_int4 coord);
typedef void (*tavn_write_ii_fn)(tavn_int4 color, const image_desc *desc, tavn_int4 coord);
typedef void (*tavn_write_ui_fn)(tavn_uint4 color, const image_desc *desc, tavn_int4 coord);
typedef void (*tavn_write4_fn)(tavn_float4 c0, tavn_float4 c1, tavn_float4 c2, tavn_float4 c3, const image_desc *desc,
                               tavn_int4 coord) TAVN_CALL_FOUR_REGISTERS_;
typedef void (*tavn_write8_fn)(tavn_float8 v0, tavn_float8 v1, tavn_float8 v2, tavn_float8 v3, const image_desc *desc,
                               tavn_int4 coord) TAVN_CALL_SSE_LEVEL_ TAVN_CALL_FOUR_REGISTERS_;
typedef void (*tavn_write8_avx_fn)(tavn_float8 v0, tavn_float8 v1, tavn_float8 v2, tavn_float8 v3,
                                   const image_desc *desc,
                                   tavn_int4 coord) TAVN_CALL_AVX_LEVEL_ TAVN_CALL_FOUR_REGISTERS_;
typedef int32_t (*tavn_write_array_fn)(const image_desc *desc, intptr_t x, intptr_t y, uintptr_t count,
                                       const void *source);
typedef int32_t (*tavn_write8_array_fn)(void);
typedef void (*tavn_convert_pixel_fn)(const void *source, void *destination);

/* ------------------------------------------------------------------ */
/* The six exported tables.                                            */

#ifndef TAVN_BUILDING_LIBRARY
extern const tavn_slot __FunctionTable_AVX10[TAVN_INTERLEAVED_SLOTS];
extern const tavn_slot __FunctionTable_SSE3[TAVN_INTERLEAVED_SLOTS];
extern const tavn_slot __FunctionTable_SSE41[TAVN_INTERLEAVED_SLOTS];
extern const tavn_slot __FunctionTableTransposed_AVX10[TAVN_TRANSPOSED_SLOTS];
extern const tavn_slot __FunctionTableTransposed_SSE3[TAVN_TRANSPOSED_SLOTS];
extern const tavn_slot __FunctionTableTransposed_SSE41[TAVN_TRANSPOSED_SLOTS];
#endif

#ifdef __cplusplus
}
#endif

#endif /* __ASSEMBLER__ */
#endif
