// The addressing modes, the colour of a pixel, and the sampler of a slot.
#pragma once

#include "core/address.h"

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

// (0, 0, 0, 1.0): the fill of G, B and A.
TAVN_INLINE f4 fill_0001() { return f4_lanes(0.0f, 0.0f, 0.0f, 1.0f); }

// channel_fill: (v, 0, 0, 1.0) with v's 32 bits unchanged.
TAVN_INLINE f4 channel_fill(const void* p) { return bor(load_pixel(p), fill_0001()); }
TAVN_INLINE f4 channel_fill(uintptr_t a) { return bor(load_pixel(a), fill_0001()); }
// channel_fill of a value already in lane 0 (lanes 1-3 zero).
TAVN_INLINE f4 channel_fill_r(f4 v_in_lane0) { return bor(v_in_lane0, fill_0001()); }

TAVN_INLINE f4 border_color() { return f4_zero(); }

}  // namespace tavn::TAVN_NS
