// Illegal sampler modes: a trap reached through a slot stops the program
// with SIGABRT, names its reason on stderr, never returns, and touches none
// of its arguments (they point at an inaccessible page).
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

#include "check.h"

using tavn_host::level;

namespace {

// A slot of each reason: (first slot of a field that uses it) + sampler bits.
struct reason_slot {
    const char* reason;
    int interleaved;  // -1: not used by the interleaved tables
    int transposed;
};

const reason_slot reasons[] = {
    {"clamp_repeat_must_use_normalized_coords", TAVN_I_READ4_2D_FF + 3, TAVN_T_READ_2D_FF + 19},
    {"clamp_mirrored_repeat_must_use_normalized_coords", TAVN_I_READ8_2D_FF + 4, TAVN_T_READ_3D_IF + 20},
    {"unknown_address_mode", TAVN_I_READ8_2D_FF + 13, TAVN_T_READ_2D_FI + 5},
    {"anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0", TAVN_I_READ4_3D_FF + 32, TAVN_T_READ8_2D_FF + 40},
    {"unknown_filter_mode", TAVN_I_READ_ARRAY_2D_FF + 48, TAVN_T_READ_3D_FF + 53},
    {"linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0", TAVN_I_READ4_2D_FF + 64 + 26, TAVN_T_READ_1D_FF + 64},
    {"anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0", TAVN_I_READ8_2D_FF + 128, TAVN_T_READ_2D_UF + 129},
    {"unknown_mip_mode", TAVN_I_READ4_2D_FF + 255, TAVN_T_READ_2D_ARR_FF + 192},
    {"integer_coords_may_not_use_clamp_repeat", -1, TAVN_T_READ_2D_FI + 11},
    {"integer_coords_may_not_use_clamp_mirrored_repeat", -1, TAVN_T_READ_3D_UI + 4},
    {"integer_coords_may_not_use_normalized_coords", -1, TAVN_T_READ_3D_FI + 24},
    {"integer_coords_must_use_nearest_filter_mode", -1, TAVN_T_READ_2D_FI + 16},
    {"read_imagei_and_read_imageu_must_use_nearest_filter_mode", -1, TAVN_T_READ_2D_IF + 20},
};

// One inaccessible page: any read or write of an argument faults with
// SIGSEGV instead of the expected SIGABRT.
void* no_access_page() {
    static void* page =
        mmap(nullptr, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return page;
}

// Called with the arguments of a one-pixel read, or of a four-wide read
// (whose result pointer is the inaccessible page too).
void call_as_read(tavn_slot f) {
    const image_desc* d = static_cast<const image_desc*>(no_access_page());
    const float nan_ = std::nanf("");
    tavn_host::as<tavn_read_ff_fn>(f)(d, tavn_float4{nan_, nan_, nan_, nan_});
}
void call_as_read4(tavn_slot f) {
    using fn = void (*)(void* result, const image_desc*, tavn_float4, tavn_float4);
    tavn_host::as<fn>(f)(no_access_page(), static_cast<const image_desc*>(no_access_page()), tavn_float4{},
                         tavn_float4{});
}

class Traps : public ::testing::TestWithParam<level> {};

TEST_P(Traps, StopWithTheirReason) {
    const level l = GetParam();
    ASSERT_NE(no_access_page(), MAP_FAILED);
    for (const reason_slot& r : reasons) {
        const std::string line = std::string("illegal sampler mode: ") + r.reason + "\n";
        const tavn_slot t = check::transposed(l)[r.transposed];
        ASSERT_NE(t, nullptr) << r.reason;
        EXPECT_EXIT(call_as_read(t), ::testing::KilledBySignal(SIGABRT), line)
            << tavn_host::level_name(l) << " transposed slot " << r.transposed;
        if (r.interleaved < 0) continue;
        const tavn_slot i = check::interleaved(l)[r.interleaved];
        ASSERT_NE(i, nullptr) << r.reason;
        EXPECT_EXIT(call_as_read4(i), ::testing::KilledBySignal(SIGABRT), line)
            << tavn_host::level_name(l) << " interleaved slot " << r.interleaved;
    }
}

// Traps use no level-specific instruction, so every level runs here.
INSTANTIATE_TEST_SUITE_P(EveryLevel, Traps, ::testing::ValuesIn(tavn_host::all_levels),
                         [](const ::testing::TestParamInfo<level>& p) { return tavn_host::level_name(p.param); });

}  // namespace
