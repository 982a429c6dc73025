// Calls of the eight-lane families. The SSE levels take their eight-lane
// vectors in memory, which this file (compiled for the baseline) passes; the
// AVX level takes them in 256-bit registers, which only code compiled for
// AVX passes (calls_avx.cpp).
#include <cstring>

#include "calls_avx.h"
#include "host.h"

namespace tavn_host {
namespace {

template <class R>
R read8_plain(tavn_slot f, const image_desc* d, const float* x, const float* y) {
    tavn_float8 vx, vy;
    std::memcpy(&vx, x, 32);
    std::memcpy(&vy, y, 32);
    using fn = R (*)(const image_desc*, tavn_float8, tavn_float8);
    return reinterpret_cast<fn>(f)(d, vx, vy);
}

void write8_plain(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
    tavn_float8 p[4];
    std::memcpy(p, v, sizeof p);
    reinterpret_cast<tavn_write8_fn>(f)(p[0], p[1], p[2], p[3], d, coord);
}

}  // namespace

colors4 call_read4(level, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y) {
    return as<tavn_read4_fn>(f)(d, x, y);
}
planes4 call_read4_transposed(level, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y) {
    return as<tavn_read4_transposed_fn>(f)(d, x, y);
}
colors4 call_read4_3d(level, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z) {
    return as<tavn_read4_3d_fn>(f)(d, x, y, z);
}
planes4 call_read4_3d_transposed(level, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y,
                                 tavn_float4 z) {
    return as<tavn_read4_3d_transposed_fn>(f)(d, x, y, z);
}
int32_t call_read_array(level, tavn_slot f, const image_desc* d, int32_t start, uintptr_t count, float* out_colors,
                        tavn_float4 origin, tavn_float4 step) {
    return as<tavn_read_array_fn>(f)(d, start, count, out_colors, origin, step);
}
int32_t call_read_array_transposed(level, tavn_slot f, const image_desc* d, int32_t start, uintptr_t count,
                                   float* out_r, float* out_g, float* out_b, float* out_a, tavn_float4 origin,
                                   tavn_float4 step) {
    return as<tavn_read_array_transposed_fn>(f)(d, start, count, out_r, out_g, out_b, out_a, origin, step);
}

colors8 call_read8(level l, tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    return l == level::avx10 ? avx_calls::read8(f, d, x, y) : read8_plain<colors8>(f, d, x, y);
}
planes8 call_read8_transposed(level l, tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    return l == level::avx10 ? avx_calls::read8_transposed(f, d, x, y) : read8_plain<planes8>(f, d, x, y);
}
void call_write8(level l, tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
    if (l == level::avx10)
        avx_calls::write8(f, v, d, coord);
    else
        write8_plain(f, v, d, coord);
}

}  // namespace tavn_host
