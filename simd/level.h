// Per-level compilation: every library source is compiled once per level
// with one of TAVN_LEVEL_SSE3, TAVN_LEVEL_SSE41, TAVN_LEVEL_AVX10 defined.
// Level code lives in namespace tavn::TAVN_NS so that no inline function or
// template is shared (and silently merged) between levels.
#pragma once

#define TAVN_BUILDING_LIBRARY 1
#include <tavn/tavn.h>

#if defined(TAVN_LEVEL_SSE3)
#define TAVN_LEVEL 1
#define TAVN_NS sse3
#define TAVN_SUFFIX SSE3
#elif defined(TAVN_LEVEL_SSE41)
#define TAVN_LEVEL 2
#define TAVN_NS sse41
#define TAVN_SUFFIX SSE41
#elif defined(TAVN_LEVEL_AVX10)
#define TAVN_LEVEL 3
#define TAVN_NS avx10
#define TAVN_SUFFIX AVX10
#else
#error "compile with one of TAVN_LEVEL_SSE3, TAVN_LEVEL_SSE41, TAVN_LEVEL_AVX10"
#endif

#if TAVN_LEVEL == 1 && (defined(__SSE3__) || defined(__SSSE3__) || defined(__SSE4_1__) || defined(__AVX__))
#error "the SSE3 level is compiled for SSE2 only"
#endif
#if TAVN_LEVEL == 2 && (!defined(__SSE4_1__) || defined(__AVX__))
#error "the SSE41 level needs -msse4.1 and no AVX"
#endif
#if TAVN_LEVEL == 3 && (!defined(__AVX__) || defined(__AVX2__) || defined(__FMA__))
#error "the AVX10 level is first-generation AVX: no AVX2, no FMA"
#endif

#define TAVN_CAT_(a, b) a##b
#define TAVN_CAT(a, b) TAVN_CAT_(a, b)
// The library name of a function: base + "_tavn_" + level suffix.
#define TAVN_FN(base) TAVN_CAT(base, TAVN_CAT(_tavn_, TAVN_SUFFIX))

#define TAVN_HIDDEN __attribute__((visibility("hidden")))
#define TAVN_EXPORT __attribute__((visibility("default")))
#define TAVN_INLINE inline __attribute__((always_inline))
