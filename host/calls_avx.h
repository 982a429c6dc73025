// Calling code for the AVX level's eight-lane families (compiled for AVX).
#pragma once

#include <tavn/tavn.h>

namespace tavn_host::avx_calls {

colors8 read8(tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
planes8 read8_transposed(tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
void write8(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord);

}  // namespace tavn_host::avx_calls
