// Four-wide nearest reads of 3D images, every nearest sampler, interleaved
// and transposed. Each lane's voxel is nearest_index's on the three axes;
// every lane is loaded by itself, four single loads, with no run test.
#include "dispatch/catalogue.h"
#include "wide3d/read4_3d.h"

namespace tavn::TAVN_NS {

namespace {

template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4_3d_nearest(const image_desc* d, f4 x, f4 y, f4 z) {
    using s = sampler<Bits>;
    const f4 size = desc_size(d);
    const i4 i = nearest_index<s::addr, s::normalized>(x, broadcast<0>(size));
    const i4 j = nearest_index<s::addr, s::normalized>(y, broadcast<1>(size));
    const i4 k = nearest_index<s::addr, s::normalized>(z, broadcast<2>(size));
    const lane_offsets o = offsets_of(d, i, j, k);

    if constexpr (s::addr == clamp) {
        // border_mask: a lane with an outside axis reads nothing
        const i4 out = negative(bor(bor(i, j), k));
        if (const int border_mask = mask_bits(out))
            return pack<Transposed>(
                {gather_plane_masked(d, o, ~border_mask & 15), bandnot(as_f4(out), f4_splat(1.0f))});
    }
    return pack_opaque<Transposed>(gather_plane(d, o));
}

template <int Bits, bool Transposed>
TAVN_INLINE abi_pack_t<Transposed> read4_3d_nearest_entry(const image_desc* d, f4 x, f4 y, f4 z) {
    return to_abi(read4_3d_nearest<Bits, Transposed>(d, x, y, z));
}

}  // namespace

TAVN_DEFINE_FAMILY(read4_3d_ff, , read4_3d, sampler, TAVN_NEAREST_SAMPLERS, read4_3d_nearest_entry)
TAVN_DEFINE_FAMILY(read4_3d_ff, _transposed, read4_3d, sampler, TAVN_NEAREST_SAMPLERS, read4_3d_nearest_entry)

}  // namespace tavn::TAVN_NS
