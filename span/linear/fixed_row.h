// The direct groups of a fixed-row span: one pair of tap rows, each lane
// with its own x taps and weight (taps_of its x) and the span's y weight.
#pragma once

#include "span/linear/taps.h"

namespace tavn::TAVN_NS::span::linear {

// What the lanes of a group have in common: every right tap the next
// column (pairs), every weight 0 (centred), or nothing (mixed: the right
// tap is the next column only where the weight is not 0).
enum class lane_taps_kind { pairs, centred, mixed };

// The R plane of a group over the rows top and top + pitch (that one
// blended in by wy when two); every tap lies in the row.
template <lane_taps_kind K>
TAVN_INLINE f4 fixed_row_value(uintptr_t top, uintptr_t pitch, bool two, const axis_taps& x, f4 wy) {
    const lane_cols c0 = cols_of(x.i0);
    if constexpr (K == lane_taps_kind::pairs) {
        const auto row = [&](uintptr_t r) TAVN_LAMBDA_INLINE { return row_value<true>(column_taps<true>(r, c0), x.w); };
        return rows_value(row, top, top + pitch, two, wy);
    } else if constexpr (K == lane_taps_kind::centred) {
        const auto row = [&](uintptr_t r) TAVN_LAMBDA_INLINE { return column_taps<false>(r, c0).l; };
        return rows_value(row, top, top + pitch, two, wy);
    } else {
        const lane_cols c1 = cols_of(isub(x.i0, x.next));
        const auto row = [&](uintptr_t r) TAVN_LAMBDA_INLINE {
            return lerp(column_taps<false>(r, c0).l, column_taps<false>(r, c1).l, x.w);
        };
        return rows_value(row, top, top + pitch, two, wy);
    }
}

}  // namespace tavn::TAVN_NS::span::linear
