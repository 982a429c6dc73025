// One-pixel trilinear reads of 3D images, one per linear sampler.
#include "dispatch/catalogue.h"
#include "pixel/bilinear.h"

namespace tavn::TAVN_NS {

template <int Bits, bool>
TAVN_INLINE f4 trilinear_3d_ff(const image_desc* d, f4 coord) {
    return trilinear_read<Bits>(d, coord);
}
TAVN_DEFINE_FAMILY(read_3d_ff, _transposed, read_ff, sampler, TAVN_LINEAR_SAMPLERS, trilinear_3d_ff)

}  // namespace tavn::TAVN_NS
