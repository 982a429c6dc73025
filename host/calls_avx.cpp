// Compiled with -mavx: the compiler then passes eight-lane vectors and
// returns sixteen floats in 256-bit registers, as the AVX level takes them.
// Only these functions live here, and they use nothing but builtins, so no
// AVX code can leak into inline functions that other host files share.
#include "calls_avx.h"

#include "call_frame.h"

namespace tavn_host::avx_calls {

void read4(tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, void* pack) {
    const tavn_float16 r = reinterpret_cast<tavn_read4_avx_fn>(f)(d, x, y);
    __builtin_memcpy(pack, &r, 64);
}

void read4_3d(tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z, void* pack) {
    const tavn_float16 r = reinterpret_cast<tavn_read4_3d_avx_fn>(f)(d, x, y, z);
    __builtin_memcpy(pack, &r, 64);
}

colors8 read8(tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    tavn_float8 vx, vy;
    __builtin_memcpy(&vx, x, 32);
    __builtin_memcpy(&vy, y, 32);
    return reinterpret_cast<tavn_read8_avx_fn>(f)(d, vx, vy);
}

planes8 read8_transposed(tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    tavn_float8 vx, vy;
    __builtin_memcpy(&vx, x, 32);
    __builtin_memcpy(&vy, y, 32);
    return reinterpret_cast<tavn_read8_transposed_avx_fn>(f)(d, vx, vy);
}

void write8(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
#if defined(__i386__)
    // ymm0-3, then the descriptor pointer at +0 and the position at +16
    tavn_host_call c{};
    c.fn = f;
    __builtin_memcpy(c.vec, v, 4 * 32);
    __builtin_memcpy(c.stack, &d, sizeof d);
    __builtin_memcpy(c.stack + 16, &coord, 16);
    c.stack_bytes = 32;
    tavn_host_call_avx(&c);
#else
    tavn_float8 p[4];
    __builtin_memcpy(p, v, sizeof p);
    reinterpret_cast<tavn_write8_avx_fn>(f)(p[0], p[1], p[2], p[3], d, coord);
#endif
}

}  // namespace tavn_host::avx_calls
