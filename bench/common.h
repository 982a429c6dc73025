// What the benchmarks share: the float samplers by name, a gradient image,
// the host's loop of four-wide reads along a span, and the one registration
// every family goes through.
//
// Every case is named <family>/<sampler>/<input>/<layout>/<LEVEL> (the
// library, from that level's table of that layout) or
// <family>/<sampler>/<input>/plain (its plain scalar baseline, the same work
// done by plain.h), and a library case's label is the level of the table it
// took its slot from. bench/ratios.py reads these names and labels only.
#pragma once

#include <benchmark/benchmark.h>
#include <host.h>

#include <cstring>
#include <string>
#include <vector>

#include "plain.h"

namespace bench {

using tavn_host::level;

struct sampler_desc {
    int bits;
    const char* name;
};
inline constexpr sampler_desc float_samplers[] = {
    {0, "unnormalized_nearest_clamp_none"},  {1, "unnormalized_nearest_clamp"},
    {2, "unnormalized_nearest_clamp_edge"},  {8, "normalized_nearest_clamp_none"},
    {9, "normalized_nearest_clamp"},         {10, "normalized_nearest_clamp_edge"},
    {11, "normalized_nearest_clamp_repeat"}, {12, "normalized_nearest_clamp_mirrored_repeat"},
    {16, "unnormalized_linear_clamp_none"},  {17, "unnormalized_linear_clamp"},
    {18, "unnormalized_linear_clamp_edge"},  {24, "normalized_linear_clamp_none"},
    {25, "normalized_linear_clamp"},         {26, "normalized_linear_clamp_edge"},
    {27, "normalized_linear_clamp_repeat"},  {28, "normalized_linear_clamp_mirrored_repeat"},
};

inline std::string sampler_name(int bits) {
    for (const sampler_desc& s : float_samplers)
        if (s.bits == bits) return s.name;
    return "bits" + std::to_string(bits);
}
// the sampler part of a name where none applies (writes)
inline constexpr const char* no_sampler = "no_sampler";

// Pixel (x, y) holds 1 + x + 0.001 y: distinct, so no read is a copy of its neighbour.
struct gradient {
    tavn_host::image img;
    image_desc d;
    gradient(int w, int h) : img(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.set(x, y, 0, 1.0f + x + 0.001f * y);
        d = img.desc_2d();
    }
};

inline const char* layout_name(bool transposed) { return transposed ? "transposed" : "interleaved"; }

// What a library case runs on: one level's table of one layout.
struct target {
    level l;
    bool transposed;
    const tavn_slot* table;
    // the slot of a field that sits at `interleaved` or `transposed` by layout
    tavn_slot slot(int interleaved, int transposed_field, int bits) const {
        return table[(transposed ? transposed_field : interleaved) + bits];
    }
};

inline target target_of(level l, bool transposed) {
    const tavn_host::library& lib = tavn_host::default_library();
    return target{l, transposed, transposed ? lib.transposed(l) : lib.interleaved(l)};
}

// The level whose table this is, whatever the case asked for.
inline const char* level_of(const tavn_slot* table) {
    const tavn_host::library& lib = tavn_host::default_library();
    for (level l : tavn_host::all_levels)
        if (lib.interleaved(l) == table || lib.transposed(l) == table) return tavn_host::level_name(l);
    return "unknown";
}

inline tavn_slot read4_slot(const target& t, int bits) { return t.slot(TAVN_I_READ4_2D_FF, TAVN_T_READ4_2D_FF, bits); }

// What a host does without the span read: the positions of each group, one
// four-wide read through the table, its sixteen floats stored (to `colors`
// interleaved, to `planes` transposed).
inline void host_loop(const target& tg, tavn_slot f, const image_desc* d, const float origin[2], const float step[2],
                      int groups, float* colors, float* const planes[4]) {
    const tavn_float4 ox{origin[0], origin[0], origin[0], origin[0]}, oy{origin[1], origin[1], origin[1], origin[1]};
    const tavn_float4 sx{step[0], step[0], step[0], step[0]}, sy{step[1], step[1], step[1], step[1]};
    tavn_float4 t{0.0f, 1.0f, 2.0f, 3.0f};
    for (int g = 0; g < groups; ++g) {
        const tavn_float4 x = ox + sx * t, y = oy + sy * t;
        if (tg.transposed) {
            const planes4 p = tavn_host::call_read4_transposed(tg.l, f, d, x, y);
            for (int c = 0; c < 4; ++c) std::memcpy(planes[c] + 4 * g, &p.plane[c], 16);
        } else {
            const colors4 p = tavn_host::call_read4(tg.l, f, d, x, y);
            std::memcpy(colors + 16 * g, &p, 64);
        }
        t += 4.0f;
    }
}

// The baseline of a span of `samples`: each sample's plain read, its colour stored.
inline void plain_span(benchmark::State& st, const image_desc* d, int bits, const float origin[2], const float step[2],
                       int samples) {
    const plain p{d};
    std::vector<rgba> out(samples);
    for (auto _ : st) {
        p.span(bits, origin, step, samples, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

enum class layouts { both, transposed_only };

// Registers one case of a family: the baseline plain(state, args...) and the
// library lib(state, target, args...) on every level this processor has (a
// level it lacks is not registered) and each layout the family has. Both
// sides do the same work per iteration.
template <class Lib, class Plain, class... Args>
void add(const std::string& family, const std::string& sampler, const std::string& input, layouts ls, Lib lib,
         Plain plain, Args... args) {
    const std::string base = family + "/" + sampler + "/" + input + "/";
    benchmark::RegisterBenchmark((base + "plain").c_str(), [=](benchmark::State& st) { plain(st, args...); });
    for (bool t : {false, true}) {
        if (!t && ls == layouts::transposed_only) continue;
        for (level l : tavn_host::available_levels())
            benchmark::RegisterBenchmark((base + layout_name(t) + "/" + tavn_host::level_name(l)).c_str(),
                                         [=](benchmark::State& st) {
                                             const target tg = target_of(l, t);
                                             lib(st, tg, args...);
                                             st.SetLabel(level_of(tg.table));
                                         });
    }
}

}  // namespace bench
