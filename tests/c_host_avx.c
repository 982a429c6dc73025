/* The C host's calls of the AVX level's four-wide reads: compiled for AVX,
 * so that the result is taken from ymm0-1. */
#include <string.h>
#include <tavn/tavn.h>

void c_host_read4_transposed_avx(tavn_slot f, const image_desc *d, tavn_float4 x, tavn_float4 y, planes4 *p);

void c_host_read4_transposed_avx(tavn_slot f, const image_desc *d, tavn_float4 x, tavn_float4 y, planes4 *p) {
    tavn_float16 r = ((tavn_read4_transposed_avx_fn)f)(d, x, y);
    memcpy(p, &r, sizeof *p);
}
