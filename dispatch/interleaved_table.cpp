// The interleaved table of a level and its own eight illegal-mode functions
// (the transposed table has its own thirteen: no trap is shared between the
// two tables).
#include "dispatch/slot_rules.h"

extern "C" {
TAVN_COMMON_REASONS(TAVN_DEFINE_TRAP)
}

namespace tavn::TAVN_NS {
namespace {

// The interleaved table holds float fields only: the integer reasons never
// apply, and asking for one stops the build.
constexpr slot trap(reason r) {
    switch (r) {
        TAVN_COMMON_REASONS(TAVN_TRAP_CASE)
        default:
            layout_error("an integer reason in the interleaved table");
    }
    return slot();
}

static constexpr field interleaved_fields[] = {
    TAVN_FLOAT_FIELD(TAVN_I_READ4_2D_FF, read4_2d_ff, ),
    TAVN_FLOAT_FIELD(TAVN_I_READ4_3D_FF, read4_3d_ff, ),
    single(TAVN_I_WRITE4_2D_FI, &TAVN_FN(__write4_2d_fi_clamp_none)),
    TAVN_FLOAT_FIELD(TAVN_I_READ_ARRAY_2D_FF, read_array_2d_ff, ),
    single(TAVN_I_WRITE_ARRAY_2D_FI, &TAVN_FN(__write_array_2d_fi_clamp_none)),
    TAVN_FLOAT_FIELD(TAVN_I_READ8_2D_FF, read8_2d_ff, ),
    single(TAVN_I_WRITE8_2D_FI, &TAVN_FN(__write8_2d_fi_clamp_none)),
};

}  // namespace
}  // namespace tavn::TAVN_NS

extern "C" TAVN_EXPORT constinit const tavn::TAVN_NS::table<TAVN_INTERLEAVED_SLOTS> TAVN_CAT(
    __FunctionTable_, TAVN_SUFFIX) = tavn::TAVN_NS::build<TAVN_INTERLEAVED_SLOTS>(tavn::TAVN_NS::interleaved_fields);
