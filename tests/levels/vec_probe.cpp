// The vector layer of one level, opened to the tests: compiled once per
// level with that level's flags, like the library.
#include "simd/vec.h"

using namespace tavn::TAVN_NS;

#define TAVN_PROBE(name) extern "C" void TAVN_FN(name)(const float* in, float* out, int n)

TAVN_PROBE(tavn_probe_floor) {
    for (int k = 0; k + 4 <= n; k += 4) _mm_storeu_ps(out + k, vfloor(loadu4(in + k)));
}
TAVN_PROBE(tavn_probe_rint) {
    for (int k = 0; k + 4 <= n; k += 4) _mm_storeu_ps(out + k, vrint(loadu4(in + k)));
}
// min and max of (in[k], in[k + 1]) pairs: a, b in alternate lanes
TAVN_PROBE(tavn_probe_min) {
    for (int k = 0; k + 8 <= n; k += 8) {
        f4 a = loadu4(in + k), b = loadu4(in + k + 4);
        _mm_storeu_ps(out + k, vmin(a, b));
        _mm_storeu_ps(out + k + 4, vmax(a, b));
    }
}
