// The slot rules shared by the two tables of a level: the slot type, the
// field layout and what each slot of a sampler field holds. Everything here
// is internal to the source that builds a table, which defines its own
// illegal-mode functions and `trap` before building.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include "dispatch/catalogue.h"

// The reasons that every table uses, and those of integer coordinates and
// integer results, which only the transposed tables use.
#define TAVN_COMMON_REASONS(X)                                  \
    X(clamp_repeat_must_use_normalized_coords)                  \
    X(clamp_mirrored_repeat_must_use_normalized_coords)         \
    X(unknown_address_mode)                                     \
    X(anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0)     \
    X(unknown_filter_mode)                                      \
    X(linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0)      \
    X(anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0) \
    X(unknown_mip_mode)
#define TAVN_INTEGER_REASONS(X)                         \
    X(integer_coords_may_not_use_clamp_repeat)          \
    X(integer_coords_may_not_use_clamp_mirrored_repeat) \
    X(integer_coords_may_not_use_normalized_coords)     \
    X(integer_coords_must_use_nearest_filter_mode)      \
    X(read_imagei_and_read_imageu_must_use_nearest_filter_mode)
#define TAVN_REASONS(X) TAVN_COMMON_REASONS(X) TAVN_INTEGER_REASONS(X)

// ---- illegal sampler modes ----
// File-local, one function per reason: the function in which the program
// stops names the reason. Each passes its own message, so no two bodies are
// identical and no linker folds them together.
namespace tavn::TAVN_NS {
[[noreturn]] __attribute__((noinline, cold)) static void illegal_mode_stop(const char* line, size_t length) {
    ssize_t written = write(2, line, length);
    (void)written;
    abort();
}
}  // namespace tavn::TAVN_NS

#define TAVN_DEFINE_TRAP(reason)                                                                      \
    [[noreturn]] __attribute__((noinline, used)) static void __illegal_sampler_mode__##reason(void) { \
        static const char line[] = "illegal sampler mode: " #reason "\n";                             \
        tavn::TAVN_NS::illegal_mode_stop(line, sizeof line - 1);                                      \
    }
