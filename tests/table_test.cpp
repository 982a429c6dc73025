// The six tables seen from outside: every slot's address mapped back to its
// symbol and compared with the name the slot rules give (generated here on
// their own, without library code), the illegal-mode functions, the
// exports, and the descriptor layout.
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "symbols.h"

using tavn_host::level;

namespace {

// ---- what the tree is expected to hold ----

// Every family of the tables: each of their slots must hold the named
// function. A family is named by its field family, with the filter word for
// sampler-indexed float families; a family missing here fails the test.
const char* const built_families[] = {
    "read_2d_ff",     "read_1d_ff",        "read_3d_ff",         "read_2d_fi",  "read_3d_fi",       "read_2d_arr_ff",
    "read_1d_arr_ff", "read_2d_arr_fi",    "read_2d_ii",         "read_2d_if",  "read_3d_ii",       "read_3d_if",
    "read_2d_arr_ii", "read_2d_arr_if",    "read_2d_ui",         "read_2d_uf",  "read_3d_ui",       "read_3d_uf",
    "read_2d_arr_ui", "read_2d_arr_uf",    "read4_2d_ff",        "read8_2d_ff", "write_2d_fi",      "write4_2d_fi",
    "write_3d_fi",    "write_array_2d_fi", "write_2d_ii",        "write_3d_ii", "write_2d_ui",      "write_3d_ui",
    "convert_pixel",  "write8_2d_fi",      "write8_array_2d_fi", "read4_3d_ff", "read_array_2d_ff",
};

// ---- the slot rules, written from the field layout and the reasons ----

enum kind { float_field, one_d_field, int_coord_field, int_result_field, single_field };

// A run of slots under one naming rule. A single_field takes one slot; the other kinds take 256,
// one per 8-bit sampler pattern, so pattern b sits in slot first + b.
struct field {
    int first;
    kind k;
    const char* family;
    const char* family_1d = nullptr;     // 1D fields: the family at bits 17 and 25
    bool mirrored_reason_at_20 = false;  // integer-result fields of 3D images and arrays
};

// The fields follow each other without a gap: each first is the previous first plus that field's
// width, as in 512 + 1 = 513 and 513 + 256 = 769. A new field moves all the later ones.
const field interleaved_layout[] = {
    {0, float_field, "read4_2d_ff"},          {256, float_field, "read4_3d_ff"},
    {512, single_field, "write4_2d_fi"},      {513, float_field, "read_array_2d_ff"},
    {769, single_field, "write_array_2d_fi"}, {770, float_field, "read8_2d_ff"},
    {1026, single_field, "write8_2d_fi"},
};

// The same family can stand in two fields under different rules. read_2d_ff at 0 is a one_d_field,
// so slot 25 wants read_1d_ff, while at 512 it is a float_field and slot 512 + 25 wants
// read_2d_ff.
const field transposed_layout[] = {
    {0, one_d_field, "read_2d_ff", "read_1d_ff"},
    {256, int_coord_field, "read_2d_fi"},
    {512, float_field, "read_2d_ff"},
    {768, float_field, "read4_2d_ff"},
    {1024, int_coord_field, "read_3d_fi"},
    {1280, float_field, "read_3d_ff"},
    {1536, float_field, "read4_3d_ff"},
    {1792, one_d_field, "read_2d_arr_ff", "read_1d_arr_ff"},
    {2048, int_coord_field, "read_2d_arr_fi"},
    {2304, float_field, "read_2d_arr_ff"},
    {2560, single_field, "write_2d_fi"},
    {2561, single_field, "write4_2d_fi"},
    {2562, single_field, "write_3d_fi"},
    {2563, float_field, "read_array_2d_ff"},
    {2819, single_field, "write_array_2d_fi"},
    {2820, int_coord_field, "read_2d_ii"},
    {3076, int_result_field, "read_2d_if"},
    {3332, int_coord_field, "read_3d_ii"},
    {3588, int_result_field, "read_3d_if", nullptr, true},
    {3844, int_coord_field, "read_2d_arr_ii"},
    {4100, int_result_field, "read_2d_arr_if", nullptr, true},
    {4356, single_field, "write_2d_ii"},
    {4357, single_field, "write_3d_ii"},
    {4358, int_coord_field, "read_2d_ui"},
    {4614, int_result_field, "read_2d_uf"},
    {4870, int_coord_field, "read_3d_ui"},
    {5126, int_result_field, "read_3d_uf"},
    {5382, int_coord_field, "read_2d_arr_ui"},
    {5638, int_result_field, "read_2d_arr_uf"},
    {5894, single_field, "write_2d_ui"},
    {5895, single_field, "write_3d_ui"},
    {5896, single_field, "convert_pixel"},
    {5897, float_field, "read8_2d_ff"},
    {6153, single_field, "write8_2d_fi"},
    {6154, single_field, "write8_array_2d_fi"},
};

// These eight are the reasons reason_for can give for a float field, and so the whole set for an
// interleaved table, which holds float and single fields only.
const char* const interleaved_reasons[] = {
    "clamp_repeat_must_use_normalized_coords",
    "clamp_mirrored_repeat_must_use_normalized_coords",
    "unknown_address_mode",
    "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0",
    "unknown_filter_mode",
    "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0",
    "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0",
    "unknown_mip_mode",
};
// These come from integer-coordinate and integer-result fields, which stand only in the transposed
// layout. With the eight above they make the thirteen reasons expected of a transposed table.
const char* const transposed_only_reasons[] = {
    "integer_coords_may_not_use_clamp_repeat",
    "integer_coords_may_not_use_clamp_mirrored_repeat",
    "integer_coords_may_not_use_normalized_coords",
    "integer_coords_must_use_nearest_filter_mode",
    "read_imagei_and_read_imageu_must_use_nearest_filter_mode",
};

// What one slot must hold.
struct expected {
    std::string name;    // full symbol name
    std::string reason;  // set for an illegal-mode function
    std::string family;  // the family key of a function (see built_families)
    // The family without the filter word. A float slot has the family "read_2d_ff linear", which
    // built_families does not list, and is recognised through this plain "read_2d_ff" instead.
    std::string field_family;
    std::string sampler_key;  // "family bits" of a sampler-indexed function
};

// Indexed by the low three sampler bits. There are words for 0 to 4 only, so slot_name looks one
// up after reason_for has turned away modes 5 to 7.
const char* const addressing_words[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat", "clamp_mirrored_repeat"};

// The name carries neither level nor layout, so the traps of all six tables share their names and
// can be told apart only by address. IllegalModeFunctions relies on that.
expected reason_slot(const std::string& r) { return expected{"__illegal_sampler_mode__" + r, r, "", "", ""}; }

// The reason of a sampler pattern, or "" when the field serves it.
std::string reason_for(const field& fd, int b) {
    // Pattern 90 is 64 + 16 + 8 + 2: mip 1, filter 1, normalized, mode 2. Several rules can be
    // broken at once, and the order of the tests below decides which reason is given: 48 + 5 has a
    // bad filter and a bad mode and is reported as unknown_filter_mode.
    const int mip = b >> 6, filter = (b >> 4) & 3, normalized = (b >> 3) & 1, addr = b & 7;
    switch (mip) {
        case 1:
            return "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
        case 2:
            return "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
        case 3:
            return "unknown_mip_mode";
    }
    if (filter == 2) return "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0";
    if (filter == 3) return "unknown_filter_mode";
    if (addr > 4) return "unknown_address_mode";
    const bool repeat_kind = addr == 3 || addr == 4;
    // Here too the order matters, addressing before normalization before filter. Pattern 11 (8 +
    // 3) gives the clamp_repeat reason although it is also normalized, 24 (16 + 8) gives the
    // normalized reason although it is also linear, and 16 gives the filter reason.
    if (fd.k == int_coord_field) {
        if (addr == 3) return "integer_coords_may_not_use_clamp_repeat";
        if (addr == 4) return "integer_coords_may_not_use_clamp_mirrored_repeat";
        if (normalized) return "integer_coords_may_not_use_normalized_coords";
        if (filter == 1) return "integer_coords_must_use_nearest_filter_mode";
        return "";
    }
    if (fd.k == int_result_field && filter == 1) {
        // Pattern 20 is linear, unnormalized mirrored repeat (16 + 4). Only this one pattern
        // differs, and only in fields with the flag: 19 and 28 still give the nearest-filter
        // reason, as does 20 in the 2D fields.
        if (b == 20 && fd.mirrored_reason_at_20) return "clamp_mirrored_repeat_must_use_normalized_coords";
        return "read_imagei_and_read_imageu_must_use_nearest_filter_mode";
    }
    // Reached by the float and 1D fields and by integer-result fields with the nearest filter.
    // Pattern 3 is refused while 11, the same mode with normalized coordinates, is served.
    if (!normalized && repeat_kind)
        return addr == 3 ? "clamp_repeat_must_use_normalized_coords"
                         : "clamp_mirrored_repeat_must_use_normalized_coords";
    return "";
}

// Builds the full symbol name from family, coordinate kind, filter, addressing word, layout and
// level. In a transposed read_2d_ff field pattern 26 (16 + 8 + 2) becomes
// __read_2d_ff_normalized_linear_clamp_edge_transposed_tavn_ followed by the level.
expected slot_name(const field& fd, int b, bool transposed, const std::string& lvl) {
    const std::string layout = transposed ? "_transposed" : "";
    const std::string tail = layout + "_tavn_" + lvl;
    if (fd.k == single_field) {
        const std::string f = fd.family;
        // The one single-slot function whose name has no addressing word; the others in this
        // branch are named with clamp_none.
        if (f == "convert_pixel") return expected{"__convert_pixel_transposed_tavn_" + lvl, "", f, f, ""};
        return expected{"__" + f + "_clamp_none" + tail, "", f, f, ""};
    }
    // The legality test must come first: the code after it assumes a mode of at most 4 and a
    // filter of 0 or 1.
    const std::string r = reason_for(fd, b);
    if (!r.empty()) return reason_slot(r);
    const std::string addr = addressing_words[b & 7];
    if (fd.k == int_coord_field)
        return expected{"__" + std::string(fd.family) + "_" + addr + "_transposed_tavn_" + lvl, "", fd.family,
                        fd.family, ""};
    const bool linear = ((b >> 4) & 3) == 1;
    std::string family = fd.family;
    // Patterns 17 and 25 are linear clamp, without and with normalized coordinates. Only these two
    // take the 1D name; pattern 26, linear clamp to edge, keeps the 2D family.
    if (fd.k == one_d_field && (b == 17 || b == 25)) family = fd.family_1d;
    const std::string filter = linear ? "linear" : "nearest";
    return expected{"__" + family + "_" + ((b & 8) ? "normalized" : "unnormalized") + "_" + filter + "_" + addr + tail,
                    "", family + " " + filter, fd.family, family + " " + std::to_string(b)};
}

template <class Layout>
std::vector<expected> table_names(const Layout& layout, int slots, bool transposed, const std::string& lvl) {
    // A field reaching past the table makes at() throw. A slot that no field covers keeps empty
    // strings, which match no listed family, so EverySlotHoldsTheNamedFunction reports it.
    std::vector<expected> out(slots);
    for (const field& fd : layout) {
        const int width = fd.k == single_field ? 1 : 256;
        for (int b = 0; b < width; ++b) out.at(fd.first + b) = slot_name(fd, b, transposed, lvl);
    }
    return out;
}

bool listed(const char* const* list, size_t n, const std::string& key, const std::string& field_family) {
    for (size_t k = 0; k < n; ++k)
        if (key == list[k] || field_family == list[k]) return true;
    return false;
}

// ---- the library as built ----

struct loaded {
    std::vector<symbols::symbol> syms;
    // A multimap because several names may stand at one address; names_at returns them all.
    std::multimap<uint64_t, std::string> names;
    uintptr_t base = 0;
    loaded() {
        const tavn_host::library& lib = tavn_host::default_library();
        syms = symbols::read(lib.path());
        names = symbols::by_address(syms);
        // dladdr takes any address inside a loaded object, so the address of a table is enough to
        // find the base.
        base = symbols::load_base(reinterpret_cast<const void*>(lib.interleaved(level::sse3)));
    }
    // Matches exact start addresses only: with the library loaded at base, a pointer to base +
    // 0x1040 finds the names whose file value is 0x1040. An address inside a function, or outside
    // the library, gives an empty set.
    std::set<std::string> names_at(const void* p) const {
        std::set<std::string> out;
        auto range = names.equal_range(symbols::file_address(p, base));
        for (auto it = range.first; it != range.second; ++it) out.insert(it->second);
        return out;
    }
};

// Built on first use and shared by the tests, so the full symbol table is read once for this file.
const loaded& lib() {
    static const loaded l;
    return l;
}

const tavn_slot* table_of(level l, bool transposed) {
    return transposed ? tavn_host::default_library().transposed(l) : tavn_host::default_library().interleaved(l);
}

std::string join(const std::set<std::string>& s) {
    std::string out;
    for (const std::string& n : s) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(no symbol)" : out;
}

// The other tests look names up in this list. If nm is not on PATH the list is empty, and this
// test names that cause where the others would report slot after slot.
TEST(Tables, SymbolTableIsPresent) {
    ASSERT_GT(lib().syms.size(), 100u) << "nm found no symbols in " << tavn_host::default_library().path();
    ASSERT_NE(lib().base, 0u);
}

// Every slot of all six tables holds the function the slot rules name.
TEST(Tables, EverySlotHoldsTheNamedFunction) {
    for (level l : tavn_host::all_levels) {
        for (bool transposed : {false, true}) {
            const std::string lvl = tavn_host::level_name(l);
            const std::vector<expected> want =
                transposed ? table_names(transposed_layout, TAVN_TRANSPOSED_SLOTS, true, lvl)
                           : table_names(interleaved_layout, TAVN_INTERLEAVED_SLOTS, false, lvl);
            const tavn_slot* t = table_of(l, transposed);
            for (size_t s = 0; s < want.size(); ++s) {
                const expected& e = want[s];
                const void* p = reinterpret_cast<const void*>(t[s]);
                const std::string where = tavn_host::table_name(l, transposed) + "[" + std::to_string(s) + "]";
                // Checked apart from the address, so that a slot whose family is not listed fails
                // even when the right function stands there. Illegal-mode slots have no family and
                // pass by their reason.
                EXPECT_TRUE(!e.reason.empty() ||
                            listed(built_families, std::size(built_families), e.family, e.field_family))
                    << where << ": " << e.name << " belongs to no family this test knows";
                // A null slot is reported and skipped, because subtracting the load base from it
                // would give a meaningless file address.
                if (!p) {
                    ADD_FAILURE() << where << " is null, wants " << e.name;
                    continue;
                }
                const std::set<std::string> got = lib().names_at(p);
                EXPECT_TRUE(got.count(e.name)) << where << " holds " << join(got) << ", wants " << e.name;
            }
        }
    }
}

// The edge list of the slot rules, by name, against the tables directly.
TEST(Tables, SpotCases) {
    // The names are written out in full and not built by slot_name, so a mistake in the generator
    // does not carry over to these cases. Slots read as field start plus sampler pattern: 1792 +
    // 17 is unnormalized linear clamp in the 2D array field.
    struct spot {
        bool transposed;
        int slot;
        const char* name;  // without the level suffix for functions
        bool function;
    } cases[] = {
        {true, 17, "__read_1d_ff_unnormalized_linear_clamp_transposed", true},
        {true, 25, "__read_1d_ff_normalized_linear_clamp_transposed", true},
        {true, 512 + 25, "__read_2d_ff_normalized_linear_clamp_transposed", true},
        {true, 1792 + 17, "__read_1d_arr_ff_unnormalized_linear_clamp_transposed", true},
        {true, 1792 + 25, "__read_1d_arr_ff_normalized_linear_clamp_transposed", true},
        {true, 2304 + 17, "__read_2d_arr_ff_unnormalized_linear_clamp_transposed", true},
        {true, 768 + 26, "__read4_2d_ff_normalized_linear_clamp_edge_transposed", true},
        {true, 768 + 1, "__read4_2d_ff_unnormalized_nearest_clamp_transposed", true},
        {true, 3588 + 20, "__illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords", false},
        {true, 4100 + 20, "__illegal_sampler_mode__clamp_mirrored_repeat_must_use_normalized_coords", false},
        {true, 3076 + 20, "__illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode", false},
        {true, 4614 + 20, "__illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode", false},
        {true, 3588 + 19, "__illegal_sampler_mode__read_imagei_and_read_imageu_must_use_nearest_filter_mode", false},
        {true, 256 + 11, "__illegal_sampler_mode__integer_coords_may_not_use_clamp_repeat", false},
        {true, 256 + 16, "__illegal_sampler_mode__integer_coords_must_use_nearest_filter_mode", false},
        {true, 256 + 24, "__illegal_sampler_mode__integer_coords_may_not_use_normalized_coords", false},
        {true, 512 + 64 + 26, "__illegal_sampler_mode__linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0", false},
        {false, 64 + 26, "__illegal_sampler_mode__linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0", false},
        {true, 32 + 8, "__illegal_sampler_mode__anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0", false},
        {false, 770 + 48 + 5, "__illegal_sampler_mode__unknown_filter_mode", false},
        {true, 48 + 5, "__illegal_sampler_mode__unknown_filter_mode", false},
        {true, 5897 + 3, "__illegal_sampler_mode__clamp_repeat_must_use_normalized_coords", false},
        {false, 770 + 12, "__read8_2d_ff_normalized_nearest_clamp_mirrored_repeat", true},
        {true, 5897 + 28, "__read8_2d_ff_normalized_linear_clamp_mirrored_repeat_transposed", true},
        {true, 1280 + 12, "__read_3d_ff_normalized_nearest_clamp_mirrored_repeat_transposed", true},
        {true, 1024 + 2, "__read_3d_fi_clamp_edge_transposed", true},
    };
    for (level l : tavn_host::all_levels) {
        for (const spot& c : cases) {
            // Functions carry the level in their name, illegal-mode traps do not, so the suffix is
            // added to the former only.
            const std::string name = c.function ? std::string(c.name) + "_tavn_" + tavn_host::level_name(l) : c.name;
            const void* p = reinterpret_cast<const void*>(table_of(l, c.transposed)[c.slot]);
            if (!p) continue;  // EverySlotHoldsTheNamedFunction reports it
            EXPECT_TRUE(lib().names_at(p).count(name)) << tavn_host::table_name(l, c.transposed) << "[" << c.slot
                                                       << "] holds " << join(lib().names_at(p)) << ", wants " << name;
        }
    }
}

// Per table, one function per reason; no trap shared between the two
// tables of a level or between levels; the integer reasons only in the
// transposed tables.
TEST(Tables, IllegalModeFunctions) {
    // Lives across all levels and layouts, so a trap met again in a later table fails to insert
    // and the message can name the table that had it first.
    std::map<const void*, std::string> owner;  // trap address -> table
    for (level l : tavn_host::all_levels) {
        for (bool transposed : {false, true}) {
            const std::string table = tavn_host::table_name(l, transposed);
            const std::vector<expected> want =
                transposed ? table_names(transposed_layout, TAVN_TRANSPOSED_SLOTS, true, tavn_host::level_name(l))
                           : table_names(interleaved_layout, TAVN_INTERLEAVED_SLOTS, false, tavn_host::level_name(l));
            const tavn_slot* t = table_of(l, transposed);
            // Gathers the distinct addresses found in the slots of each reason. A set size of 1
            // means that every slot of the reason holds the same function, however many slots
            // there are.
            std::map<std::string, std::set<const void*>> by_reason;
            for (size_t s = 0; s < want.size(); ++s)
                if (!want[s].reason.empty()) by_reason[want[s].reason].insert(reinterpret_cast<const void*>(t[s]));
            EXPECT_EQ(by_reason.size(), transposed ? 13u : 8u) << table;
            // Two reasons of one table must not meet at one address either, as would happen if
            // functions with equal bodies were merged into one.
            std::set<const void*> distinct;
            for (const auto& [reason, addresses] : by_reason) {
                EXPECT_EQ(addresses.size(), 1u) << table << ": " << reason << " at several addresses";
                const void* p = *addresses.begin();
                EXPECT_TRUE(distinct.insert(p).second) << table << ": " << reason << " shares a function";
                auto [it, fresh] = owner.emplace(p, table);
                EXPECT_TRUE(fresh) << table << ": the " << reason << " function is also in " << it->second;
            }
            if (!transposed) {
                for (const char* r : transposed_only_reasons) EXPECT_FALSE(by_reason.count(r)) << table << ": " << r;
                for (const auto& entry : by_reason)
                    EXPECT_NE(std::find(std::begin(interleaved_reasons), std::end(interleaved_reasons), entry.first),
                              std::end(interleaved_reasons))
                        << table << ": " << entry.first;
            }
        }
    }
    // 21 per level, each a function of its own in the symbol table
    EXPECT_EQ(owner.size(), 63u);
    // Counts the traps from the symbol table this time. The slots gave 3 * (13 + 8) = 63
    // addresses, so a higher count here means a trap that no slot holds.
    size_t trap_symbols = 0;
    for (const symbols::symbol& s : lib().syms)
        if (s.name.rfind("__illegal_sampler_mode__", 0) == 0 && (s.type == 't' || s.type == 'T')) {
            ++trap_symbols;
            // nm prints a lower-case t for a local function and T for a global one.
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
        // Held as file addresses, without the load base, so they compare directly with the values
        // in the symbol table.
        std::set<uint64_t> in_tables;
        for (bool transposed : {false, true}) {
            const tavn_slot* t = table_of(l, transposed);
            const int n = transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS;
            for (int s = 0; s < n; ++s)
                if (t[s]) in_tables.insert(symbols::file_address(reinterpret_cast<const void*>(t[s]), lib().base));
        }
        const std::set<std::string> off_table = {
            "__write8_array_2d_fi_clamp_none" + suffix,
            "__read_2d_ff_unnormalized_linear_clamp_edge" + suffix,
        };
        for (const symbols::symbol& s : lib().syms) {
            if (s.type != 't' && s.type != 'T') continue;
            // The length is tested first, since the subtraction would wrap for a shorter name.
            // Names that do not end in the level suffix are passed over, the illegal-mode
            // functions among them.
            if (s.name.size() < suffix.size() || s.name.compare(s.name.size() - suffix.size(), suffix.size(), suffix))
                continue;
            if (off_table.count(s.name)) continue;
            // The check goes by address, so a second name for a function that stands in a slot
            // passes as well.
            EXPECT_TRUE(in_tables.count(s.value)) << s.name << " stands in no slot";
        }
    }
}

TEST(Tables, ExportsExactlyTheSixTables) {
    const std::vector<symbols::symbol> dyn = symbols::read(tavn_host::default_library().path(), true);
    std::set<std::string> names;
    for (const symbols::symbol& s : dyn) {
        names.insert(s.name);
        EXPECT_TRUE(s.type == 'D' || s.type == 'R') << s.name << " is exported as " << s.type;
    }
    const std::set<std::string> want = {
        "__FunctionTable_AVX10",           "__FunctionTable_SSE3",           "__FunctionTable_SSE41",
        "__FunctionTableTransposed_AVX10", "__FunctionTableTransposed_SSE3", "__FunctionTableTransposed_SSE41",
    };
    // Comparing whole sets catches an extra export as well as a missing one.
    EXPECT_EQ(names, want);
    for (const symbols::symbol& s : dyn) {
        const bool transposed = s.name.find("Transposed") != std::string::npos;
        // The size in the symbol table must be the slot count times the pointer size, so a table
        // longer or shorter than the header says fails even if its known slots are right.
        EXPECT_EQ(s.size, (transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS) * sizeof(void*)) << s.name;
    }
}

// The descriptor bytes that the library reads, at the offsets of this
// architecture.
TEST(Tables, DescriptorLayout) {
    // The offsets differ only after data at 0x30, where pointers follow. With 4-byte pointers the
    // last one ends at 0x3C and the 16-byte alignment pads the size to 0x40; with 8-byte pointers
    // it ends at 0x48 and the size is 0x50.
    const bool is32 = sizeof(void*) == 4;
    EXPECT_EQ(std::string(TAVN_ARCH_NAME) == "i386", is32);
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
    // Sides and pitches all differ, so swapped axes or pitches show. max_index holds side minus
    // one, 4 for 5 and 6 for 7, while size holds the side itself as a float.
    const image_desc d = tavn_host::make_desc(pixels, 5, 6, 7, 0x1234, 0x56789);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&d);
    int32_t mi[4];
    float sz[4];
    uint64_t rp, sp;
    // Copied from the raw bytes at the expected offsets and not read through the members, so the
    // check does not depend on how the compiler places them.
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
    std::memcpy(&ptrs[0], raw + want.data, sizeof(void*));
    std::memcpy(&ptrs[1], raw + want.const_vectors, sizeof(void*));
    std::memcpy(&ptrs[2], raw + want.mask_vectors, sizeof(void*));
    EXPECT_EQ(ptrs[0], static_cast<const void*>(pixels));
    EXPECT_EQ(ptrs[1], tavn_host::const_vectors());
    EXPECT_EQ(ptrs[2], tavn_host::mask_vectors());
}

// The first slots in the public header agree with the layout above.
TEST(Tables, HeaderFieldSlots) {
    // Callers add a sampler pattern to these constants: TAVN_T_READ8_2D_FF + 28 is slot 5925, the
    // normalized linear mirrored repeat case of SpotCases.
    EXPECT_EQ(TAVN_I_READ8_2D_FF, 770);
    EXPECT_EQ(TAVN_T_READ8_2D_FF, 5897);
    EXPECT_EQ(TAVN_T_READ_3D_FF, 1280);
    EXPECT_EQ(TAVN_T_READ_2D_FI, 256);
    EXPECT_EQ(TAVN_T_READ_3D_FI, 1024);
    EXPECT_EQ(TAVN_T_READ4_2D_FF, 768);
    EXPECT_EQ(TAVN_T_CONVERT_PIXEL, 5896);
    EXPECT_EQ(TAVN_T_WRITE8_ARRAY_2D_FI, 6154);
}

}  // namespace
