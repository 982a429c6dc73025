/*
 * Rounds integers to float32 by integer arithmetic and works out which pixels of a span write are
 * stored alone, from which the readable source size follows.
 */
#include "ref_write.h"

#include <cmath>

namespace ref {

float int_to_float(int64_t v, rounding mode) {
    const bool negative = v < 0;
    // Negating in unsigned also works for INT64_MIN.
    uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    int shift = 0;
    while ((m >> shift) >= (uint64_t{1} << 24)) ++shift;
    uint64_t q = m >> shift;
    const uint64_t rest = m - (q << shift);
    if (rest != 0) {
        // A nonzero rest implies shift >= 1. For 16777219, q = 8388609 and rest equals half, so
        // the odd q rounds up to give 16777220.
        const uint64_t half = uint64_t{1} << (shift - 1);
        bool up = false;  // away from zero
        switch (mode) {
            case rounding::nearest_even:
                up = rest > half || (rest == half && (q & 1));
                break;
            case rounding::toward_zero:
                up = false;
                break;
            case rounding::upward:
                up = !negative;
                break;
            case rounding::downward:
                up = negative;
                break;
        }
        q += up ? 1 : 0;
    }
    const float magnitude = std::ldexp(static_cast<float>(q), shift);  // q <= 2^24: exact
    return negative ? -magnitude : magnitude;
}

span_plan plan_span(uintptr_t d, uint64_t count) {
    span_plan p;
    p.single.assign(count, true);
    uint64_t k = 0;
    // With d % 16 = 8 and 7 pixels, two go alone, four form a group and one is left over.
    if (d % 16 != 0) {
        while (k < count) {
            ++k;
            if ((d + 4 * k) % 16 == 0) break;
        }
    }
    for (; count - k >= 4; k += 4)
        for (int j = 0; j < 4; ++j) p.single[k + j] = false;
    return p;
}

uint64_t span_source_bytes(uintptr_t d, uint64_t count, bool transposed) {
    if (count == 0) return 0;
    if (transposed) return 4 * count;
    return plan_span(d, count).single[count - 1] ? 16 * (count - 1) + 4 : 16 * count;
}

}  // namespace ref
