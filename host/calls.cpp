// Calls of the four-wide, eight-lane and span families. Where the compiler
// calls a family as the library takes it, the call goes through the
// family's type; i386's four-register families go through a hand-made call
// (call_frame.h). The AVX level's 256-bit registers are passed by code
// compiled for AVX (calls_avx.cpp).
#include <cstring>

#include "call_frame.h"
#include "calls_avx.h"
#include "host.h"

namespace tavn_host {
namespace {

template <class Pack>
Pack unpack(tavn_float16 v) {
    Pack p;
    std::memcpy(&p, &v, 64);
    return p;
}

template <class Pack>
Pack read4_of(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y) {
    Pack p;
    if (has_avx(l))
        avx_calls::read4(f, d, x, y, &p);
    else
        p = unpack<Pack>(as<tavn_read4_fn>(f)(d, x, y));
    return p;
}

template <class Pack>
Pack read4_3d_of(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z) {
    Pack p;
    if (has_avx(l))
        avx_calls::read4_3d(f, d, x, y, z, &p);
    else
        p = unpack<Pack>(as<tavn_read4_3d_fn>(f)(d, x, y, z));
    return p;
}

template <class T>
void put(unsigned char* at, T v) {
    std::memcpy(at, &v, sizeof v);
}

template <class Block>
Block read8_plain(tavn_slot f, const image_desc* d, const float* x, const float* y) {
#if defined(__i386__)
    // x's halves, then y's, in xmm0-3; the result pointer at +0 (popped by
    // the callee), the descriptor pointer at +4
    alignas(32) Block b;
    tavn_host_call c{};
    c.fn = f;
    std::memcpy(c.vec[0], x, 16);
    std::memcpy(c.vec[1], x + 4, 16);
    std::memcpy(c.vec[2], y, 16);
    std::memcpy(c.vec[3], y + 4, 16);
    put(c.stack, static_cast<void*>(&b));
    put(c.stack + 4, d);
    c.stack_bytes = 16;
    tavn_host_call_sse(&c);
    return b;
#else
    tavn_float8 vx, vy;
    std::memcpy(&vx, x, 32);
    std::memcpy(&vy, y, 32);
    using fn = Block (*)(const image_desc*, tavn_float8, tavn_float8);
    return reinterpret_cast<fn>(f)(d, vx, vy);
#endif
}

void write8_plain(tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
#if defined(__i386__)
    // the halves of the first two vectors in xmm0-3; the other two at +0
    // and +32, the descriptor pointer at +64, the position at +80
    tavn_host_call c{};
    c.fn = f;
    for (int k = 0; k < 4; ++k) std::memcpy(c.vec[k], &v[k / 2][4 * (k % 2)], 16);
    std::memcpy(c.stack, v[2], 64);
    put(c.stack + 64, d);
    put(c.stack + 80, coord);
    c.stack_bytes = 96;
    tavn_host_call_sse(&c);
#else
    tavn_float8 p[4];
    std::memcpy(p, v, sizeof p);
    reinterpret_cast<tavn_write8_fn>(f)(p[0], p[1], p[2], p[3], d, coord);
#endif
}

}  // namespace

colors4 call_read4(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y) {
    return read4_of<colors4>(l, f, d, x, y);
}
planes4 call_read4_transposed(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y) {
    return read4_of<planes4>(l, f, d, x, y);
}
colors4 call_read4_3d(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z) {
    return read4_3d_of<colors4>(l, f, d, x, y, z);
}
planes4 call_read4_3d_transposed(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y,
                                 tavn_float4 z) {
    return read4_3d_of<planes4>(l, f, d, x, y, z);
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
    return has_avx(l) ? avx_calls::read8(f, d, x, y) : read8_plain<colors8>(f, d, x, y);
}
planes8 call_read8_transposed(level l, tavn_slot f, const image_desc* d, const float x[8], const float y[8]) {
    return has_avx(l) ? avx_calls::read8_transposed(f, d, x, y) : read8_plain<planes8>(f, d, x, y);
}

void call_write4(level, tavn_slot f, tavn_float4 c0, tavn_float4 c1, tavn_float4 c2, tavn_float4 c3,
                 const image_desc* d, tavn_int4 coord) {
#if defined(__i386__)
    // the four colours in xmm0-3, the descriptor pointer at +0, the
    // position at +16
    tavn_host_call c{};
    c.fn = f;
    const tavn_float4 colours[4] = {c0, c1, c2, c3};
    for (int k = 0; k < 4; ++k) std::memcpy(c.vec[k], &colours[k], 16);
    put(c.stack, d);
    put(c.stack + 16, coord);
    c.stack_bytes = 32;
    tavn_host_call_sse(&c);
#else
    as<tavn_write4_fn>(f)(c0, c1, c2, c3, d, coord);
#endif
}
void call_write8(level l, tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord) {
    if (has_avx(l))
        avx_calls::write8(f, v, d, coord);
    else
        write8_plain(f, v, d, coord);
}

}  // namespace tavn_host
