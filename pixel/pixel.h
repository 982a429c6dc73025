// Pixel addressing, the colour of a pixel, and the sampler of a slot.
#pragma once

#include "simd/vec.h"

namespace tavn::TAVN_NS {

enum addressing : int {
    clamp_none = 0,
    clamp = 1,
    clamp_edge = 2,
    clamp_repeat = 3,
    clamp_mirrored_repeat = 4,
};

// The sampler served by a slot, from its sampler bits.
template <int Bits>
struct sampler {
    static constexpr int bits = Bits;
    static constexpr int addr = Bits & 7;
    static constexpr bool normalized = (Bits & 8) != 0;
    static constexpr bool linear = ((Bits >> 4) & 3) == 1;
};

// Byte address of pixel (x, y[, z]). The 32-bit build wraps modulo 2^32 and
// uses the low halves of the pitches; the 64-bit build sign-extends.
TAVN_INLINE const float* pixel_at(const image_desc* d, int32_t x, int32_t y) {
    uintptr_t off = static_cast<uintptr_t>(static_cast<intptr_t>(y)) * static_cast<uintptr_t>(d->row_pitch) +
                    static_cast<uintptr_t>(static_cast<intptr_t>(x)) * 4u;
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(d->data) + off);
}
TAVN_INLINE const float* pixel_at(const image_desc* d, int32_t x, int32_t y, int32_t z) {
    uintptr_t off = static_cast<uintptr_t>(static_cast<intptr_t>(z)) * static_cast<uintptr_t>(d->slice_pitch);
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(pixel_at(d, x, y)) + off);
}
TAVN_INLINE float* pixel_at_mut(const image_desc* d, int32_t x, int32_t y) { return const_cast<float*>(pixel_at(d, x, y)); }
TAVN_INLINE float* pixel_at_mut(const image_desc* d, int32_t x, int32_t y, int32_t z) {
    return const_cast<float*>(pixel_at(d, x, y, z));
}

// (0, 0, 0, 1.0): the fill of G, B and A.
TAVN_INLINE f4 fill_0001() { return _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f); }

// channel_fill: (v, 0, 0, 1.0) with v's 32 bits unchanged.
TAVN_INLINE f4 channel_fill(const float* p) { return bor(_mm_load_ss(p), fill_0001()); }
// channel_fill of a value already in lane 0 (lanes 1-3 zero).
TAVN_INLINE f4 channel_fill_r(f4 v_in_lane0) { return bor(v_in_lane0, fill_0001()); }

TAVN_INLINE f4 border_color() { return f4_zero(); }

TAVN_INLINE f4 desc_size(const image_desc* d) { return load4(d->size); }
TAVN_INLINE i4 desc_max_index(const image_desc* d) { return load4i(d->max_index); }
TAVN_INLINE const char* desc_const_vectors(const image_desc* d) { return static_cast<const char*>(d->const_vectors); }

}  // namespace tavn::TAVN_NS
