// Loops of four-wide read calls, each storing its result to `out` as a
// caller of the slot would: xy holds x and y of call k at 2k and 2k + 1.
// The AVX level's loops are compiled for AVX (read4_loops_avx.cpp), which
// takes results from ymm0-1.
#pragma once

#include <tavn/tavn.h>

void read4_loop(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out);
void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out);
// The same for eight-wide reads, each writing its block to `block`.
void read8_loop(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block);
void read8_loop_avx(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block);
