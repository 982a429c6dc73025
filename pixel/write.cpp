// Image writes and the pixel conversion. Every write stores R only, tests no
// coordinate and reads no image memory; of the descriptor it reads only
// row_pitch, data and (3D) slice_pitch. Stores move bits, never values, so
// NaN payloads, negative zeros and subnormals reach memory unchanged.
#include <string.h>

#include "core/pixel.h"
#include "dispatch/catalogue.h"

namespace tavn::TAVN_NS {
namespace {

// ---- integer conversions: one rounding in the thread's current mode ----

// uint32 values of 2^31 and more cannot go through the signed conversion.
// Halving with the lost bit kept as a sticky bit leaves the round and
// sticky information of the 24-bit result intact (such values lose at
// least 8 bits), so converting the half and doubling exactly gives one
// rounding of the exact value in every mode, on 32- and 64-bit alike.
TAVN_INLINE f4 uint_to_float(uint32_t v) {
    if (static_cast<int32_t>(v) >= 0) return to_float_lane0_current_mode(static_cast<int32_t>(v));
    f4 half = to_float_lane0_current_mode(static_cast<int32_t>((v >> 1) | (v & 1u)));
    return add_lane0(half, half);
}

// ---- stores ----

TAVN_INLINE void store_r(float* p, f4 c) { store_pixel(p, c); }

// A 4-byte copy that never passes through a float register.
TAVN_INLINE void copy_bits(void* dst, const void* src) {
    uint32_t b;
    memcpy(&b, src, 4);
    memcpy(dst, &b, 4);
}

// Source element k of a span: a 16-byte colour (interleaved) or a float.
template <bool Transposed>
struct span_source {
    static constexpr size_t stride = Transposed ? 4 : 16;
    const char* base;
    const char* at(uintptr_t k) const { return base + k * stride; }
    // R values of elements k .. k + 3. No alignment is demanded of the
    // source on either path: an unaligned load costs the same on aligned
    // data, and a misaligned source then writes the right pixels instead
    // of faulting.
    f4 group(uintptr_t k) const {
        if constexpr (Transposed) {
            return loadu4(at(k));
        } else {
            return combine_lane0(loadu4(at(k)), loadu4(at(k + 1)), loadu4(at(k + 2)), loadu4(at(k + 3)));
        }
    }
};

template <bool Transposed>
TAVN_INLINE int32_t write_span(const image_desc* d, intptr_t x, intptr_t y, uintptr_t count, const void* source) {
    float* dst = pixel_at_mut(d, x, y);  // x and y at their full width
    const span_source<Transposed> src{static_cast<const char*>(source)};
    uintptr_t k = 0;
    if ((reinterpret_cast<uintptr_t>(dst) & 15u) != 0) {
        // single pixels until the next one starts a 16-byte boundary; a
        // destination off the 4-byte grid never reaches one
        while (k < count) {
            copy_bits(dst + k, src.at(k));
            ++k;
            if ((reinterpret_cast<uintptr_t>(dst + k) & 15u) == 0) break;
        }
    }
    // two groups a step keeps the loop short of the front end's limits
    for (; count - k >= 8; k += 8) {
        store4(dst + k, src.group(k));
        store4(dst + k + 4, src.group(k + 4));
    }
    if (count - k >= 4) {
        store4(dst + k, src.group(k));
        k += 4;
    }
    for (; k < count; ++k) copy_bits(dst + k, src.at(k));
    return 1;
}

}  // namespace

// ---- one-pixel writes ----

extern "C" void TAVN_FN(__write_2d_fi_clamp_none_transposed)(tavn_float4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c)), color);
}
extern "C" void TAVN_FN(__write_3d_fi_clamp_none_transposed)(tavn_float4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c), lane<2>(c)), color);
}
extern "C" void TAVN_FN(__write_2d_ii_clamp_none_transposed)(tavn_int4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c)), to_float_lane0_current_mode(lane<0>(to_i4(color))));
}
extern "C" void TAVN_FN(__write_3d_ii_clamp_none_transposed)(tavn_int4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c), lane<2>(c)), to_float_lane0_current_mode(lane<0>(to_i4(color))));
}
extern "C" void TAVN_FN(__write_2d_ui_clamp_none_transposed)(tavn_uint4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c)), uint_to_float(static_cast<uint32_t>(lane<0>(to_i4(color)))));
}
extern "C" void TAVN_FN(__write_3d_ui_clamp_none_transposed)(tavn_uint4 color, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    store_r(pixel_at_mut(d, lane<0>(c), lane<1>(c), lane<2>(c)),
            uint_to_float(static_cast<uint32_t>(lane<0>(to_i4(color)))));
}

// ---- four and eight adjacent pixels of a row; no alignment demanded ----

namespace {

TAVN_INLINE void write4(f4 c0, f4 c1, f4 c2, f4 c3, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    storeu4(pixel_at_mut(d, lane<0>(c), lane<1>(c)), combine_lane0(c0, c1, c2, c3));
}
TAVN_INLINE void write4_transposed(f4 r, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    storeu4(pixel_at_mut(d, lane<0>(c), lane<1>(c)), r);
}
TAVN_INLINE void write8(halves h0, halves h1, halves h2, halves h3, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    float* p = pixel_at_mut(d, lane<0>(c), lane<1>(c));
    storeu4(p, combine_lane0(h0.lo, h1.lo, h2.lo, h3.lo));
    storeu4(p + 4, combine_lane0(h0.hi, h1.hi, h2.hi, h3.hi));
    leave_eight_lane();
}
TAVN_INLINE void write8_transposed(halves h, const image_desc* d, tavn_int4 coord) {
    i4 c = to_i4(coord);
    float* p = pixel_at_mut(d, lane<0>(c), lane<1>(c));
    storeu4(p, h.lo);
    storeu4(p + 4, h.hi);
    leave_eight_lane();
}
}  // namespace

