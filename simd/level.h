// Per-level compilation: every library source is compiled once per level
// of simd/levels.h, the build passing that level's row: TAVN_LEVEL_NAME,
// TAVN_LEVEL_NS and what the level has, TAVN_HAS_SSE41 and TAVN_HAS_AVX.
// Level code lives in namespace tavn::TAVN_NS so that no inline function or
// template is shared (and silently merged) between levels.
#pragma once

#define TAVN_BUILDING_LIBRARY 1
#include <tavn/tavn.h>

#if !defined(TAVN_LEVEL_NAME) || !defined(TAVN_LEVEL_NS) || !defined(TAVN_HAS_SSE41) || !defined(TAVN_HAS_AVX)
#error "compile with a level's row of simd/levels.h (TAVN_LEVEL_NAME, TAVN_LEVEL_NS, TAVN_HAS_SSE41, TAVN_HAS_AVX)"
#endif
#define TAVN_NS TAVN_LEVEL_NS
#define TAVN_SUFFIX TAVN_LEVEL_NAME

// The compiler's target is exactly what the level has.
#if TAVN_HAS_AVX && !TAVN_HAS_SSE41
#error "a level with AVX has SSE4.1 too"
#endif
#if !TAVN_HAS_SSE41 && (defined(__SSE3__) || defined(__SSSE3__) || defined(__SSE4_1__) || defined(__AVX__))
#error "a level without SSE4.1 is compiled for SSE2 only"
#endif
#if TAVN_HAS_SSE41 && (!defined(__SSE4_1__) || !defined(__SSSE3__))
#error "a level with SSE4.1 needs -msse4.1 -mssse3"
#endif
#if TAVN_HAS_AVX != defined(__AVX__)
#error "a level has AVX exactly when it is compiled with -mavx"
#endif
#if defined(__AVX2__) || defined(__FMA__)
#error "no level has AVX2 or FMA"
#endif

#define TAVN_CAT_(a, b) a##b
#define TAVN_CAT(a, b) TAVN_CAT_(a, b)
// The library name of a function: base + "_tavn_" + level suffix.
#define TAVN_FN(base) TAVN_CAT(base, TAVN_CAT(_tavn_, TAVN_SUFFIX))

#define TAVN_HIDDEN __attribute__((visibility("hidden")))
#define TAVN_EXPORT __attribute__((visibility("default")))
#define TAVN_INLINE inline __attribute__((always_inline))
// A lambda's body inlined like the functions it stands among (loads and
// blends handed to a loop as lambdas).
#define TAVN_LAMBDA_INLINE __attribute__((always_inline))
