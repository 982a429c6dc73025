// Compiled with -mavx: the compiler then passes eight-lane vectors in
// 256-bit registers, as the AVX level expects. Only these three functions
// live here, and they use nothing but builtins, so no AVX code can leak
// into inline functions that other host files share.
#include "calls_avx.h"

namespace tavn_host::avx_calls {

colors8 read8(tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    tavn_float8 vx, vy;
    __builtin_memcpy(&vx, x, 32);
    __builtin_memcpy(&vy, y, 32);
    return reinterpret_cast<tavn_read8_fn>(f)(d, vx, vy);
}

planes8 read8_transposed(tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    tavn_float8 vx, vy;
    __builtin_memcpy(&vx, x, 32);
    __builtin_memcpy(&vy, y, 32);
    return reinterpret_cast<tavn_read8_transposed_fn>(f)(d, vx, vy);
}

void write8(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
    tavn_float8 p[4];
    __builtin_memcpy(p, v, sizeof p);
    reinterpret_cast<tavn_write8_fn>(f)(p[0], p[1], p[2], p[3], d, coord);
}

}  // namespace tavn_host::avx_calls
