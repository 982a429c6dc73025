// Declarations of every function of a level, generated from the family
// list with the public function types. Family sources include it so that
// their definitions are checked against the types the tables store, and a
// family whose source is missing fails the link of the tables.
#pragma once

#include "dispatch/families.h"
#include "simd/abi.h"

#define TAVN_ENTRY_BODY(name) TAVN_CAT(name, _body)

#define TAVN_DECL_sampler(b, n, f, a, family, layout, field) \
    extern "C" TAVN_HIDDEN tavn::fn::field TAVN_SAMPLER_FN(family, n, f, a, layout);
#define TAVN_DECL_mode(b, a, family, layout, field) \
    extern "C" TAVN_HIDDEN tavn::fn::field TAVN_MODE_FN(family, a, layout);
#define TAVN_DECL_plain(b, unused, family, layout, field) \
    extern "C" TAVN_HIDDEN tavn::fn::field TAVN_FN(__##family##layout);
#define TAVN_DECLARE_FAMILY(family, layout, field, naming, modes) modes(TAVN_DECL_##naming, family, layout, field)
TAVN_FAMILIES(TAVN_DECLARE_FAMILY)
#undef TAVN_DECLARE_FAMILY

namespace tavn::TAVN_NS {
// The exported four-wide 2D read of a sampler and layout, for the reads
// built on it (eight-wide and span reads), which call it as it is.
template <int Bits, bool Transposed>
inline constexpr tavn_read4_fn exported_read4 = nullptr;
#define TAVN_EXPORTED_READ4(b, n, f, a, ...)                                                            \
    template <>                                                                                         \
    inline constexpr tavn_read4_fn exported_read4<b, false> = &TAVN_SAMPLER_FN(read4_2d_ff, n, f, a, ); \
    template <>                                                                                         \
    inline constexpr tavn_read4_fn exported_read4<b, true> = &TAVN_SAMPLER_FN(read4_2d_ff, n, f, a, _transposed);
TAVN_FLOAT_SAMPLERS(TAVN_EXPORTED_READ4, )
#undef TAVN_EXPORTED_READ4
}  // namespace tavn::TAVN_NS
