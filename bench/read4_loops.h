// Loops of four-wide read calls whose results stay in their registers:
// xy holds x and y of call k at 2k and 2k + 1. The AVX level's loop is
// compiled for AVX (read4_loops_avx.cpp), which takes results from ymm0-1.
#pragma once

#include <tavn/tavn.h>

void read4_loop(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls);
void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls);
