// The vector layer of one level, opened to the tests: compiled once per
// level with that level's flags, like the library.
#include "pixel/address.h"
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

// The per-lane addresses of four pixels: out[0..3] the offsets from data of
// (i, j), or (i, j, k) when k is given; out[4..7] the row addresses of j.
extern "C" void TAVN_FN(tavn_probe_lane_addresses)(const image_desc* d, const int32_t* i, const int32_t* j,
                                                   const int32_t* k, uintptr_t* out) {
    const i4 vi = _mm_loadu_si128(reinterpret_cast<const i4*>(i)), vj = _mm_loadu_si128(reinterpret_cast<const i4*>(j));
    const lane_offsets o =
        k ? offsets_of(d, vi, vj, _mm_loadu_si128(reinterpret_cast<const i4*>(k))) : offsets_of(d, vi, vj);
    const lane_rows r = rows_of(d, vj);
    for (int n = 0; n < 4; ++n) {
        out[n] = o.at[n];
        out[4 + n] = r.at[n];
    }
}
