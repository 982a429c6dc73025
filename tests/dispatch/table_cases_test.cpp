// The six tables seen from outside: slots mapped back to their symbols
// and compared with hand-written cases (slot -> exact function or reason),
// every function slot's name read back to the slot it must stand in, the
// illegal-mode functions, the exports, and the descriptor layout.
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "samplers.h"
#include "symbols.h"

using tavn_host::level;

namespace {

// ---- the library as built ----

struct loaded {
    // Kept only so that tests can walk all the symbols; lookups by address go through the multimap
    // below.
    std::vector<symbols::symbol> syms;
    // Keyed by file address, and a multimap because one address can carry several names, for
    // example when identical functions are merged into one. Tests therefore ask whether a wanted
    // name is among those at an address, never which name it has.
    std::multimap<uint64_t, std::string> names;
    // The difference between addresses in the running process and addresses in the library file.
    // SymbolTableIsPresent asserts that it is not zero.
    uintptr_t base = 0;
    // The symbols come from the library's file on disk, the base from an address in the loaded
    // copy. The first level's interleaved table serves as that address because it certainly lies
    // inside the library.
    loaded() {
        const tavn_host::library& lib = tavn_host::default_library();
        syms = symbols::read(lib.path());
        names = symbols::by_address(syms);
        base = symbols::load_base(reinterpret_cast<const void*>(lib.interleaved(tavn_host::all_levels[0])));
    }
    // Turns a running address into a file address before the lookup, since the map is keyed by
    // what the file's symbol table says. Only a symbol that starts exactly at the address is
    // found; with none, the set is empty and callers see a slot without a name.
    std::set<std::string> names_at(const void* p) const {
        std::set<std::string> out;
        auto range = names.equal_range(symbols::file_address(p, base));
        for (auto it = range.first; it != range.second; ++it) out.insert(it->second);
        return out;
    }
};

// Built on the first call and shared by the tests after that, so the symbol table is read once per
// process.
const loaded& lib() {
    static const loaded l;
    return l;
}

const tavn_slot* table_of(level l, bool transposed) {
    return transposed ? tavn_host::default_library().transposed(l) : tavn_host::default_library().interleaved(l);
}

int slots_of(bool transposed) { return transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS; }

// For failure messages only. Names come out in the set's sorted order, and an empty set becomes a
// visible placeholder instead of a blank.
std::string join(const std::set<std::string>& s) {
    std::string out;
    for (const std::string& n : s) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(no symbol)" : out;
}

// The whole name of a trap is this prefix plus its reason. It carries no level suffix, which is
// how the code below tells traps from the library's level functions.
const std::string trap_prefix = "__illegal_sampler_mode__";

// compare clips its count to the end of the string, so a string shorter than the prefix is simply
// unequal and needs no size check.
bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool ends_with(const std::string& s, const std::string& p) {
    // The size check must come first: for a shorter string the subtraction would wrap round and
    // compare would throw out_of_range.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The reason of the illegal-mode function at a slot, or "".
std::string reason_at(const void* p) {
    // With several trap names at one address, the alphabetically first wins. Two traps merged into
    // one would thus lose a reason, and the count of reasons in IllegalModeFunctions would come
    // out short.
    for (const std::string& n : lib().names_at(p))
        if (starts_with(n, trap_prefix)) return n.substr(trap_prefix.size());
    return "";
}

// The ground the name-based tests stand on. In a library stripped of its symbols names_at finds
// nothing, so their failures would speak of wrong slots; this one names the real cause.
TEST(Tables, SymbolTableIsPresent) {
    ASSERT_GT(lib().syms.size(), 100u) << "nm found no symbols in " << tavn_host::default_library().path();
    ASSERT_NE(lib().base, 0u);
}

// The one test that reports null slots. The others skip them, or treat them as holding no trap,
// and rely on this one to fail.
TEST(Tables, NoSlotIsNull) {
    for (level l : tavn_host::all_levels)
        for (bool transposed : {false, true}) {
            const tavn_slot* t = table_of(l, transposed);
            for (int s = 0; s < slots_of(transposed); ++s)
                EXPECT_NE(t[s], nullptr) << tavn_host::table_name(l, transposed) << "[" << s << "]";
        }
}

// ---- hand-written cases: slot -> function or reason ----

// The reasons, as the trap functions are named after them.
const char* const mip_linear = "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
const char* const mip_aniso = "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
const char* const mip_unknown = "unknown_mip_mode";
const char* const filter_aniso = "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0";
const char* const filter_unknown = "unknown_filter_mode";
const char* const address_unknown = "unknown_address_mode";
// The two clamp rules for unnormalized coordinates apply to addressing 3 and 4 when bit 8 is
// clear: 256 + 20 is 16 + 4, so linear, unnormalized and mirrored repeat, and gets the mirrored
// reason. With bit 8 set, as in 256 + 12, the same addressing is served.
const char* const repeat_unnorm = "clamp_repeat_must_use_normalized_coords";
const char* const mirrored_unnorm = "clamp_mirrored_repeat_must_use_normalized_coords";
const char* const int_repeat = "integer_coords_may_not_use_clamp_repeat";
const char* const int_mirrored = "integer_coords_may_not_use_clamp_mirrored_repeat";
const char* const int_normalized = "integer_coords_may_not_use_normalized_coords";
const char* const int_linear = "integer_coords_must_use_nearest_filter_mode";
// Belongs to the fields that take float coordinates but return integers. The fields with integer
// coordinates reject the linear bit with int_linear instead, so 2820 + 17 and 3076 + 27 have
// different reasons.
const char* const result_linear = "read_imagei_and_read_imageu_must_use_nearest_filter_mode";

// One-letter values for the transposed flag, to keep the rows of the case table short.
constexpr bool I = false, T = true;

// One expected slot. Just one of function and reason is set; the other is null, and SpotCases
// picks its expectation by that. Slots are written as field start plus sampler bits: 256 + 12 is
// the field at 256 with 8 (normalized) + 4 (mirrored repeat), and no 16, so nearest.
struct spot {
    bool transposed;
    int slot;
    const char* function;  // full name but the level suffix (_tavn_SSE3 ...), or
    const char* reason;    // the reason of the illegal-mode function
};

// Every field of both layouts at least once, every rule and each of its
// branches, and the precedences between them: mip before filter before
// addressing; for integer coordinates the repeat modes before normalized
// coordinates before linear filtering; the two integer-result exceptions
// at bits 20.
// clang-format off
const spot spots[] = {
    // interleaved
    {I, 0, "__read4_2d_ff_unnormalized_nearest_clamp_none", nullptr},
    {I, 17, "__read4_2d_ff_unnormalized_linear_clamp", nullptr},
    {I, 27, "__read4_2d_ff_normalized_linear_clamp_repeat", nullptr},
    {I, 3, nullptr, repeat_unnorm},
    {I, 64 + 26, nullptr, mip_linear},
    {I, 128 + 9, nullptr, mip_aniso},
    {I, 32 + 8, nullptr, filter_aniso},
    {I, 256 + 17, "__read4_3d_ff_unnormalized_linear_clamp", nullptr},
    {I, 256 + 12, "__read4_3d_ff_normalized_nearest_clamp_mirrored_repeat", nullptr},
    {I, 256 + 20, nullptr, mirrored_unnorm},
    {I, 512, "__write4_2d_fi_clamp_none", nullptr},
    {I, 513, "__read_array_2d_ff_unnormalized_nearest_clamp_none", nullptr},
    {I, 530, "__read_array_2d_ff_unnormalized_linear_clamp", nullptr},
    {I, 531, "__read_array_2d_ff_unnormalized_linear_clamp_edge", nullptr},
    {I, 513 + 9, "__read_array_2d_ff_normalized_nearest_clamp", nullptr},
    {I, 513 + 5, nullptr, address_unknown},
    {I, 769, "__write_array_2d_fi_clamp_none", nullptr},
    {I, 770 + 12, "__read8_2d_ff_normalized_nearest_clamp_mirrored_repeat", nullptr},
    {I, 770 + 25, "__read8_2d_ff_normalized_linear_clamp", nullptr},
    {I, 770 + 48 + 5, nullptr, filter_unknown},
    {I, 770 + 255, nullptr, mip_unknown},
    {I, 1026, "__write8_2d_fi_clamp_none", nullptr},
    // transposed, field 0: 2D reads, the 1D reads at 17 and 25
    {T, 0, "__read_2d_ff_unnormalized_nearest_clamp_none_transposed", nullptr},
    {T, 16, "__read_2d_ff_unnormalized_linear_clamp_none_transposed", nullptr},
    {T, 17, "__read_1d_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 25, "__read_1d_ff_normalized_linear_clamp_transposed", nullptr},
    {T, 18, "__read_2d_ff_unnormalized_linear_clamp_edge_transposed", nullptr},
    {T, 19, nullptr, repeat_unnorm},
    {T, 48 + 5, nullptr, filter_unknown},
    {T, 255, nullptr, mip_unknown},
    // integer coordinates of 2D images
    {T, 256, "__read_2d_fi_clamp_none_transposed", nullptr},
    {T, 256 + 2, "__read_2d_fi_clamp_edge_transposed", nullptr},
    {T, 256 + 3, nullptr, int_repeat},
    {T, 256 + 4, nullptr, int_mirrored},
    {T, 256 + 7, nullptr, address_unknown},
    {T, 256 + 11, nullptr, int_repeat},
    {T, 256 + 12, nullptr, int_mirrored},
    {T, 256 + 16, nullptr, int_linear},
    {T, 256 + 24, nullptr, int_normalized},
    {T, 256 + 32, nullptr, filter_aniso},
    // float coordinates: 2D, 3D, four-wide, arrays
    {T, 512 + 17, "__read_2d_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 512 + 25, "__read_2d_ff_normalized_linear_clamp_transposed", nullptr},
    {T, 512 + 11, "__read_2d_ff_normalized_nearest_clamp_repeat_transposed", nullptr},
    {T, 512 + 64 + 26, nullptr, mip_linear},
    {T, 768 + 1, "__read4_2d_ff_unnormalized_nearest_clamp_transposed", nullptr},
    {T, 768 + 26, "__read4_2d_ff_normalized_linear_clamp_edge_transposed", nullptr},
    {T, 768 + 4, nullptr, mirrored_unnorm},
    {T, 1024 + 1, "__read_3d_fi_clamp_transposed", nullptr},
    {T, 1024 + 2, "__read_3d_fi_clamp_edge_transposed", nullptr},
    {T, 1024 + 3, nullptr, int_repeat},
    {T, 1280 + 12, "__read_3d_ff_normalized_nearest_clamp_mirrored_repeat_transposed", nullptr},
    {T, 1280 + 17, "__read_3d_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 1280 + 24, "__read_3d_ff_normalized_linear_clamp_none_transposed", nullptr},
    {T, 1280 + 20, nullptr, mirrored_unnorm},
    {T, 1536 + 9, "__read4_3d_ff_normalized_nearest_clamp_transposed", nullptr},
    {T, 1536 + 25, "__read4_3d_ff_normalized_linear_clamp_transposed", nullptr},
    {T, 1536 + 128 + 2, nullptr, mip_aniso},
    {T, 1792 + 1, "__read_2d_arr_ff_unnormalized_nearest_clamp_transposed", nullptr},
    {T, 1792 + 17, "__read_1d_arr_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 1792 + 25, "__read_1d_arr_ff_normalized_linear_clamp_transposed", nullptr},
    {T, 1792 + 24, "__read_2d_arr_ff_normalized_linear_clamp_none_transposed", nullptr},
    {T, 1792 + 3, nullptr, repeat_unnorm},
    {T, 2048 + 1, "__read_2d_arr_fi_clamp_transposed", nullptr},
    {T, 2048 + 8, nullptr, int_normalized},
    {T, 2048 + 20, nullptr, int_mirrored},
    {T, 2304 + 17, "__read_2d_arr_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 2304 + 25, "__read_2d_arr_ff_normalized_linear_clamp_transposed", nullptr},
    {T, 2304 + 28, "__read_2d_arr_ff_normalized_linear_clamp_mirrored_repeat_transposed", nullptr},
    {T, 2304 + 13, nullptr, address_unknown},
    {T, 2560, "__write_2d_fi_clamp_none_transposed", nullptr},
    {T, 2561, "__write4_2d_fi_clamp_none_transposed", nullptr},
    {T, 2562, "__write_3d_fi_clamp_none_transposed", nullptr},
    {T, 2563 + 9, "__read_array_2d_ff_normalized_nearest_clamp_transposed", nullptr},
    {T, 2580, "__read_array_2d_ff_unnormalized_linear_clamp_transposed", nullptr},
    {T, 2581, "__read_array_2d_ff_unnormalized_linear_clamp_edge_transposed", nullptr},
    {T, 2563 + 3, nullptr, repeat_unnorm},
    {T, 2819, "__write_array_2d_fi_clamp_none_transposed", nullptr},
    // integer results
    {T, 2820 + 2, "__read_2d_ii_clamp_edge_transposed", nullptr},
    {T, 2820 + 17, nullptr, int_linear},
    {T, 3076 + 10, "__read_2d_if_normalized_nearest_clamp_edge_transposed", nullptr},
    {T, 3076 + 3, nullptr, repeat_unnorm},
    {T, 3076 + 20, nullptr, result_linear},
    {T, 3076 + 27, nullptr, result_linear},
    {T, 3332, "__read_3d_ii_clamp_none_transposed", nullptr},
    {T, 3332 + 9, nullptr, int_normalized},
    {T, 3588 + 12, "__read_3d_if_normalized_nearest_clamp_mirrored_repeat_transposed", nullptr},
    {T, 3588 + 4, nullptr, mirrored_unnorm},
    {T, 3588 + 19, nullptr, result_linear},
    {T, 3588 + 20, nullptr, mirrored_unnorm},
    {T, 3588 + 21, nullptr, address_unknown},
    {T, 3844 + 1, "__read_2d_arr_ii_clamp_transposed", nullptr},
    {T, 3844 + 18, nullptr, int_linear},
    {T, 4100 + 11, "__read_2d_arr_if_normalized_nearest_clamp_repeat_transposed", nullptr},
    {T, 4100 + 16, nullptr, result_linear},
    {T, 4100 + 20, nullptr, mirrored_unnorm},
    {T, 4356, "__write_2d_ii_clamp_none_transposed", nullptr},
    {T, 4357, "__write_3d_ii_clamp_none_transposed", nullptr},
    {T, 4358, "__read_2d_ui_clamp_none_transposed", nullptr},
    {T, 4358 + 10, nullptr, int_normalized},
    {T, 4614 + 1, "__read_2d_uf_unnormalized_nearest_clamp_transposed", nullptr},
    {T, 4614 + 20, nullptr, result_linear},
    {T, 4870 + 2, "__read_3d_ui_clamp_edge_transposed", nullptr},
    {T, 4870 + 20, nullptr, int_mirrored},
    {T, 5137, "__read_3d_uf_normalized_nearest_clamp_repeat_transposed", nullptr},
    {T, 5126 + 20, nullptr, result_linear},
    {T, 5126 + 64, nullptr, mip_linear},
    {T, 5382 + 1, "__read_2d_arr_ui_clamp_transposed", nullptr},
    {T, 5382 + 27, nullptr, int_repeat},
    {T, 5638 + 10, "__read_2d_arr_uf_normalized_nearest_clamp_edge_transposed", nullptr},
    {T, 5638 + 20, nullptr, result_linear},
    {T, 5638 + 4, nullptr, mirrored_unnorm},
    {T, 5894, "__write_2d_ui_clamp_none_transposed", nullptr},
    {T, 5895, "__write_3d_ui_clamp_none_transposed", nullptr},
    {T, 5896, "__convert_pixel_transposed", nullptr},
    {T, 5897 + 2, "__read8_2d_ff_unnormalized_nearest_clamp_edge_transposed", nullptr},
    {T, 5897 + 28, "__read8_2d_ff_normalized_linear_clamp_mirrored_repeat_transposed", nullptr},
    {T, 5897 + 3, nullptr, repeat_unnorm},
    {T, 5897 + 191, nullptr, mip_aniso},
    {T, 6153, "__write8_2d_fi_clamp_none_transposed", nullptr},
    {T, 6154, "__write8_array_2d_fi_clamp_none_transposed", nullptr},
};
// clang-format on

TEST(Tables, SpotCases) {
    for (level l : tavn_host::all_levels) {
        for (const spot& c : spots) {
            const std::string where = tavn_host::table_name(l, c.transposed) + "[" + std::to_string(c.slot) + "]";
            // An assertion and not an expectation, because the next line indexes the table: a slot
            // past the end must stop the test before it is read.
            ASSERT_LT(c.slot, slots_of(c.transposed)) << where;
            const void* p = reinterpret_cast<const void*>(table_of(l, c.transposed)[c.slot]);
            if (!p) continue;  // NoSlotIsNull reports it
            // Only functions get the level suffix, so a function from another level's table fails
            // here. A trap's name is the same for each level; that the traps are separate
            // functions is checked in IllegalModeFunctions.
            const std::string want =
                c.function ? std::string(c.function) + "_tavn_" + tavn_host::level_name(l) : trap_prefix + c.reason;
            // Looks for the wanted name among those at the address, so a further name for the same
            // code does no harm.
            EXPECT_TRUE(lib().names_at(p).count(want))
                << where << " holds " << join(lib().names_at(p)) << ", wants " << want;
        }
    }
}

// ---- every function slot, read back from its name ----

enum kind { float_field, int_coord_field, int_result_field, single_field };

// A run of slots that belong together: one slot for a single_field, 256 for the other kinds,
// indexed by the sampler bits. The kind decides which bits hold functions and whether their names
// carry coordinate and filter words.
struct field {
    int first;
    int header_first;  // the public header's constant
    kind k;
    // The part of the function name that is left once parse has taken off the leading underscores,
    // the sampler words, the layout and the level.
    const char* family;
    const char* family_1d = nullptr;  // 1D fields: the family at bits 17 and 25
};

// clang-format off
const field interleaved_fields[] = {
    {0, TAVN_I_READ4_2D_FF, float_field, "read4_2d_ff"},
    {256, TAVN_I_READ4_3D_FF, float_field, "read4_3d_ff"},
    {512, TAVN_I_WRITE4_2D_FI, single_field, "write4_2d_fi"},
    {513, TAVN_I_READ_ARRAY_2D_FF, float_field, "read_array_2d_ff"},
    {769, TAVN_I_WRITE_ARRAY_2D_FI, single_field, "write_array_2d_fi"},
    {770, TAVN_I_READ8_2D_FF, float_field, "read8_2d_ff"},
    {1026, TAVN_I_WRITE8_2D_FI, single_field, "write8_2d_fi"},
};
// Must stay in slot order without gaps, as check_fields adds up the widths: 2563 + 256 = 2819,
// then 2819 + 1 = 2820. The fields at 0 and 512 share a family and differ only at bits 17 and 25,
// where the first holds the 1D reads; those at 1792 and 2304 do the same for arrays.
const field transposed_fields[] = {
    {0, TAVN_T_READ_1D_FF, float_field, "read_2d_ff", "read_1d_ff"},
    {256, TAVN_T_READ_2D_FI, int_coord_field, "read_2d_fi"},
    {512, TAVN_T_READ_2D_FF, float_field, "read_2d_ff"},
    {768, TAVN_T_READ4_2D_FF, float_field, "read4_2d_ff"},
    {1024, TAVN_T_READ_3D_FI, int_coord_field, "read_3d_fi"},
    {1280, TAVN_T_READ_3D_FF, float_field, "read_3d_ff"},
    {1536, TAVN_T_READ4_3D_FF, float_field, "read4_3d_ff"},
    {1792, TAVN_T_READ_1D_ARR_FF, float_field, "read_2d_arr_ff", "read_1d_arr_ff"},
    {2048, TAVN_T_READ_2D_ARR_FI, int_coord_field, "read_2d_arr_fi"},
    {2304, TAVN_T_READ_2D_ARR_FF, float_field, "read_2d_arr_ff"},
    {2560, TAVN_T_WRITE_2D_FI, single_field, "write_2d_fi"},
    {2561, TAVN_T_WRITE4_2D_FI, single_field, "write4_2d_fi"},
    {2562, TAVN_T_WRITE_3D_FI, single_field, "write_3d_fi"},
    {2563, TAVN_T_READ_ARRAY_2D_FF, float_field, "read_array_2d_ff"},
    {2819, TAVN_T_WRITE_ARRAY_2D_FI, single_field, "write_array_2d_fi"},
    {2820, TAVN_T_READ_2D_II, int_coord_field, "read_2d_ii"},
    {3076, TAVN_T_READ_2D_IF, int_result_field, "read_2d_if"},
    {3332, TAVN_T_READ_3D_II, int_coord_field, "read_3d_ii"},
    {3588, TAVN_T_READ_3D_IF, int_result_field, "read_3d_if"},
    {3844, TAVN_T_READ_2D_ARR_II, int_coord_field, "read_2d_arr_ii"},
    {4100, TAVN_T_READ_2D_ARR_IF, int_result_field, "read_2d_arr_if"},
    {4356, TAVN_T_WRITE_2D_II, single_field, "write_2d_ii"},
    {4357, TAVN_T_WRITE_3D_II, single_field, "write_3d_ii"},
    {4358, TAVN_T_READ_2D_UI, int_coord_field, "read_2d_ui"},
    {4614, TAVN_T_READ_2D_UF, int_result_field, "read_2d_uf"},
    {4870, TAVN_T_READ_3D_UI, int_coord_field, "read_3d_ui"},
    {5126, TAVN_T_READ_3D_UF, int_result_field, "read_3d_uf"},
    {5382, TAVN_T_READ_2D_ARR_UI, int_coord_field, "read_2d_arr_ui"},
    {5638, TAVN_T_READ_2D_ARR_UF, int_result_field, "read_2d_arr_uf"},
    {5894, TAVN_T_WRITE_2D_UI, single_field, "write_2d_ui"},
    {5895, TAVN_T_WRITE_3D_UI, single_field, "write_3d_ui"},
    {5896, TAVN_T_CONVERT_PIXEL, single_field, "convert_pixel"},
    {5897, TAVN_T_READ8_2D_FF, float_field, "read8_2d_ff"},
    {6153, TAVN_T_WRITE8_2D_FI, single_field, "write8_2d_fi"},
    {6154, TAVN_T_WRITE8_ARRAY_2D_FI, single_field, "write8_array_2d_fi"},
};
// clang-format on

// The served sampler bits of each kind; every other slot of a field holds
// an illegal-mode function.
const std::vector<int>& served(kind k) {
    // The lists are function statics, so the returned reference stays valid after the call. Their
    // sizes matter as much as their contents: check_fields expects just that many functions in a
    // field.
    static const std::vector<int> floats(std::begin(samplers::all), std::end(samplers::all));
    static const std::vector<int> int_coords(std::begin(samplers::int_coords), std::end(samplers::int_coords));
    static const std::vector<int> int_results(std::begin(samplers::nearest), std::end(samplers::nearest));
    // A single_field has one slot, and its only offset is 0.
    static const std::vector<int> single = {0};
    switch (k) {
        case float_field:
            return floats;
        case int_coord_field:
            return int_coords;
        case int_result_field:
            return int_results;
        default:
            return single;
    }
}

// A function name taken apart: "__" family [_(un)normalized_(nearest|linear)]
// _addressing [_transposed] _tavn_ level.
struct parsed {
    // Stays false until the whole name has been understood, so each early return of parse yields a
    // rejected name. The other members mean nothing while it is false.
    bool ok = false;
    std::string family;
    // Needed because the bits alone are ambiguous: unnormalized_nearest_clamp_none and a bare
    // clamp_none both give 0, yet they belong to fields of different kinds.
    bool has_sampler_words = false;  // coordinate and filter words present
    int bits = 0;
    bool transposed = false;
};

// Peels the name from its end, as the family in front has no fixed form: level, layout,
// addressing, filter, coordinates, and what remains is the family. For level SSE3,
// __read_2d_ff_normalized_linear_clamp_edge_transposed_tavn_SSE3 gives transposed, bits 2 + 16 + 8
// = 26 and family read_2d_ff. The name is taken by value because it is cut down in place.
parsed parse(std::string n, const std::string& lvl) {
    parsed out;
    // Turns away traps, which have no level suffix, and functions of another level, so a slot
    // filled from the wrong level cannot fit.
    if (!starts_with(n, "__") || !ends_with(n, "_tavn_" + lvl)) return out;
    // Cuts off the 2 leading underscores, the 6 characters of _tavn_ and the level's name.
    n = n.substr(2, n.size() - 2 - 6 - lvl.size());
    if (ends_with(n, "_transposed")) {
        out.transposed = true;
        // The length of _transposed. It has to go before the addressing words are tried, since
        // those are matched at the end of the name.
        n.resize(n.size() - 11);
    }
    // The one family without an addressing word. It would be rejected further down, so it is
    // accepted here with bits 0, which is what a single_field asks for.
    if (n == "convert_pixel") {
        out.family = n;
        out.ok = true;
        return out;
    }
    // longest first: "_clamp" ends none of the others
    const std::pair<const char*, int> addressing[] = {
        {"_clamp_mirrored_repeat", 4}, {"_clamp_repeat", 3}, {"_clamp_edge", 2}, {"_clamp_none", 0}, {"_clamp", 1}};
    bool found = false;
    for (const auto& [word, a] : addressing)
        if (ends_with(n, word)) {
            out.bits = a;
            n.resize(n.size() - std::strlen(word));
            found = true;
            break;
        }
    // Apart from the pixel conversion, a name must state its addressing mode.
    if (!found) return out;
    // The filter word is optional: writes and reads with integer coordinates have none, and then
    // the rest of the name is the family. The leading underscores keep the coordinate words apart,
    // as _unnormalized does not end in _normalized.
    for (const auto& [word, f] : {std::pair<const char*, int>{"_nearest", 0}, {"_linear", 16}})
        if (ends_with(n, word)) {
            n.resize(n.size() - std::strlen(word));
            for (const auto& [cw, c] : {std::pair<const char*, int>{"_unnormalized", 0}, {"_normalized", 8}})
                if (ends_with(n, cw)) {
                    n.resize(n.size() - std::strlen(cw));
                    // Adds to the addressing value already stored: linear 16, normalized 8 and
                    // clamp 1 make 25.
                    out.bits += f + c;
                    out.has_sampler_words = true;
                    break;
                }
            // A filter word without a coordinate word before it fits no known name, so the result
            // stays not ok.
            if (!out.has_sampler_words) return out;
            break;
        }
    out.family = n;
    out.ok = true;
    return out;
}

// Whether a parsed name belongs at sampler bits `b` of field `fd`.
bool belongs(const parsed& p, const field& fd, int b) {
    // The central check: the bits spelled out in the name must equal the slot's offset in its
    // field. The lines after it make sure that the name's form and family suit the field as well.
    if (p.bits != b) return false;
    if (fd.k == single_field) return b == 0 && !p.has_sampler_words && p.family == fd.family;
    // Reads with integer coordinates are nearest and unnormalized by rule, so their names leave
    // those words out; the other fields of 256 slots must have them.
    if (p.has_sampler_words != (fd.k != int_coord_field)) return false;
    // An integer result is never filtered, so a linear function does not belong here whatever the
    // list of served bits says.
    if (fd.k == int_result_field && (b & 16)) return false;
    const auto& s = served(fd.k);
    // Bits outside the served list call for a trap, so a function there is misplaced even if its
    // name matches the slot.
    if (std::find(s.begin(), s.end(), b) == s.end()) return false;
    // 17 is linear plus clamp without normalized coordinates, 25 the same with them. At other
    // offsets, such as 24, these fields hold the ordinary 2D family.
    const bool one_d = fd.family_1d && (b == 17 || b == 25);
    return p.family == (one_d ? fd.family_1d : fd.family);
}

// A template so that either field array can be passed by reference with its length intact, which
// the loop over it needs.
template <class Fields>
void check_fields(level l, bool transposed, const Fields& fields) {
    const std::string lvl = tavn_host::level_name(l), table = tavn_host::table_name(l, transposed);
    const tavn_slot* t = table_of(l, transposed);
    // The slot at which the next field has to start. It begins at 0 and ends as the size of the
    // table.
    int covered = 0;
    for (const field& fd : fields) {
        // Equality catches both mistakes: a larger start leaves slots unchecked, a smaller one
        // checks some twice under two families.
        EXPECT_EQ(fd.first, covered) << table << ": a gap or overlap before " << fd.family;
        const int width = fd.k == single_field ? 1 : 256;
        covered = fd.first + width;
        int functions = 0;
        for (int b = 0; b < width; ++b) {
            const int s = fd.first + b;
            const void* p = reinterpret_cast<const void*>(t[s]);
            if (!p) continue;  // NoSlotIsNull reports it
            const std::set<std::string> names = lib().names_at(p);
            bool fits = false, trap = false;
            // One fitting name is enough. Where several functions share an address, the names
            // meant for other slots do not count against this one.
            for (const std::string& n : names) {
                trap = trap || starts_with(n, trap_prefix);
                const parsed pn = parse(n, lvl);
                fits = fits || (pn.ok && pn.transposed == transposed && belongs(pn, fd, b));
            }
            // Adds 1 for a slot with a fitting function and 0 for a trap or a stranger.
            functions += fits;
            // Lets a trap pass at any offset, including one that should be served; the count after
            // the loop is what notices that.
            EXPECT_TRUE(fits || trap) << table << "[" << s << "] (" << fd.family << " + " << b << ") holds "
                                      << join(names);
        }
        // Belongs to the check in the loop: fitting functions stand only at served bits, so an
        // equal count means that no served slot holds a trap, a null or something else.
        EXPECT_EQ(functions, static_cast<int>(served(fd.k).size())) << table << ": functions of " << fd.family;
    }
    // The last field must end where the table ends: 1026 + 1 = 1027 slots interleaved, 6154 + 1 =
    // 6155 transposed.
    EXPECT_EQ(covered, slots_of(transposed)) << table;
}

// Every slot holds either an illegal-mode function or the function whose
// name says this slot: its family is the field's, its sampler words are
// the slot's bits, its layout the table's, its level the table's; and
// every served bit pattern of a field holds its function.
TEST(Tables, EveryFunctionStandsInItsOwnSlot) {
    for (level l : tavn_host::all_levels) {
        check_fields(l, false, interleaved_fields);
        check_fields(l, true, transposed_fields);
    }
}

// The public header's first slot of every field.
TEST(Tables, HeaderFieldSlots) {
    // The field lists carry their starts as plain numbers, and check_fields uses only those. This
    // comparison ties the public constants to the numbers checked there, so a shifted constant
    // fails even though the library's tables are right.
    for (const field& fd : interleaved_fields) EXPECT_EQ(fd.header_first, fd.first) << "interleaved " << fd.family;
    for (const field& fd : transposed_fields) EXPECT_EQ(fd.header_first, fd.first) << "transposed " << fd.family;
}

// Per table, one function per reason; no trap shared between the two
// tables of a level or between levels; the integer reasons only in the
// transposed tables.
TEST(Tables, IllegalModeFunctions) {
    // The eight reasons that do not involve integers. The interleaved fields take float
    // coordinates or ignore the sampler, so the five integer reasons must not turn up in them.
    const std::set<std::string> interleaved_reasons = {repeat_unnorm,  mirrored_unnorm, address_unknown, filter_aniso,
                                                       filter_unknown, mip_linear,      mip_aniso,       mip_unknown};
    std::map<const void*, std::string> owner;  // trap address -> table
    for (level l : tavn_host::all_levels) {
        for (bool transposed : {false, true}) {
            const std::string table = tavn_host::table_name(l, transposed);
            const tavn_slot* t = table_of(l, transposed);
            // A set of addresses per reason: the many slots that share one trap collapse into one
            // entry, and a second copy of the trap shows up as a second entry.
            std::map<std::string, std::set<const void*>> by_reason;
            for (int s = 0; s < slots_of(transposed); ++s) {
                const void* p = reinterpret_cast<const void*>(t[s]);
                // A null slot counts as having no reason, as does a slot with an ordinary
                // function.
                const std::string r = p ? reason_at(p) : "";
                if (!r.empty()) by_reason[r].insert(p);
            }
            // 13 is the eight common reasons plus five for integers: three on coordinates with a
            // repeat mode or normalization, one on linear filtering with integer coordinates, one
            // on linear filtering with integer results.
            EXPECT_EQ(by_reason.size(), transposed ? 13u : 8u) << table;
            std::set<const void*> distinct;
            for (const auto& [reason, addresses] : by_reason) {
                EXPECT_EQ(addresses.size(), 1u) << table << ": " << reason << " at several addresses";
                // The set cannot be empty, since a reason enters the map only together with an
                // address.
                const void* p = *addresses.begin();
                EXPECT_TRUE(distinct.insert(p).second) << table << ": " << reason << " shares a function";
                // emplace leaves an existing entry alone, so on failure the iterator still names
                // the table that had the address first.
                auto [it, fresh] = owner.emplace(p, table);
                EXPECT_TRUE(fresh) << table << ": the " << reason << " function is also in " << it->second;
                if (!transposed) EXPECT_TRUE(interleaved_reasons.count(reason)) << table << ": " << reason;
            }
        }
    }
    // 21 per level, each a function of its own in the symbol table
    EXPECT_EQ(owner.size(), 63u);
    // Counted from the symbol table this time and not from the slots, so a trap that stands in no
    // table would raise the number above 63.
    size_t trap_symbols = 0;
    for (const symbols::symbol& s : lib().syms)
        if (starts_with(s.name, trap_prefix) && (s.type == 't' || s.type == 'T')) {
            ++trap_symbols;
            // nm prints a lower-case t for a local symbol in the code section and T for a global
            // one; the traps must not be visible outside their own object file.
            EXPECT_EQ(s.type, 't') << s.name << " is not file-local";
        }
    EXPECT_EQ(trap_symbols, 63u);
}

// Every function of a level stands in a slot of that level's tables, except
// the two that belong to no table (the interleaved eight-wide span write and the
// interleaved one-pixel clamp-to-edge read).
TEST(Tables, NoFunctionOutsideTheTables) {
    for (level l : tavn_host::all_levels) {
        const std::string suffix = std::string("_tavn_") + tavn_host::level_name(l);
        // File addresses and not pointers, so that they compare directly with the values in the
        // symbol table.
        std::set<uint64_t> in_tables;
        for (bool transposed : {false, true}) {
            const tavn_slot* t = table_of(l, transposed);
            const int n = transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS;
            for (int s = 0; s < n; ++s)
                if (t[s]) in_tables.insert(symbols::file_address(reinterpret_cast<const void*>(t[s]), lib().base));
        }
        // Names without _transposed, exempt by full name for this level only. A function that is
        // left out of the tables on purpose has to be added here.
        const std::set<std::string> off_table = {
            "__write8_array_2d_fi_clamp_none" + suffix,
            "__read_2d_ff_unnormalized_linear_clamp_edge" + suffix,
        };
        for (const symbols::symbol& s : lib().syms) {
            // Only code symbols count; data that happens to end in the level's suffix is passed
            // over.
            if (s.type != 't' && s.type != 'T') continue;
            // Keeps the functions of this level. compare gives non-zero for a mismatch, and the
            // size test before it stops the subtraction from wrapping. Traps drop out here because
            // their names have no level.
            if (s.name.size() < suffix.size() || s.name.compare(s.name.size() - suffix.size(), suffix.size(), suffix))
                continue;
            if (off_table.count(s.name)) continue;
            // Compares addresses and not names, so a function that shares its code with one in a
            // table counts as present.
            EXPECT_TRUE(in_tables.count(s.value)) << s.name << " stands in no slot";
        }
    }
}

// Checks the library's public face: which names are in the dynamic symbol table, that they are
// data and not code, and that each has the size of its table. An extra exported helper fails it
// just as a missing table does.
TEST(Tables, ExportsExactlyTheSixTables) {
    const std::vector<symbols::symbol> dyn = symbols::read(tavn_host::default_library().path(), true);
    std::set<std::string> names;
    for (const symbols::symbol& s : dyn) {
        names.insert(s.name);
        // In nm's letters D is global initialized data and R global read-only data; a T here would
        // be an exported function.
        EXPECT_TRUE(s.type == 'D' || s.type == 'R') << s.name << " is exported as " << s.type;
    }
    const std::set<std::string> want = {
        "__FunctionTable_AVX10",           "__FunctionTable_SSE3",           "__FunctionTable_SSE41",
        "__FunctionTableTransposed_AVX10", "__FunctionTableTransposed_SSE3", "__FunctionTableTransposed_SSE41",
    };
    EXPECT_EQ(names, want);
    for (const symbols::symbol& s : dyn) {
        const bool transposed = s.name.find("Transposed") != std::string::npos;
        // One pointer per slot: 1027 interleaved slots make 8216 bytes with 8-byte pointers and
        // 4108 with 4-byte ones.
        EXPECT_EQ(s.size, (transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS) * sizeof(void*)) << s.name;
    }
}

// The descriptor bytes that the library reads, at the offsets of this
// architecture.
TEST(Tables, DescriptorLayout) {
    const bool is32 = sizeof(void*) == 4;
    // The architecture name fixed at build time and the real pointer width must agree, as the
    // expected offsets below are chosen by the width.
    EXPECT_EQ(std::string(TAVN_ARCH_NAME) == "i386", is32);
    // Both layouts agree up to data at 0x30, and from there the pointer size sets them apart.
    // Three 4-byte pointers end at 0x3C and three 8-byte ones at 0x48; rounded up to the alignment
    // of 16, the sizes are 0x40 and 0x50.
    struct offs {
        size_t max_index, size, row_pitch, slice_pitch, data, const_vectors, mask_vectors, bytes;
    } want = is32 ? offs{0x00, 0x10, 0x20, 0x28, 0x30, 0x34, 0x38, 0x40}
                  : offs{0x00, 0x10, 0x20, 0x28, 0x30, 0x38, 0x40, 0x50};
    EXPECT_EQ(offsetof(image_desc, max_index), want.max_index);
    EXPECT_EQ(offsetof(image_desc, size), want.size);
    EXPECT_EQ(offsetof(image_desc, row_pitch), want.row_pitch);
    EXPECT_EQ(offsetof(image_desc, slice_pitch), want.slice_pitch);
    EXPECT_EQ(offsetof(image_desc, data), want.data);
    EXPECT_EQ(offsetof(image_desc, const_vectors), want.const_vectors);
    EXPECT_EQ(offsetof(image_desc, mask_vectors), want.mask_vectors);
    EXPECT_EQ(sizeof(image_desc), want.bytes);
    EXPECT_EQ(alignof(image_desc), 16u);

    // a descriptor from the host, read back byte by byte
    alignas(16) static float pixels[4];
    // The dimensions and pitches all differ, so two swapped fields cannot pass unnoticed. The
    // largest index is the dimension less one: 5 gives 4 and 7 gives 6, while size keeps the plain
    // 6 as a float.
    const image_desc d = tavn_host::make_desc(pixels, 5, 6, 7, 0x1234, 0x56789);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&d);
    int32_t mi[4];
    float sz[4];
    uint64_t rp, sp;
    // Copies from the expected offsets instead of naming the members, so the bytes are checked as
    // code that knows only the offsets would see them. memcpy also avoids reading the object
    // through an unrelated type.
    std::memcpy(mi, raw + want.max_index, 16);
    std::memcpy(sz, raw + want.size, 16);
    std::memcpy(&rp, raw + want.row_pitch, 8);
    std::memcpy(&sp, raw + want.slice_pitch, 8);
    EXPECT_EQ(mi[0], 4);
    EXPECT_EQ(mi[2], 6);
    EXPECT_EQ(sz[1], 6.0f);
    EXPECT_EQ(rp, 0x1234u);
    EXPECT_EQ(sp, 0x56789u);
    const void* ptrs[3];
    // Copied at the native pointer width, 4 or 8 bytes, unlike the pitches, which take 8 bytes on
    // both architectures.
    std::memcpy(&ptrs[0], raw + want.data, sizeof(void*));
    std::memcpy(&ptrs[1], raw + want.const_vectors, sizeof(void*));
    std::memcpy(&ptrs[2], raw + want.mask_vectors, sizeof(void*));
    EXPECT_EQ(ptrs[0], static_cast<const void*>(pixels));
    EXPECT_EQ(ptrs[1], tavn_host::const_vectors());
    EXPECT_EQ(ptrs[2], tavn_host::mask_vectors());
}

}  // namespace
