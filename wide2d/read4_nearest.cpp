// The exported four-wide nearest reads of 2D images (core/nearest4.h).
#include "core/nearest4.h"
#include "dispatch/catalogue.h"

namespace tavn::TAVN_NS {

namespace {

template <int Bits, bool Transposed>
TAVN_INLINE abi_pack_t<Transposed> read4_nearest_entry(const image_desc* d, f4 x, f4 y) {
    return to_abi(read4_nearest<Bits, Transposed>(d, x, y));
}

}  // namespace

TAVN_DEFINE_FAMILY(read4_2d_ff, , read4, sampler, TAVN_NEAREST_SAMPLERS, read4_nearest_entry)
TAVN_DEFINE_FAMILY(read4_2d_ff, _transposed, read4, sampler, TAVN_NEAREST_SAMPLERS, read4_nearest_entry)

}  // namespace tavn::TAVN_NS
