// The instruction-set levels, lowest first: the one list that the build,
// the export map, the host, the tests and the benchmark script take their
// levels from (the build and the script read these lines, so keep one row
// to a line).
//
// A row is X(name, namespace, SSE41, AVX): the name suffixes the level's
// tables and functions, the namespace holds its code, and the last two say
// what the level has (1) or lacks (0):
//  - SSE41: SSE4.1 and SSSE3 (rounding, blends, int32 min/max and
//    products, lane inserts and extracts);
//  - AVX: first-generation AVX (256-bit registers, the variable lane
//    permute), no AVX2, no FMA.
#pragma once

#define TAVN_LEVELS(X)    \
    X(SSE3, sse3, 0, 0)   \
    X(SSE41, sse41, 1, 0) \
    X(AVX10, avx10, 1, 1)
