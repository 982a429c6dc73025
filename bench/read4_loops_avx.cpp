/*
 * Instantiates the shared four- and eight-wide call loops with the AVX function types, one wrapper
 * per width.
 */
#include "read4_loops.h"

void read4_loop_avx(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out) {
    read4_calls<tavn_read4_avx_fn>(f, d, xy, calls, out);
}

void read8_loop_avx(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block) {
    read8_calls<tavn_read8_avx_fn>(f, d, xy, calls, block);
}
