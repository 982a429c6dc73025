// The vector layer of one level, opened to the tests: compiled once per
// level with that level's flags, like the library.
#include <cstring>

#include "core/address.h"
#include "simd/vec.h"
#include "vec_probe_ops.h"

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

// One operation on n 32-bit lanes (n a multiple of 4) of a, b and c.
extern "C" void TAVN_FN(tavn_probe_op)(int op, const uint32_t* a, const uint32_t* b, const uint32_t* c, uint32_t* out,
                                       int n) {
    for (int k = 0; k + 4 <= n; k += 4) {
        const i4 ia = _mm_loadu_si128(reinterpret_cast<const i4*>(a + k));
        const i4 ib = _mm_loadu_si128(reinterpret_cast<const i4*>(b + k));
        const i4 ic = _mm_loadu_si128(reinterpret_cast<const i4*>(c + k));
        const f4 fa = as_f4(ia), fb = as_f4(ib), fc = as_f4(ic);
        i4 r = i4_zero();
        switch (op) {
            case probe_imin:
                r = imin(ia, ib);
                break;
            case probe_imax:
                r = imax(ia, ib);
                break;
            case probe_imul_lo:
                r = imul_lo(ia, ib);
                break;
            case probe_select_f:
                r = as_i4(select(fc, fa, fb));
                break;
            case probe_select_i:
                r = select(ic, ia, ib);
                break;
            case probe_permute_lanes:
                r = as_i4(permute_lanes(fa, ic));
                break;
            case probe_rint_nonneg_to_i4:
                r = rint_nonneg_to_i4(fa);
                break;
            case probe_vfloor:
                r = as_i4(vfloor(fa));
                break;
            case probe_vrint:
                r = as_i4(vrint(fa));
                break;
            case probe_lane_i:
                r = _mm_setr_epi32(lane<0>(ia), lane<1>(ia), lane<2>(ia), lane<3>(ia));
                break;
            case probe_lane_f: {
                const float v[4] = {lane<0>(fa), lane<1>(fa), lane<2>(fa), lane<3>(fa)};
                std::memcpy(out + k, v, 16);
                continue;
            }
        }
        _mm_storeu_si128(reinterpret_cast<i4*>(out + k), r);
    }
}
