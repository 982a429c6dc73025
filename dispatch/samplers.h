// The served samplers of each field kind, as X-macro lists, and the name
// grammar of the functions that serve them. Every name, declaration and
// table slot is generated from these lists (the families: families.h).
//
// A sampler entry is X(bits, coordinate word, filter word, addressing word, ...).
#pragma once

#include "simd/level.h"

#define TAVN_NEAREST_SAMPLERS(X, ...)                     \
    X(0, unnormalized, nearest, clamp_none, __VA_ARGS__)  \
    X(1, unnormalized, nearest, clamp, __VA_ARGS__)       \
    X(2, unnormalized, nearest, clamp_edge, __VA_ARGS__)  \
    X(8, normalized, nearest, clamp_none, __VA_ARGS__)    \
    X(9, normalized, nearest, clamp, __VA_ARGS__)         \
    X(10, normalized, nearest, clamp_edge, __VA_ARGS__)   \
    X(11, normalized, nearest, clamp_repeat, __VA_ARGS__) \
    X(12, normalized, nearest, clamp_mirrored_repeat, __VA_ARGS__)

#define TAVN_LINEAR_SAMPLERS(X, ...)                     \
    X(16, unnormalized, linear, clamp_none, __VA_ARGS__) \
    X(17, unnormalized, linear, clamp, __VA_ARGS__)      \
    X(18, unnormalized, linear, clamp_edge, __VA_ARGS__) \
    X(24, normalized, linear, clamp_none, __VA_ARGS__)   \
    X(25, normalized, linear, clamp, __VA_ARGS__)        \
    X(26, normalized, linear, clamp_edge, __VA_ARGS__)   \
    X(27, normalized, linear, clamp_repeat, __VA_ARGS__) \
    X(28, normalized, linear, clamp_mirrored_repeat, __VA_ARGS__)

#define TAVN_FLOAT_SAMPLERS(X, ...) TAVN_NEAREST_SAMPLERS(X, __VA_ARGS__) TAVN_LINEAR_SAMPLERS(X, __VA_ARGS__)

// The linear clamp-to-border samplers that 1D fields serve with 1D reads.
#define TAVN_LINEAR_CLAMP_SAMPLERS(X, ...)          \
    X(17, unnormalized, linear, clamp, __VA_ARGS__) \
    X(25, normalized, linear, clamp, __VA_ARGS__)

// The samplers whose span reads are the generic group loop: all but the
// clamp-to-border nearest, clamp-to-border linear and clamp-to-edge linear
// unnormalized ones, which have paths of their own.
#define TAVN_GENERIC_SPAN_SAMPLERS(X, ...)                         \
    X(0, unnormalized, nearest, clamp_none, __VA_ARGS__)           \
    X(2, unnormalized, nearest, clamp_edge, __VA_ARGS__)           \
    X(8, normalized, nearest, clamp_none, __VA_ARGS__)             \
    X(10, normalized, nearest, clamp_edge, __VA_ARGS__)            \
    X(11, normalized, nearest, clamp_repeat, __VA_ARGS__)          \
    X(12, normalized, nearest, clamp_mirrored_repeat, __VA_ARGS__) \
    X(16, unnormalized, linear, clamp_none, __VA_ARGS__)           \
    X(24, normalized, linear, clamp_none, __VA_ARGS__)             \
    X(25, normalized, linear, clamp, __VA_ARGS__)                  \
    X(26, normalized, linear, clamp_edge, __VA_ARGS__)             \
    X(27, normalized, linear, clamp_repeat, __VA_ARGS__)           \
    X(28, normalized, linear, clamp_mirrored_repeat, __VA_ARGS__)

// Integer-coordinate modes: X(bits, addressing word, ...).
#define TAVN_INT_COORD_MODES(X, ...) \
    X(0, clamp_none, __VA_ARGS__)    \
    X(1, clamp, __VA_ARGS__)         \
    X(2, clamp_edge, __VA_ARGS__)

// __<family>_<coordinate>_<filter>_<addressing><layout>_tavn_<level>
#define TAVN_SAMPLER_FN(family, n, f, a, layout) TAVN_FN(__##family##_##n##_##f##_##a##layout)
// __<family>_<addressing><layout>_tavn_<level>
#define TAVN_MODE_FN(family, a, layout) TAVN_FN(__##family##_##a##layout)
#define TAVN_INT_COORD_FN(family, a) TAVN_MODE_FN(family, a, _transposed)
