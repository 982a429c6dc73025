/* Family types that the compiling host would call wrongly must not compile;
 * the ones it calls rightly must. One case per compile (TAVN_CASE_*). */
#include <tavn/tavn.h>

#if defined(TAVN_CASE_read4_sse) || defined(TAVN_CASE_read4_sse_in_avx_code) || defined(TAVN_CASE_other_compiler)
tavn_float16 call(tavn_slot f, const image_desc *d, tavn_float4 x) { return ((tavn_read4_fn)f)(d, x, x); }
#elif defined(TAVN_CASE_read4_avx) || defined(TAVN_CASE_read4_avx_without_avx)
tavn_float16 call(tavn_slot f, const image_desc *d, tavn_float4 x) { return ((tavn_read4_avx_fn)f)(d, x, x); }
#elif defined(TAVN_CASE_read8_sse)
colors8 call(tavn_slot f, const image_desc *d, tavn_float8 x) { return ((tavn_read8_fn)f)(d, x, x); }
#elif defined(TAVN_CASE_write4)
void call(tavn_slot f, const image_desc *d, tavn_float4 c, tavn_int4 p) { ((tavn_write4_fn)f)(c, c, c, c, d, p); }
#elif defined(TAVN_CASE_write8_avx)
void call(tavn_slot f, const image_desc *d, tavn_float8 c, tavn_int4 p) { ((tavn_write8_avx_fn)f)(c, c, c, c, d, p); }
#else
#error "no case"
#endif

int main(void) { return 0; }
