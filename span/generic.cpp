// The generic span loop: one four-wide read of the same sampler, layout and
// level per group, its result stored as it comes back.
#include "span/frame.h"

namespace tavn::TAVN_NS::span {

namespace {

template <int Bits, bool Transposed>
TAVN_INLINE int32_t generic_span(const image_desc* d, int32_t start, uintptr_t count, output<Transposed> out,
                                 tavn_float4 origin, tavn_float4 step) {
    const uintptr_t groups = group_count(count);
    if (groups == 0) return 0;
    const f4 o = to_f4(origin), s = to_f4(step);
    const f4 ox = broadcast<0>(o), oy = broadcast<1>(o), dx = broadcast<0>(s), dy = broadcast<1>(s);
    f4 t = first_sample_index(d, start);
    for (uintptr_t g = 0; g < groups; ++g) {
        const f4 x = position(ox, dx, t), y = position(oy, dy, t);
        out.store(g, read4<Bits, Transposed>(d, x, y));
        t = next_sample_index(d, t);
    }
    return 0;
}

}  // namespace

}  // namespace tavn::TAVN_NS::span

using tavn::TAVN_NS::span::generic_span;

#define TAVN_GENERIC_SPAN(b, n, f, a, unused) TAVN_DEFINE_SPAN(b, n, f, a, generic_span)
TAVN_GENERIC_SPAN_SAMPLERS(TAVN_GENERIC_SPAN, )
