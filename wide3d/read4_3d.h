// Machinery shared by the four-wide 3D reads: voxel offsets per lane, the
// opaque result pack, and the one definition of every exported member.
//
// Like the 2D reads, these work on planes (lane k for sample k): only R, and
// A at the border, carry values; G and B are 0 and the pack is formed once
// at the end, so the transposed result is the interleaved one transposed.
#pragma once

#include "core/lanes.h"

namespace tavn::TAVN_NS {

// The pack of an R plane whose lanes are all opaque: (r, 0, 0, 1.0).
template <bool Transposed>
TAVN_INLINE pack_t<Transposed> pack_opaque(f4 r) {
    if constexpr (Transposed) {
        return pack<true>({r, f4_splat(1.0f)});
    } else {
        return colors_opaque(r);
    }
}

}  // namespace tavn::TAVN_NS
