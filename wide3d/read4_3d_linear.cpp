// Four-wide trilinear reads of 3D images, every linear sampler, interleaved
// and transposed. Each axis's taps and weight are linear_taps' per lane;
// all eight taps of every lane are loaded and all seven blends run, x
// first, then y, then z, whatever the weights: no tap and no blend is
// skipped, so a voxel blended with itself goes through every operation.
#include "dispatch/catalogue.h"
#include "wide3d/read4_3d.h"

namespace tavn::TAVN_NS {

namespace {

// The eight taps p000..p111 of one channel as planes, tap b holding the x
// bit in bit 0, the y bit in bit 1 and the z bit in bit 2.
struct tap_planes {
    f4 p[8];
};

// c00, c10, c01, c11 along x; c0, c1 along y; then along z.
TAVN_INLINE f4 trilinear_blend(const tap_planes& t, f4 wx, f4 wy, f4 wz) {
    const f4 c00 = lerp(t.p[0], t.p[1], wx), c10 = lerp(t.p[2], t.p[3], wx);
    const f4 c01 = lerp(t.p[4], t.p[5], wx), c11 = lerp(t.p[6], t.p[7], wx);
    const f4 c0 = lerp(c00, c10, wy), c1 = lerp(c01, c11, wy);
    return lerp(c0, c1, wz);
}

template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4_3d_linear(const image_desc* d, f4 x, f4 y, f4 z) {
    using s = sampler<Bits>;
    constexpr int addr = s::addr;
    const linear_axes<addr, s::normalized> axes(d);
    const taps tx = axes.template on<0>(x);
    const taps ty = axes.template on<1>(y);
    const taps tz = axes.template on<2>(z);

    // voxel offsets: columns, rows and slices of the two taps of each axis
    const i4 row = pitch_lanes<0>(d), slice = pitch_lanes<2>(d);
    const ptr4 ox[2] = {ptr4_times4(tx.i0), ptr4_times4(tx.i1)};
    const ptr4 oy[2] = {ptr4_umul(ty.i0, row), ptr4_umul(ty.i1, row)};
    const ptr4 oz[2] = {ptr4_umul(tz.i0, slice), ptr4_umul(tz.i1, slice)};
    const ptr4 oyz[4] = {ptr4_add(oy[0], oz[0]), ptr4_add(oy[1], oz[0]), ptr4_add(oy[0], oz[1]),
                         ptr4_add(oy[1], oz[1])};
    const auto offsets = [&](int b) { return offsets_from(ptr4_add(ox[b & 1], oyz[b >> 1])); };

    tap_planes r;
    if constexpr (addr == clamp) {
        // border_mask per tap: a tap with an outside index in a lane reads
        // nothing there and is border_color, which still takes its weight;
        // alpha is blended like R
        const i4 ix[2] = {tx.i0, tx.i1}, iy[2] = {ty.i0, ty.i1}, iz[2] = {tz.i0, tz.i1};
        tap_planes a;
        const f4 one = f4_splat(1.0f);
        const auto fetch = [&](int b) {
            const i4 out = negative(bor(ix[b & 1], bor(iy[(b >> 1) & 1], iz[b >> 2])));
            r.p[b] = gather_plane_masked(d, offsets(b), ~mask_bits(out) & 15);
            a.p[b] = bandnot(as_f4(out), one);
        };
        fetch(0), fetch(1), fetch(2), fetch(3), fetch(4), fetch(5), fetch(6), fetch(7);
        // G and B blend zeros: +0.0 for finite weights, NaN where a NaN or
        // infinite coordinate made a weight NaN, as for every other channel
        const f4 gb = mul(add(add(tx.w, ty.w), tz.w), f4_zero());
        return pack_rgba<Transposed>(trilinear_blend(r, tx.w, ty.w, tz.w), gb, trilinear_blend(a, tx.w, ty.w, tz.w));
    } else {
        const auto fetch = [&](int b) { r.p[b] = gather_plane(d, offsets(b)); };
        fetch(0), fetch(1), fetch(2), fetch(3), fetch(4), fetch(5), fetch(6), fetch(7);
        return pack_opaque<Transposed>(trilinear_blend(r, tx.w, ty.w, tz.w));
    }
}

template <int Bits, bool Transposed>
TAVN_INLINE abi_pack_t<Transposed> read4_3d_linear_entry(const image_desc* d, f4 x, f4 y, f4 z) {
    return to_abi(read4_3d_linear<Bits, Transposed>(d, x, y, z));
}

}  // namespace

TAVN_DEFINE_FAMILY(read4_3d_ff, , read4_3d, sampler, TAVN_LINEAR_SAMPLERS, read4_3d_linear_entry)
TAVN_DEFINE_FAMILY(read4_3d_ff, _transposed, read4_3d, sampler, TAVN_LINEAR_SAMPLERS, read4_3d_linear_entry)

}  // namespace tavn::TAVN_NS
