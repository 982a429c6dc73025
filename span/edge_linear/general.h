// gather_span: the four-wide read's per-lane arithmetic, inline, for every
// group: positions clamped to the image, sixteen taps and three blends per
// lane, with no shortcut.
#pragma once

#include "span/edge_linear/common.h"

namespace tavn::TAVN_NS::span::linear::edge {

template <bool T>
void gather_span(const span_args<T>& s) {
    const image_desc* d = s.d;
    const f4 size = desc_size(d);
    const i4 max_index = desc_max_index(d);
    const f4 sx = broadcast<0>(size), sy = broadcast<1>(size);
    const i4 mx = ibroadcast<0>(max_index), my = ibroadcast<1>(max_index);
    const f4 ox = broadcast<0>(s.origin), oy = broadcast<1>(s.origin);
    const f4 dx = broadcast<0>(s.step), dy = broadcast<1>(s.step);
    const f4 ones = ones_of(d);
    f4 t = first_sample_index(d, s.start);
    for (uintptr_t g = 0; g < s.groups; ++g) {
        const taps tx = linear_taps<clamp_edge, false>(position(ox, dx, t), sx, mx);
        const taps ty = linear_taps<clamp_edge, false>(position(oy, dy, t), sy, my);
        const lane_rows r0 = rows_of(d, ty.i0), r1 = rows_of(d, ty.i1);
        const lane_cols c0 = cols_of(tx.i0), c1 = cols_of(tx.i1);
        const f4 p00 = gather_plane(r0, c0), p10 = gather_plane(r0, c1);
        const f4 p01 = gather_plane(r1, c0), p11 = gather_plane(r1, c1);
        const f4 top = lerp(p00, p10, tx.w), bottom = lerp(p01, p11, tx.w);
        s.out.store_opaque(g, lerp(top, bottom, ty.w), ones);
        t = next_sample_index(d, t);
    }
}

}  // namespace tavn::TAVN_NS::span::linear::edge
