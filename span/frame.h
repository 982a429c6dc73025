// What every span read shares: the group count, the sample indices, the
// sample positions and the stores of one group.
//
// Sample e of a span lies at origin + step * (start + e); samples are read
// in groups of four, lane k of group g being sample 4g + k, and every group
// is written whole with aligned 16-byte stores.
#pragma once

#include "core/lanes.h"
#include "dispatch/catalogue.h"
#include "simd/vec.h"

namespace tavn::TAVN_NS::span {

// (count + 3) / 4 in the width of count: a count within 3 of the top wraps
// to no group at all.
TAVN_INLINE uintptr_t group_count(uintptr_t count) { return (count + 3) / 4; }

// The indices of group g from their int32 sum start + 4g + lane_index,
// which wraps, converted in the current rounding mode.
TAVN_INLINE f4 group_sample_index(const image_desc* d, int32_t start, uintptr_t g) {
    const int32_t first = static_cast<int32_t>(static_cast<uint32_t>(start) + 4u * static_cast<uint32_t>(g));
    return to_float(iadd(i4_splat(first), lane_index_of(d)));
}

// The index of the last sample, start + count - 1 from the low 32 bits of
// count, wrapping.
TAVN_INLINE int32_t last_sample_index(int32_t start, uintptr_t count) {
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(count) - 1u);
}

// The bound below which a whole-number path's origin weight must stay over
// the span: ones - |last * 2^-23|, from the host's ones and abs_mask.
TAVN_INLINE f4 stability_bound(const image_desc* d, f4 last) {
    const f4 abs_mask = desc_abs_mask(d);
    return sub(ones_of(d), band(mul(last, f4_splat(0x1p-23f)), abs_mask));
}

// float(start + lane_index): the sample_index of the first group.
TAVN_INLINE f4 first_sample_index(const image_desc* d, int32_t start) { return group_sample_index(d, start, 0); }

// The next group's indices: fours read anew through the descriptor.
TAVN_INLINE f4 next_sample_index(const image_desc* d, f4 t) { return add(t, fours_of(d)); }

// The positions of one group along one axis: o + d * t, product rounded
// before the sum.
TAVN_INLINE f4 position(f4 o, f4 d, f4 t) { return add(o, mul(d, t)); }

// The outputs of a span: interleaved, 64 bytes per group; transposed, 16
// bytes per group in each of four planes; every 16 bytes one aligned store.
template <bool Transposed>
struct output;

template <>
struct output<false> {
    float* colors;
    // group g's four colours
    TAVN_INLINE void store(uintptr_t g, const colors4& c) const {
        float* p = colors + 16 * g;
        store4_unmerged(p, to_f4(c.color[0]));
        store4_unmerged(p + 4, to_f4(c.color[1]));
        store4_unmerged(p + 8, to_f4(c.color[2]));
        store4_unmerged(p + 12, to_f4(c.color[3]));
    }
    // group g of opaque colours (r_k, 0, 0, 1.0); the transposed alpha
    // plane is the caller's
    TAVN_INLINE void store_opaque(uintptr_t g, f4 r, f4) const { store(g, colors_opaque(r)); }
    // the same colour in the four lanes of group g
    TAVN_INLINE void store_color(uintptr_t g, f4 color) const {
        float* p = colors + 16 * g;
        store4_unmerged(p, color);
        store4_unmerged(p + 4, color);
        store4_unmerged(p + 8, color);
        store4_unmerged(p + 12, color);
    }
};

template <>
struct output<true> {
    float *r, *g, *b, *a;
    TAVN_INLINE void store(uintptr_t k, const planes4& p) const {
        store4_unmerged(r + 4 * k, to_f4(p.plane[0]));
        store4_unmerged(g + 4 * k, to_f4(p.plane[1]));
        store4_unmerged(b + 4 * k, to_f4(p.plane[2]));
        store4_unmerged(a + 4 * k, to_f4(p.plane[3]));
    }
    // one group's planes given as vectors
    TAVN_INLINE void store_planes(uintptr_t k, f4 pr, f4 pg, f4 pb, f4 pa) const {
        store4_unmerged(r + 4 * k, pr);
        store4_unmerged(g + 4 * k, pg);
        store4_unmerged(b + 4 * k, pb);
        store4_unmerged(a + 4 * k, pa);
    }
    TAVN_INLINE void store_opaque(uintptr_t k, f4 pr, f4 pa) const { store_planes(k, pr, f4_zero(), f4_zero(), pa); }
    // the same colour (R, G, B, A) in the four lanes of group k
    TAVN_INLINE void store_color(uintptr_t k, f4 color) const {
        store_planes(k, broadcast<0>(color), broadcast<1>(color), broadcast<2>(color), broadcast<3>(color));
    }
};

// The four-wide 2D read of a sampler and layout of this level, as the span
// paths call it: a direct call of the exported function, its registers
// taken as the pack.
template <int Bits, bool Transposed>
TAVN_INLINE pack_t<Transposed> read4(const image_desc* d, f4 x, f4 y) {
    return from_abi<Transposed>(exported_read4<Bits, Transposed>(d, pub(x), pub(y)));
}

// The implementation of the span reads of a sampler (TAVN_DEFINE_SPAN),
// and the entries of both layouts, which hand it their outputs as one.
template <int Bits>
struct impl_of;
template <int Bits, bool Transposed>
TAVN_INLINE int32_t entry(const image_desc* d, int32_t start, uintptr_t count, float* out_colors, tavn_float4 origin,
                          tavn_float4 step) {
    return impl_of<Bits>::template run<false>(d, start, count, output<false>{out_colors}, origin, step);
}
template <int Bits, bool Transposed>
TAVN_INLINE int32_t entry(const image_desc* d, int32_t start, uintptr_t count, float* out_r, float* out_g, float* out_b,
                          float* out_a, tavn_float4 origin, tavn_float4 step) {
    return impl_of<Bits>::template run<true>(d, start, count, output<true>{out_r, out_g, out_b, out_a}, origin, step);
}

}  // namespace tavn::TAVN_NS::span

// The exported span reads of one sampler from an implementation template
// `impl<bits, transposed>(d, start, count, output, origin, step)`.
// clang-format off
#define TAVN_DEFINE_SPAN(b, n, f, a, impl)                                                             \
    template <>                                                                                        \
    struct tavn::TAVN_NS::span::impl_of<b> {                                                           \
        template <bool Transposed, class... Args>                                                      \
        static TAVN_INLINE int32_t run(const Args&... args) {                                          \
            return impl<b, Transposed>(args...);                                                       \
        }                                                                                              \
    };                                                                                                 \
    TAVN_ENTRY_sampler(b, n, f, a, read_array_2d_ff, , read_array, tavn::TAVN_NS::span::entry)         \
    TAVN_ENTRY_sampler(b, n, f, a, read_array_2d_ff, _transposed, read_array_transposed,               \
                       tavn::TAVN_NS::span::entry)
// clang-format on
