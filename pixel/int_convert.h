// The two conversions of the integer-result reads, applied to all four lanes
// of a float colour at once. SSE2 operations only, on every level, so that
// every level converts alike.
#pragma once

#include "simd/vec.h"

namespace tavn::TAVN_NS {

// Lanes where the ordered comparison 2^31 <= v holds (false for NaN).
TAVN_INLINE i4 at_least_2p31(f4 v) { return as_i4(le(as_f4(i4_splat(0x4F000000)), v)); }

// Signed: rounds in the thread's mode and saturates; NaN gives INT32_MIN.
// The conversion already yields INT32_MIN for every lane out of range; the
// XOR turns it into INT32_MAX where v is large and positive.
TAVN_INLINE i4 int_convert(f4 v) { return bxor(vcvt_current_mode(v), at_least_2p31(v)); }

// Unsigned: truncates, wraps negative values modulo 2^32. From 2^31 on the
// value is rebuilt from its fraction bits: exact below 2^32, no saturation
// above. Independent of the rounding mode.
TAVN_INLINE i4 uint_convert(f4 v) {
    i4 m = at_least_2p31(v);
    i4 high = bor(ishl<8>(as_i4(v)), sign_mask());
    return bor(band(m, high), bandnot(m, vtrunc(v)));
}

}  // namespace tavn::TAVN_NS