#if TAVN_WRITE_ENTRY
namespace {
// An eight-lane vector that the entry left in memory.
[[maybe_unused]] TAVN_INLINE halves halves_at(const float* p) { return {loadu4(p), loadu4(p + 4)}; }
}  // namespace

// The bodies behind dispatch/entry_i386.S: the vector that the fourth
// register carried comes last, and eight-lane vectors beyond the registers
// by address.
#define TAVN_WRITE4_BODY(name)                                                                           \
    extern "C" TAVN_HIDDEN void TAVN_ENTRY_BODY(TAVN_FN(name))(f4 c0, f4 c1, f4 c2, const image_desc* d, \
                                                               tavn_int4 coord, f4 c3)
TAVN_WRITE4_BODY(__write4_2d_fi_clamp_none) { write4(c0, c1, c2, c3, d, coord); }
TAVN_WRITE4_BODY(__write4_2d_fi_clamp_none_transposed) {
    (void)c1, (void)c2, (void)c3;
    write4_transposed(c0, d, coord);
}
#if TAVN_EIGHT_LANE_REGISTERS
#define TAVN_WRITE8_BODY(name)                                                                                 \
    extern "C" TAVN_HIDDEN void TAVN_ENTRY_BODY(TAVN_FN(name))(tavn_float8 v0, tavn_float8 v1, tavn_float8 v2, \
                                                               const image_desc* d, tavn_int4 coord, const float* v3)
TAVN_WRITE8_BODY(__write8_2d_fi_clamp_none) { write8(split(v0), split(v1), split(v2), halves_at(v3), d, coord); }
TAVN_WRITE8_BODY(__write8_2d_fi_clamp_none_transposed) {
    (void)v1, (void)v2, (void)v3;
    write8_transposed(split(v0), d, coord);
}
#else
// halves of the first two vectors in registers, the other two in memory
#define TAVN_WRITE8_BODY(name)                                                                                 \
    extern "C" TAVN_HIDDEN void TAVN_ENTRY_BODY(TAVN_FN(name))(f4 v0lo, f4 v0hi, f4 v1lo, const image_desc* d, \
                                                               tavn_int4 coord, f4 v1hi, const float* v23)
TAVN_WRITE8_BODY(__write8_2d_fi_clamp_none) {
    write8({v0lo, v0hi}, {v1lo, v1hi}, halves_at(v23), halves_at(v23 + 8), d, coord);
}
TAVN_WRITE8_BODY(__write8_2d_fi_clamp_none_transposed) {
    (void)v1lo, (void)v1hi, (void)v23;
    write8_transposed({v0lo, v0hi}, d, coord);
}
#endif
#else
extern "C" void TAVN_FN(__write4_2d_fi_clamp_none)(tavn_float4 c0, tavn_float4 c1, tavn_float4 c2, tavn_float4 c3,
                                                   const image_desc* d, tavn_int4 coord) {
    write4(c0, c1, c2, c3, d, coord);
}
extern "C" void TAVN_FN(__write4_2d_fi_clamp_none_transposed)(tavn_float4 r, tavn_float4, tavn_float4, tavn_float4,
                                                              const image_desc* d, tavn_int4 coord) {
    write4_transposed(r, d, coord);
}
extern "C" void TAVN_FN(__write8_2d_fi_clamp_none)(tavn_float8 v0, tavn_float8 v1, tavn_float8 v2, tavn_float8 v3,
                                                   const image_desc* d, tavn_int4 coord) {
    write8(split(v0), split(v1), split(v2), split(v3), d, coord);
}
extern "C" void TAVN_FN(__write8_2d_fi_clamp_none_transposed)(tavn_float8 r, tavn_float8, tavn_float8, tavn_float8,
                                                              const image_desc* d, tavn_int4 coord) {
    write8_transposed(split(r), d, coord);
}
#endif

// ---- span writes ----

extern "C" int32_t TAVN_FN(__write_array_2d_fi_clamp_none)(const image_desc* d, intptr_t x, intptr_t y, uintptr_t count,
                                                           const void* source) {
    return write_span<false>(d, x, y, count, source);
}
extern "C" int32_t TAVN_FN(__write_array_2d_fi_clamp_none_transposed)(const image_desc* d, intptr_t x, intptr_t y,
                                                                      uintptr_t count, const void* source) {
    return write_span<true>(d, x, y, count, source);
}

// The eight-wide span writes read no argument and write nothing. The
// interleaved one stands in no table; `used` keeps it in the library.
extern "C" int32_t TAVN_FN(__write8_array_2d_fi_clamp_none_transposed)(void) { return 1; }
extern "C" __attribute__((used, noinline)) int32_t TAVN_FN(__write8_array_2d_fi_clamp_none)(void) { return 1; }

// ---- pixel conversion ----

extern "C" void TAVN_FN(__convert_pixel_transposed)(const void* source, void* destination) {
    copy_bits(destination, source);
}

}  // namespace tavn::TAVN_NS
