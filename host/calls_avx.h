// Calling code for the AVX level's families whose values travel in 256-bit
// registers (compiled for AVX). Results come back through memory, which
// code built without AVX reads the same way.
#pragma once

#include <tavn/tavn.h>

namespace tavn_host::avx_calls {

void read4(tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, void* pack);
void read4_3d(tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z, void* pack);
colors8 read8(tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
planes8 read8_transposed(tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
void write8(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord);

}  // namespace tavn_host::avx_calls
