#include <new>

#include "read4_loops.h"

void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out) {
    const auto read4 = reinterpret_cast<tavn_read4_avx_fn>(f);
    for (int k = 0; k < calls; ++k) {
        *out = read4(d, xy[2 * k], xy[2 * k + 1]);
        asm volatile("" : : "r"(out) : "memory");
    }
}

void read8_loop_avx(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block) {
    const auto read8 = reinterpret_cast<tavn_read8_avx_fn>(f);
    for (int k = 0; k < calls; ++k) {
        ::new (block) colors8(read8(d, xy[2 * k], xy[2 * k + 1]));
        asm volatile("" : : "r"(block) : "memory");
    }
}
