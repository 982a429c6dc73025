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
