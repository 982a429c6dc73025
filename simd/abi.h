// How the architecture passes the library's widest arguments.
//
// i386 passes only three vectors in registers where the library takes
// four: the four- and eight-pixel writes and the SSE levels' eight-wide
// reads enter through a stub of dispatch/entry_i386.S, which moves the
// fourth register into memory and calls the body under the same name
// with _body appended.
#pragma once

#include "simd/level.h"

// The AVX level passes an eight-lane vector in one register, the SSE levels
// as two halves.
#define TAVN_EIGHT_LANE_REGISTERS TAVN_HAS_AVX

#if defined(__i386__)
#define TAVN_WRITE_ENTRY 1
#define TAVN_READ8_ENTRY (!TAVN_HAS_AVX)
#else
#define TAVN_WRITE_ENTRY 0
#define TAVN_READ8_ENTRY 0
#endif
