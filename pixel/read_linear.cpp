// One-pixel bilinear reads of 2D images (every linear sampler; they also
// serve 1D images through field 0), the two 1D linear clamp-to-border reads,
// and the interleaved block's clamp-to-edge read, which is the transposed
// one under the name its span reads call.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

template <int Bits, bool>
TAVN_INLINE f4 bilinear_2d_ff(const image_desc* d, f4 coord) {
    return bilinear_read_2d<Bits>(d, coord);
}
template <int Bits, bool>
TAVN_INLINE f4 linear_1d_ff(const image_desc* d, f4 coord) {
    return linear_read_1d<Bits>(d, coord);
}
TAVN_DEFINE_FAMILY(read_2d_ff, _transposed, read_ff, sampler, TAVN_LINEAR_SAMPLERS, bilinear_2d_ff)
TAVN_DEFINE_FAMILY(read_1d_ff, _transposed, read_ff, sampler, TAVN_LINEAR_CLAMP_SAMPLERS, linear_1d_ff)
TAVN_DEFINE_FAMILY(read_2d_ff, , read_ff, sampler, TAVN_EDGE_LINEAR_SAMPLER, bilinear_2d_ff)

}  // namespace tavn::TAVN_NS
