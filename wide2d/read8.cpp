// Eight-wide 2D reads: two calls of the four-wide read of the same sampler,
// layout and level, lanes 0-3 first, then the 128-byte block, stored from
// the registers in which the two packs come back.
#include <type_traits>

#include "dispatch/catalogue.h"
#include "simd/vec.h"

namespace tavn::TAVN_NS {
namespace {

typedef float block_t __attribute__((vector_size(128), aligned(32)));

// The block of two packs: the colours of the first, then of the second;
// or, plane by plane, the first pack's four values, then the second's.
template <bool Transposed>
TAVN_INLINE block_t block_of(tavn_float16 a, tavn_float16 b) {
    if constexpr (Transposed) {
        return __builtin_shufflevector(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23, 8, 9, 10, 11, 24,
                                       25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    } else {
        return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                       21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    }
}

// Written only after both calls have returned: four 32-byte stores at the
// AVX level, eight 16-byte stores at the SSE levels.
template <int Bits, bool Transposed>
TAVN_INLINE void read8(float* block, const image_desc* d, tavn_float4 xlo, tavn_float4 xhi, tavn_float4 ylo,
                       tavn_float4 yhi) {
    constexpr tavn_read4_fn read4 = exported_read4<Bits, Transposed>;
    const tavn_float16 a = read4(d, xlo, ylo);
    const tavn_float16 b = read4(d, xhi, yhi);
    *reinterpret_cast<block_t*>(block) = block_of<Transposed>(a, b);
}

// The block as the returned pack, where x and y come whole.
template <int Bits, bool Transposed>
TAVN_INLINE std::conditional_t<Transposed, planes8, colors8> read8_entry(const image_desc* d, tavn_float8 x,
                                                                         tavn_float8 y) {
    std::conditional_t<Transposed, planes8, colors8> r;
    read8<Bits, Transposed>(reinterpret_cast<float*>(&r), d, half<0>(x), half<1>(x), half<0>(y), half<1>(y));
    return r;
}

}  // namespace

#if TAVN_READ8_ENTRY
// The entry of the name (dispatch/entry_i386.S) hands x's and y's halves
// over from xmm0-3 as the compiler passes them here.
#define TAVN_READ8_BODY(b, n, f, a, layout, transposed)                                                          \
    extern "C" TAVN_HIDDEN void TAVN_ENTRY_BODY(TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, layout))(                  \
        tavn_float4 xlo, tavn_float4 xhi, tavn_float4 ylo, float* block, const image_desc* d, tavn_float4 yhi) { \
        read8<b, transposed>(block, d, xlo, xhi, ylo, yhi);                                                      \
    }
#define TAVN_READ8_LAYOUTS(b, n, f, a, unused) \
    TAVN_READ8_BODY(b, n, f, a, , false) TAVN_READ8_BODY(b, n, f, a, _transposed, true)
#else
// both layouts of each sampler
#define TAVN_READ8_LAYOUTS(b, n, f, a, unused)                        \
    TAVN_ENTRY_sampler(b, n, f, a, read8_2d_ff, , read8, read8_entry) \
        TAVN_ENTRY_sampler(b, n, f, a, read8_2d_ff, _transposed, read8_transposed, read8_entry)
#endif
TAVN_FLOAT_SAMPLERS(TAVN_READ8_LAYOUTS, )

}  // namespace tavn::TAVN_NS
