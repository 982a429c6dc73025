// The transposed table of a level and its thirteen illegal-mode functions.
//
// Each table is built at compile time by one function that walks the field
// layout and applies the slot rules to every slot of every sampler field.
// Every function is declared strong: a family whose source is missing
// fails the link.
#include "dispatch/slot_rules.h"

extern "C" {
// Each reason becomes a file-local function, defined ahead of trap because the cases there take
// its address. Function, enumerator and case all expand from TAVN_REASONS, so a reason added to
// that list gets all three.
TAVN_REASONS(TAVN_DEFINE_TRAP)
}

namespace tavn::TAVN_NS {
namespace {

// slot_content calls this through a declaration alone, so the body has to stand before the table
// below is built: constant evaluation cannot call a function that is not yet defined.
constexpr slot trap(reason r) {
    switch (r) { TAVN_REASONS(TAVN_TRAP_CASE) }
    return slot();
}

// Order matters: build requires each field to start where the one before ended, 256 slots on for a
// sampler field and 1 for a single. The ten sampler fields at the top fill slots 0 to 2559, so the
// three writes take 2560 to 2562. A true flag makes sampler bits 20 (linear, unnormalized,
// mirrored repeat) stop with the mirrored-repeat reason instead of the nearest-filter one.
static constexpr field transposed_fields[] = {
    TAVN_ONE_D_FIELD(TAVN_T_READ_1D_FF, read_2d_ff, read_1d_ff),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_FI, read_2d_fi),
    TAVN_FLOAT_FIELD(TAVN_T_READ_2D_FF, read_2d_ff, _transposed),
    TAVN_FLOAT_FIELD(TAVN_T_READ4_2D_FF, read4_2d_ff, _transposed),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_3D_FI, read_3d_fi),
    TAVN_FLOAT_FIELD(TAVN_T_READ_3D_FF, read_3d_ff, _transposed),
    TAVN_FLOAT_FIELD(TAVN_T_READ4_3D_FF, read4_3d_ff, _transposed),
    TAVN_ONE_D_FIELD(TAVN_T_READ_1D_ARR_FF, read_2d_arr_ff, read_1d_arr_ff),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_ARR_FI, read_2d_arr_fi),
    TAVN_FLOAT_FIELD(TAVN_T_READ_2D_ARR_FF, read_2d_arr_ff, _transposed),
    single(TAVN_T_WRITE_2D_FI, &TAVN_FN(__write_2d_fi_clamp_none_transposed)),
    single(TAVN_T_WRITE4_2D_FI, &TAVN_FN(__write4_2d_fi_clamp_none_transposed)),
    single(TAVN_T_WRITE_3D_FI, &TAVN_FN(__write_3d_fi_clamp_none_transposed)),
    TAVN_FLOAT_FIELD(TAVN_T_READ_ARRAY_2D_FF, read_array_2d_ff, _transposed),
    single(TAVN_T_WRITE_ARRAY_2D_FI, &TAVN_FN(__write_array_2d_fi_clamp_none_transposed)),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_II, read_2d_ii),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_2D_IF, read_2d_if, false),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_3D_II, read_3d_ii),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_3D_IF, read_3d_if, true),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_ARR_II, read_2d_arr_ii),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_2D_ARR_IF, read_2d_arr_if, true),
    single(TAVN_T_WRITE_2D_II, &TAVN_FN(__write_2d_ii_clamp_none_transposed)),
    single(TAVN_T_WRITE_3D_II, &TAVN_FN(__write_3d_ii_clamp_none_transposed)),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_UI, read_2d_ui),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_2D_UF, read_2d_uf, false),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_3D_UI, read_3d_ui),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_3D_UF, read_3d_uf, false),
    TAVN_INT_COORD_FIELD(TAVN_T_READ_2D_ARR_UI, read_2d_arr_ui),
    TAVN_INT_RESULT_FIELD(TAVN_T_READ_2D_ARR_UF, read_2d_arr_uf, false),
    single(TAVN_T_WRITE_2D_UI, &TAVN_FN(__write_2d_ui_clamp_none_transposed)),
    single(TAVN_T_WRITE_3D_UI, &TAVN_FN(__write_3d_ui_clamp_none_transposed)),
    single(TAVN_T_CONVERT_PIXEL, &TAVN_FN(__convert_pixel_transposed)),
    TAVN_FLOAT_FIELD(TAVN_T_READ8_2D_FF, read8_2d_ff, _transposed),
    single(TAVN_T_WRITE8_2D_FI, &TAVN_FN(__write8_2d_fi_clamp_none_transposed)),
    single(TAVN_T_WRITE8_ARRAY_2D_FI, &TAVN_FN(__write8_array_2d_fi_clamp_none_transposed)),
};

}  // namespace
}  // namespace tavn::TAVN_NS

// constinit forces build to run in the compiler, where reaching layout_error is an error. A size
// other than 6155 (24 sampler fields of 256 slots and 11 singles) therefore does not compile.
extern "C" TAVN_EXPORT constinit const tavn::TAVN_NS::table<TAVN_TRANSPOSED_SLOTS> TAVN_CAT(__FunctionTableTransposed_,
                                                                                            TAVN_SUFFIX) =
    tavn::TAVN_NS::build<TAVN_TRANSPOSED_SLOTS>(tavn::TAVN_NS::transposed_fields);
