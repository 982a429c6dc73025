// Loops of four-wide read calls, each storing its result to `out` as a
// caller of the slot would: xy holds x and y of call k at 2k and 2k + 1.
// The AVX level's loops are compiled for AVX (read4_loops_avx.cpp), which
// takes results from ymm0-1.
#pragma once

#include <tavn/tavn.h>

#include <new>

void read4_loop(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out);
void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out);
// The same for eight-wide reads, each writing its block to `block`.
void read8_loop(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block);
void read8_loop_avx(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block);

// The loops themselves, instantiated once per function type: each type in
// the file compiled for its level.
template <class Fn>
void read4_calls(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out) {
    const auto read4 = reinterpret_cast<Fn>(f);
    for (int k = 0; k < calls; ++k) {
        *out = read4(d, xy[2 * k], xy[2 * k + 1]);
        asm volatile("" : : "r"(out) : "memory");
    }
}

template <class Fn>
void read8_calls(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block) {
    const auto read8 = reinterpret_cast<Fn>(f);
    for (int k = 0; k < calls; ++k) {
        ::new (block) colors8(read8(d, xy[2 * k], xy[2 * k + 1]));
        asm volatile("" : : "r"(block) : "memory");
    }
}
