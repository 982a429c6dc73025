// Where a pixel lies, written once for every path: pixel (x, y, z) is the
// float at data + z * slice_pitch + y * row_pitch + 4 * x. The descriptor's
// fields are read here and nowhere else. Single pixels are loaded and
// stored without any alignment demanded: a row pitch need not be a
// multiple of 4.
#pragma once

#include "simd/vec.h"

namespace tavn::TAVN_NS {

// ---- the descriptor ----

TAVN_INLINE uintptr_t data_of(const image_desc* d) { return reinterpret_cast<uintptr_t>(d->data); }
TAVN_INLINE uint64_t row_pitch_of(const image_desc* d) { return d->row_pitch; }
TAVN_INLINE uint64_t slice_pitch_of(const image_desc* d) { return d->slice_pitch; }
template <int K>
TAVN_INLINE int32_t max_index_of(const image_desc* d) {
    return d->max_index[K];
}
TAVN_INLINE f4 desc_size(const image_desc* d) { return load4(d->size); }
TAVN_INLINE i4 desc_max_index(const image_desc* d) { return load4i(d->max_index); }
TAVN_INLINE const char* desc_const_vectors(const image_desc* d) { return static_cast<const char*>(d->const_vectors); }
// The host's constant vectors: ones (1.0) and lane_index (0, 1, 2, 3) of
// const_vectors, abs_mask (0x7FFFFFFF) of mask_vectors.
TAVN_INLINE f4 halves_of(const image_desc* d) { return load4(desc_const_vectors(d) + TAVN_CONST_HALVES); }
TAVN_INLINE f4 ones_of(const image_desc* d) { return load4(desc_const_vectors(d) + TAVN_CONST_ONES); }
TAVN_INLINE f4 fours_of(const image_desc* d) { return load4(desc_const_vectors(d) + TAVN_CONST_FOURS); }
TAVN_INLINE i4 lane_index_of(const image_desc* d) { return load4i(desc_const_vectors(d) + TAVN_CONST_LANE_INDEX); }
TAVN_INLINE f4 desc_abs_mask(const image_desc* d) {
    return load4(static_cast<const char*>(d->mask_vectors) + TAVN_MASK_ABS);
}

// The low 32 bits of row_pitch (K = 0) or slice_pitch (K = 2) in every lane.
template <int K>
TAVN_INLINE i4 pitch_lanes(const image_desc* d) {
    static_assert(K == 0 || K == 2);
    return ibroadcast<K>(load4i(&d->row_pitch));
}

// ---- scalar form ----
// Indices are sign-extended and the sums wrap modulo the pointer width, so
// the 32-bit build uses the low halves of the pitches.

TAVN_INLINE uintptr_t pitch_offset(intptr_t j, uint64_t pitch) {
    return static_cast<uintptr_t>(j) * static_cast<uintptr_t>(pitch);
}
// Row, plane or layer j from base.
TAVN_INLINE uintptr_t step_by(uintptr_t base, uint64_t pitch, intptr_t j) { return base + pitch_offset(j, pitch); }
// Column i of a row.
TAVN_INLINE uintptr_t column_of(uintptr_t row, intptr_t i) { return row + static_cast<uintptr_t>(i) * 4u; }

TAVN_INLINE uintptr_t pixel_address(const image_desc* d, intptr_t x, intptr_t y) {
    return data_of(d) + (pitch_offset(y, row_pitch_of(d)) + static_cast<uintptr_t>(x) * 4u);
}
TAVN_INLINE uintptr_t pixel_address(const image_desc* d, intptr_t x, intptr_t y, intptr_t z) {
    const uintptr_t slice = pitch_offset(z, slice_pitch_of(d));
    return pixel_address(d, x, y) + slice;
}

TAVN_INLINE const float* pixel_at(const image_desc* d, intptr_t x, intptr_t y) {
    return reinterpret_cast<const float*>(pixel_address(d, x, y));
}
TAVN_INLINE const float* pixel_at(const image_desc* d, intptr_t x, intptr_t y, intptr_t z) {
    return reinterpret_cast<const float*>(pixel_address(d, x, y, z));
}
TAVN_INLINE float* pixel_at_mut(const image_desc* d, intptr_t x, intptr_t y) {
    return reinterpret_cast<float*>(pixel_address(d, x, y));
}
TAVN_INLINE float* pixel_at_mut(const image_desc* d, intptr_t x, intptr_t y, intptr_t z) {
    return reinterpret_cast<float*>(pixel_address(d, x, y, z));
}

// ---- single pixels: 32 bits moved, no alignment demanded ----

// A float at any byte address, as the unaligned intrinsics reach memory: a
// plain float access would demand 4-byte alignment.
typedef float unaligned_float __attribute__((aligned(1)));

// The pixel's bits in lane 0, lanes 1-3 zero.
TAVN_INLINE f4 load_pixel(const void* p) { return f4_lane0(*static_cast<const unaligned_float*>(p)); }
TAVN_INLINE f4 load_pixel(uintptr_t a) { return load_pixel(reinterpret_cast<const void*>(a)); }
// Lane 0's bits.
TAVN_INLINE void store_pixel(void* p, f4 v) { *static_cast<unaligned_float*>(p) = lane<0>(v); }

// ---- per-lane form ----
// The four-wide paths form their lane addresses in vectors: the row index
// taken as unsigned 32-bit times the low 32 bits of the pitch (a 64-bit
// product in the 64-bit build, modulo 2^32 in the 32-bit build), the column
// index sign-extended.

// Row addresses: data + j * row_pitch per lane.
struct lane_rows {
    alignas(16) uintptr_t at[4];
};

TAVN_INLINE lane_rows rows_of(const image_desc* d, i4 j) {
    lane_rows r;
    const ptr4 rows = ptr4_umul(j, pitch_lanes<0>(d));
    ptr4_store(r.at, ptr4_add(rows, ptr4_splat(data_of(d))));
    return r;
}

// Column indices per lane, added to the rows one lane at a time.
struct lane_cols {
    alignas(16) int32_t at[4];
};
TAVN_INLINE lane_cols cols_of(i4 i) {
    lane_cols c;
    store4i(c.at, i);
    return c;
}

// Byte offsets from data: row offset plus 4 * i formed in vectors, so that
// each lane costs a single extract; data is added by the load's addressing.
struct lane_offsets {
    alignas(16) uintptr_t at[4];
};

TAVN_INLINE ptr4 lane_offset_vectors(const image_desc* d, i4 i, i4 j) {
    const ptr4 rows = ptr4_umul(j, pitch_lanes<0>(d));
    return ptr4_add(rows, ptr4_times4(i));
}
TAVN_INLINE lane_offsets offsets_from(ptr4 v) {
    lane_offsets o;
    ptr4_store(o.at, v);
    return o;
}
TAVN_INLINE lane_offsets offsets_of(const image_desc* d, i4 i, i4 j) {
    return offsets_from(lane_offset_vectors(d, i, j));
}

// The same with the slice term: plus k * slice_pitch, k taken as j is.
TAVN_INLINE lane_offsets offsets_of(const image_desc* d, i4 i, i4 j, i4 k) {
    return offsets_from(ptr4_add(lane_offset_vectors(d, i, j), ptr4_umul(k, pitch_lanes<2>(d))));
}

// Lane k's pixel address from the lane forms: a row address and a column
// per lane, or offsets from data.
TAVN_INLINE uintptr_t lane_address(const lane_rows& r, const lane_cols& c, int k) {
    return column_of(r.at[k], c.at[k]);
}
TAVN_INLINE uintptr_t lane_address(const image_desc* d, const lane_offsets& o, int k) { return data_of(d) + o.at[k]; }
TAVN_INLINE const float* lane_pixel(const lane_rows& r, const lane_cols& c, int k) {
    return reinterpret_cast<const float*>(lane_address(r, c, k));
}
TAVN_INLINE const float* lane_pixel(const image_desc* d, const lane_offsets& o, int k) {
    return reinterpret_cast<const float*>(lane_address(d, o, k));
}

// ---- the gather ----

// One pixel per lane, lane k at lane_address(a, b, k): (rows, columns) or
// (descriptor, offsets).
template <class A, class B>
TAVN_INLINE f4 gather_plane(const A& a, const B& b) {
    return combine_lane0(load_pixel(lane_address(a, b, 0)), load_pixel(lane_address(a, b, 1)),
                         load_pixel(lane_address(a, b, 2)), load_pixel(lane_address(a, b, 3)));
}

// The same, reading only the lanes whose bit is set in `inside`; the others
// are 0 and touch no memory.
template <class A, class B>
TAVN_INLINE f4 gather_plane_masked(const A& a, const B& b, int inside) {
    f4 v0 = f4_zero(), v1 = f4_zero(), v2 = f4_zero(), v3 = f4_zero();
    if (inside & 1) v0 = load_pixel(lane_address(a, b, 0));
    if (inside & 2) v1 = load_pixel(lane_address(a, b, 1));
    if (inside & 4) v2 = load_pixel(lane_address(a, b, 2));
    if (inside & 8) v3 = load_pixel(lane_address(a, b, 3));
    return combine_lane0(v0, v1, v2, v3);
}

}  // namespace tavn::TAVN_NS
