// Per-read cost of the nearest one-pixel reads of each level, next to the
// plain scalar reference, on random coordinates precomputed in arrays.
#include <benchmark/benchmark.h>
#include <host.h>

#include <random>
#include <string>
#include <vector>

#include "support/reference.h"

namespace {

using tavn_host::level;

// Also the number of reads in one benchmark iteration, so the item counts below depend on it.
constexpr int coords_per_run = 4096;

struct read_kind {
    const char* name;
    int field;  // transposed table
    // Added to field to reach the slot. The low three bits are the address mode and 8 means
    // normalized coordinates, so 10 is normalized with mode 2.
    int bits;
    int dims;
    // Chooses the coordinate array and the function type the slot is cast to, so it must agree
    // with field.
    bool integer;
};

const read_kind kinds[] = {
    {"2d_clamp_none", TAVN_T_READ_2D_FF, 0, 2, false},  {"2d_clamp", TAVN_T_READ_2D_FF, 1, 2, false},
    {"2d_clamp_edge", TAVN_T_READ_2D_FF, 10, 2, false}, {"2d_repeat", TAVN_T_READ_2D_FF, 11, 2, false},
    {"2d_mirrored", TAVN_T_READ_2D_FF, 12, 2, false},   {"3d_clamp_edge", TAVN_T_READ_3D_FF, 10, 3, false},
    {"3d_repeat", TAVN_T_READ_3D_FF, 11, 3, false},     {"2d_int_clamp_edge", TAVN_T_READ_2D_FI, 2, 2, true},
    {"3d_int_clamp", TAVN_T_READ_3D_FI, 1, 3, true},
};

// One image and one array of coordinates per read kind, shared by the
// library and the reference runs.
struct workload {
    tavn_host::image img;
    image_desc desc;
    // wrapped: a vector type's alignment attribute is lost as a template argument
    struct fcoord {
        tavn_float4 v;
    };
    struct icoord {
        tavn_int4 v;
    };
    std::vector<fcoord> fc;
    std::vector<icoord> ic;
    // Each run builds its own workload, but the seed is fixed, so the library and the reference
    // get identical pixels and coordinates for a kind.
    explicit workload(const read_kind& k) : img(256, 128, k.dims == 3 ? 16 : 1) {
        for (int z = 0; z < img.depth(); ++z)
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) img.set(x, y, z, static_cast<float>(x + y + z));
        desc = k.dims == 3 ? img.desc_3d() : img.desc_2d();
        std::mt19937 rng(0x62656e63u);
        const bool normalized = k.bits & 8;
        for (int n = 0; n < coords_per_run; ++n) {
            float c[3];
            for (int a = 0; a < 3; ++a) {
                const float W = desc.size[a];
                // mostly inside, some outside the image where the mode allows it
                const float lo = (k.bits & 7) == 0 ? 0.0f : -0.25f * W, hi = (k.bits & 7) == 0 ? W : 1.25f * W;
                const float u = std::uniform_real_distribution<float>(lo, hi)(rng);
                // Dividing by W keeps the same positions in normalized form: 320 of 256 becomes
                // 1.25.
                c[a] = normalized ? u / W : u;
            }
            fc.push_back({tavn_float4{c[0], c[1], c[2], 0.0f}});
            // The casts truncate toward zero, so -0.5 becomes 0 and counts as inside. These values
            // are useful only for unnormalized kinds, as a normalized c spans just -0.25 to 1.25.
            ic.push_back(
                {tavn_int4{static_cast<int32_t>(c[0]), static_cast<int32_t>(c[1]), static_cast<int32_t>(c[2]), 0}});
        }
    }
};

void run_library(benchmark::State& state, const read_kind& k, level l) {
    workload w(k);
    const tavn_slot f = tavn_host::default_library().transposed(l)[k.field + k.bits];
    for (auto _ : state) {
        // The branch and the cast happen once per pass over the coordinates, not once per read, so
        // their cost is spread over 4096 reads.
        if (k.integer) {
            const tavn_read_fi_fn read = tavn_host::as<tavn_read_fi_fn>(f);
            for (const auto& c : w.ic) benchmark::DoNotOptimize(read(&w.desc, c.v));
        } else {
            const tavn_read_ff_fn read = tavn_host::as<tavn_read_ff_fn>(f);
            for (const auto& c : w.fc) benchmark::DoNotOptimize(read(&w.desc, c.v));
        }
    }
    state.SetItemsProcessed(state.iterations() * coords_per_run);
}

void run_reference(benchmark::State& state, const read_kind& k) {
    workload w(k);
    for (auto _ : state) {
        if (k.integer) {
            // Integer coordinates have no normalized form, so only the address mode is passed on;
            // the float reads below take the full bits.
            for (const auto& c : w.ic)
                benchmark::DoNotOptimize(ref::read_int_coord(w.desc, k.bits & 7, k.dims, c.v[0], c.v[1], c.v[2]));
        } else if (k.dims == 2) {
            for (const auto& c : w.fc) benchmark::DoNotOptimize(ref::read_nearest_2d(w.desc, k.bits, c.v[0], c.v[1]));
        } else {
            for (const auto& c : w.fc)
                benchmark::DoNotOptimize(ref::read_nearest_3d(w.desc, k.bits, c.v[0], c.v[1], c.v[2]));
        }
    }
    state.SetItemsProcessed(state.iterations() * coords_per_run);
}

// The lambda runs while this constant is initialised, before main, and needs kinds defined above
// it. The cases capture k by reference, which holds because kinds has static storage; l is copied,
// since it is a loop variable.
const bool registered = [] {
    for (const read_kind& k : kinds) {
        benchmark::RegisterBenchmark((std::string("nearest/") + k.name + "/reference").c_str(),
                                     [&k](benchmark::State& s) { run_reference(s, k); });
        for (level l : tavn_host::available_levels())
            benchmark::RegisterBenchmark((std::string("nearest/") + k.name + "/" + tavn_host::level_name(l)).c_str(),
                                         [&k, l](benchmark::State& s) { run_library(s, k, l); });
    }
    return true;
}();

}  // namespace
