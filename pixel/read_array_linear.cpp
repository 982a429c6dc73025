// One-pixel linear reads of image arrays: the bilinear 2D-array reads (one
// per linear sampler; the 1D-array field reuses all but the clamp ones) and
// the two 1D-array clamp-to-border reads, which filter row 0 of the layer.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

template <int Bits, bool>
TAVN_INLINE f4 bilinear_2d_arr_ff(const image_desc* d, f4 coord) {
    return bilinear_read_array<Bits>(d, coord);
}
template <int Bits, bool>
TAVN_INLINE f4 linear_1d_arr_ff(const image_desc* d, f4 coord) {
    return linear_read_1d_array<Bits>(d, coord);
}
TAVN_DEFINE_FAMILY(read_2d_arr_ff, _transposed, read_ff, sampler, TAVN_LINEAR_SAMPLERS, bilinear_2d_arr_ff)
TAVN_DEFINE_FAMILY(read_1d_arr_ff, _transposed, read_ff, sampler, TAVN_LINEAR_CLAMP_SAMPLERS, linear_1d_arr_ff)

}  // namespace tavn::TAVN_NS
