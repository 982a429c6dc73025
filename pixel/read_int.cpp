// The integer-result reads: the colour of the twin float read (the same
// template, so the same pixel and descriptor fields are read), converted on
// all four lanes by int_convert (ii, if) or uint_convert (ui, uf).
#include "dispatch/catalogue.h"
#include "pixel/int_convert.h"
#include "pixel/read_nearest.h"

namespace tavn::TAVN_NS {

// The float read of the same image and coordinates, converted on all lanes.
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_2d_f(const image_desc* d, f4 coord) {
    // A stored 2.5 arrives here as (2.5, 0, 0, 1.0) and leaves as (2, 0, 0, 1) when the thread
    // rounds to nearest even, or (3, 0, 0, 1) when it rounds up. A border sample is zero in all
    // four lanes, so its alpha converts to 0 rather than 1.
    return to_int4(int_convert(nearest_2d_ff<Bits, T>(d, coord)));
}
// T is only passed on: the nearest reads leave that parameter unnamed, so both values give the
// same result.
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_2d_i(const image_desc* d, tavn_int4 coord) {
    return to_int4(int_convert(nearest_2d_fi<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_3d_f(const image_desc* d, f4 coord) {
    return to_int4(int_convert(nearest_3d_ff<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_3d_i(const image_desc* d, tavn_int4 coord) {
    // Under clamp_none the three indices enter the address untested, so the caller must keep them
    // inside the image.
    return to_int4(int_convert(nearest_3d_fi<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_2d_arr_f(const image_desc* d, f4 coord) {
    // Under clamp only x and y can select the border colour; a layer out of range still reads a
    // pixel.
    return to_int4(int_convert(nearest_2d_arr_ff<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_int4 signed_2d_arr_i(const image_desc* d, tavn_int4 coord) {
    // The layer is limited to 0..max_index in every mode, clamp_none included, while x and y are
    // left as given there.
    return to_int4(int_convert(nearest_2d_arr_fi<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_2d_f(const image_desc* d, f4 coord) {
    // A pixel of 2.7 gives 2 in any rounding mode and -1.0 gives 4294967295. For 3221225472.0
    // (bits 0x4F400000) the shift by 8 leaves 0x40000000, and setting the top bit gives
    // 0xC0000000, the exact value.
    return to_uint4(uint_convert(nearest_2d_ff<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_2d_i(const image_desc* d, tavn_int4 coord) {
    return to_uint4(uint_convert(nearest_2d_fi<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_3d_f(const image_desc* d, f4 coord) {
    // Under clamp a negative index in x, y or z gives the border colour, which converts to four
    // zeros without reading a pixel.
    return to_uint4(uint_convert(nearest_3d_ff<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_3d_i(const image_desc* d, tavn_int4 coord) {
    return to_uint4(uint_convert(nearest_3d_fi<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_2d_arr_f(const image_desc* d, f4 coord) {
    return to_uint4(uint_convert(nearest_2d_arr_ff<Bits, T>(d, coord)));
}
template <int Bits, bool T>
TAVN_INLINE tavn_uint4 unsigned_2d_arr_i(const image_desc* d, tavn_int4 coord) {
    return to_uint4(uint_convert(nearest_2d_arr_fi<Bits, T>(d, coord)));
}

// Float coordinates: Bits carries both the addressing mode and the normalized flag, whereas the
// integer-coordinate reads look at the addressing bits alone.
TAVN_DEFINE_FAMILY(read_2d_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS, signed_2d_f)
TAVN_DEFINE_FAMILY(read_3d_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS, signed_3d_f)
TAVN_DEFINE_FAMILY(read_2d_arr_if, _transposed, read_if, sampler, TAVN_NEAREST_SAMPLERS, signed_2d_arr_f)
TAVN_DEFINE_FAMILY(read_2d_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS, unsigned_2d_f)
TAVN_DEFINE_FAMILY(read_3d_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS, unsigned_3d_f)
TAVN_DEFINE_FAMILY(read_2d_arr_uf, _transposed, read_uf, sampler, TAVN_NEAREST_SAMPLERS, unsigned_2d_arr_f)

// Integer coordinates: clamp_none, clamp, clamp_edge.
TAVN_DEFINE_FAMILY(read_2d_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES, signed_2d_i)
TAVN_DEFINE_FAMILY(read_3d_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES, signed_3d_i)
TAVN_DEFINE_FAMILY(read_2d_arr_ii, _transposed, read_ii, mode, TAVN_INT_COORD_MODES, signed_2d_arr_i)
TAVN_DEFINE_FAMILY(read_2d_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES, unsigned_2d_i)
TAVN_DEFINE_FAMILY(read_3d_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES, unsigned_3d_i)
TAVN_DEFINE_FAMILY(read_2d_arr_ui, _transposed, read_ui, mode, TAVN_INT_COORD_MODES, unsigned_2d_arr_i)

}  // namespace tavn::TAVN_NS