#define TAVN_TRAP_CASE(r) \
    case reason::r:       \
        return slot(&__illegal_sampler_mode__##r);

namespace tavn::TAVN_NS {
namespace {

// One table slot: a function pointer of any field type (the two layouts
// of a four-wide read share one type).
union slot {
    tavn_slot plain;
#define TAVN_SLOT_MEMBER(field) tavn_##field##_fn field;
    TAVN_FIELDS(TAVN_SLOT_MEMBER)
#undef TAVN_SLOT_MEMBER

    constexpr slot() : plain(nullptr) {}
    constexpr slot(tavn_slot f) : plain(f) {}
#define TAVN_SLOT_OF(field) \
    constexpr slot(tavn_##field##_fn f) : field(f) {}
    TAVN_FIELDS(TAVN_SLOT_OF)
#undef TAVN_SLOT_OF
};
static_assert(sizeof(slot) == sizeof(void*));

enum class reason : int {
#define TAVN_REASON_ENUM(r) r,
    TAVN_REASONS(TAVN_REASON_ENUM)
#undef TAVN_REASON_ENUM
};

// Each table's source defines the traps it points to.
constexpr slot trap(reason r);

enum class kind { float_coords, one_d, int_coords, int_result, single };

// A field of a table: its first slot, its kind, and the functions it serves
// indexed by sampler bits 0-31 (a single-slot field keeps its one function
// at index 0).
struct field {
    int first = 0;
    kind k = kind::single;
    bool mirrored_reason_at_20 = false;  // read_3d_if, read_2d_arr_if
    slot fn[32] = {};
};

// The slot rules: what slot (first + b) of a sampler field holds.
constexpr slot slot_content(const field& e, int b) {
    const int m = b >> 6, f = (b >> 4) & 3, n = (b >> 3) & 1, a = b & 7;
    if (m == 1) return trap(reason::linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0);
    if (m == 2) return trap(reason::anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0);
    if (m == 3) return trap(reason::unknown_mip_mode);
    if (f == 2) return trap(reason::anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0);
    if (f == 3) return trap(reason::unknown_filter_mode);
    if (a >= 5) return trap(reason::unknown_address_mode);
    switch (e.k) {
        case kind::float_coords:
        case kind::one_d:
            if (n == 0 && a == 3) return trap(reason::clamp_repeat_must_use_normalized_coords);
            if (n == 0 && a == 4) return trap(reason::clamp_mirrored_repeat_must_use_normalized_coords);
            return e.fn[b];
        case kind::int_coords:
            if (a == 3) return trap(reason::integer_coords_may_not_use_clamp_repeat);
            if (a == 4) return trap(reason::integer_coords_may_not_use_clamp_mirrored_repeat);
            if (n == 1) return trap(reason::integer_coords_may_not_use_normalized_coords);
            if (f == 1) return trap(reason::integer_coords_must_use_nearest_filter_mode);
            return e.fn[b];
        case kind::int_result:
            if (f == 1) {
                if (b == 20 && e.mirrored_reason_at_20)
                    return trap(reason::clamp_mirrored_repeat_must_use_normalized_coords);
                return trap(reason::read_imagei_and_read_imageu_must_use_nearest_filter_mode);
            }
            if (n == 0 && a == 3) return trap(reason::clamp_repeat_must_use_normalized_coords);
            if (n == 0 && a == 4) return trap(reason::clamp_mirrored_repeat_must_use_normalized_coords);
            return e.fn[b];
        case kind::single:
            break;
    }
    return slot();
}

// Not constexpr: reaching it in the constant evaluation of a table stops
// the build.
inline void layout_error(const char*) {}

template <int N>
struct table {
    slot s[N];
};

template <int N, int F>
constexpr table<N> build(const field (&fields)[F]) {
    table<N> t{};
    bool filled[N] = {};
    int next = 0;
    for (const field& e : fields) {
        // fields follow each other without gaps or overlaps
        if (e.first != next) layout_error("field layout has a gap or an overlap");
        const int width = e.k == kind::single ? 1 : 256;
        for (int b = 0; b < width; ++b) {
            if (filled[e.first + b]) layout_error("slot filled twice");
            filled[e.first + b] = true;
            t.s[e.first + b] = e.k == kind::single ? e.fn[0] : slot_content(e, b);
        }
        next = e.first + width;
    }
    if (next != N) layout_error("fields do not cover the table");
    return t;
}

constexpr field single(int first, slot f) {
    field e;
    e.first = first;
    e.k = kind::single;
    e.fn[0] = f;
    return e;
}
constexpr field sampler_field(int first, kind k) {
    field e;
    e.first = first;
    e.k = k;
    return e;
}

#define TAVN_SET_SAMPLER(b, n, f, a, e, family, layout) e.fn[b] = slot(&TAVN_SAMPLER_FN(family, n, f, a, layout));
#define TAVN_SET_INT_COORD(b, a, e, family) e.fn[b] = slot(&TAVN_INT_COORD_FN(family, a));

// float fields: the sixteen float samplers of one family
#define TAVN_FLOAT_FIELD(first, family, layout)                            \
    [] {                                                                   \
        field e = sampler_field(first, kind::float_coords);                \
        TAVN_FLOAT_SAMPLERS(TAVN_SET_SAMPLER, e, family, layout) return e; \
    }()
// 1D fields: the 2D family, with the 1D family at bits 17 and 25
#define TAVN_ONE_D_FIELD(first, family, family_1d)                                        \
    [] {                                                                                  \
        field e = sampler_field(first, kind::one_d);                                      \
        TAVN_FLOAT_SAMPLERS(TAVN_SET_SAMPLER, e, family, _transposed)                     \
        TAVN_LINEAR_CLAMP_SAMPLERS(TAVN_SET_SAMPLER, e, family_1d, _transposed) return e; \
    }()
#define TAVN_INT_COORD_FIELD(first, family)                           \
    [] {                                                              \
        field e = sampler_field(first, kind::int_coords);             \
        TAVN_INT_COORD_MODES(TAVN_SET_INT_COORD, e, family) return e; \
    }()
#define TAVN_INT_RESULT_FIELD(first, family, mirrored_at_20)                      \
    [] {                                                                          \
        field e = sampler_field(first, kind::int_result);                         \
        e.mirrored_reason_at_20 = mirrored_at_20;                                 \
        TAVN_NEAREST_SAMPLERS(TAVN_SET_SAMPLER, e, family, _transposed) return e; \
    }()

}  // namespace
}  // namespace tavn::TAVN_NS
