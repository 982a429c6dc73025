// Eight-wide 2D reads: two calls of the four-wide read of the same sampler,
// layout and level, lanes 0-3 first, then the 128-byte block.
#include "dispatch/catalogue.h"
#include "simd/vec.h"

namespace tavn::TAVN_NS {

#if TAVN_LEVEL >= 3
// x and y arrive in ymm registers
TAVN_INLINE tavn_float4 low_half(tavn_float8 v) { return _mm256_castps256_ps128(v); }
TAVN_INLINE tavn_float4 high_half(tavn_float8 v) { return _mm256_extractf128_ps(v, 1); }
#else
// x and y arrive in memory, 32-byte aligned
TAVN_INLINE tavn_float4 low_half(const tavn_float8& v) { return load4(&v); }
TAVN_INLINE tavn_float4 high_half(const tavn_float8& v) { return load4(reinterpret_cast<const float*>(&v) + 4); }
#endif

// The block is written only after both calls have returned: 32-byte
// pieces at the AVX level, 16-byte pieces at the SSE levels.
#if TAVN_LEVEL >= 3
TAVN_INLINE void store_pair(float* block, const tavn_float4& lo, const tavn_float4& hi) {
    _mm256_store_ps(block, _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1));
}
#else
TAVN_INLINE void store_pair(float* block, const tavn_float4& lo, const tavn_float4& hi) {
    _mm_store_ps(block, lo);
    _mm_store_ps(block + 4, hi);
}
#endif

template <colors4 (*Read4)(const image_desc*, tavn_float4, tavn_float4)>
TAVN_INLINE colors8 read8(const image_desc* d, tavn_float8 x, tavn_float8 y) {
    const colors4 a = Read4(d, low_half(x), low_half(y));
    const colors4 b = Read4(d, high_half(x), high_half(y));
    colors8 r;
    float* block = reinterpret_cast<float*>(&r);
    // colours 0-3 of the first call, then of the second
    store_pair(block, a.color[0], a.color[1]);
    store_pair(block + 8, a.color[2], a.color[3]);
    store_pair(block + 16, b.color[0], b.color[1]);
    store_pair(block + 24, b.color[2], b.color[3]);
    return r;
}

template <planes4 (*Read4)(const image_desc*, tavn_float4, tavn_float4)>
TAVN_INLINE planes8 read8_transposed(const image_desc* d, tavn_float8 x, tavn_float8 y) {
    const planes4 a = Read4(d, low_half(x), low_half(y));
    const planes4 b = Read4(d, high_half(x), high_half(y));
    planes8 r;
    float* block = reinterpret_cast<float*>(&r);
    // each plane: lanes 0-3 from the first call, 4-7 from the second
    for (int p = 0; p < 4; ++p) store_pair(block + 8 * p, a.plane[p], b.plane[p]);
    return r;
}

#define TAVN_DEFINE_READ8(b, n, f, a, unused)                                                                       \
    extern "C" colors8 TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, )(const image_desc* d, tavn_float8 x, tavn_float8 y) { \
        return read8<&TAVN_SAMPLER_FN(read4_2d_ff, n, f, a, )>(d, x, y);                                            \
    }                                                                                                               \
    extern "C" planes8 TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, _transposed)(const image_desc* d, tavn_float8 x,       \
                                                                          tavn_float8 y) {                          \
        return read8_transposed<&TAVN_SAMPLER_FN(read4_2d_ff, n, f, a, _transposed)>(d, x, y);                      \
    }
TAVN_FLOAT_SAMPLERS(TAVN_DEFINE_READ8, )

}  // namespace tavn::TAVN_NS
