#include "read4_loops.h"

void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls) {
    typedef float half __attribute__((vector_size(32)));
    const auto read4 = reinterpret_cast<tavn_read4_avx_fn>(f);
    for (int k = 0; k < calls; ++k) {
        const tavn_float16 r = read4(d, xy[2 * k], xy[2 * k + 1]);
        const half lo = __builtin_shufflevector(r, r, 0, 1, 2, 3, 4, 5, 6, 7);
        const half hi = __builtin_shufflevector(r, r, 8, 9, 10, 11, 12, 13, 14, 15);
        asm volatile("" : : "x"(lo), "x"(hi));
    }
}
