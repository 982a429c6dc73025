// What the benchmarks share: the float samplers by name, a gradient image,
// the host's loop of four-wide reads along a span, and registration under
// the names bench/ratios.py pairs.
#pragma once

#include <benchmark/benchmark.h>
#include <host.h>

#include <cstring>
#include <string>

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

inline tavn_slot read4_slot(level l, bool transposed, int bits) {
    const tavn_host::library& lib = tavn_host::default_library();
    return transposed ? lib.transposed(l)[TAVN_T_READ4_2D_FF + bits] : lib.interleaved(l)[TAVN_I_READ4_2D_FF + bits];
}

// What a host does without the span read: the positions of each group, one
// four-wide read through the table, its sixteen floats stored (to `colors`
// interleaved, to `planes` transposed).
inline void host_loop(level l, bool transposed, tavn_slot f, const image_desc* d, const float origin[2],
                      const float step[2], int groups, float* colors, float* const planes[4]) {
    const tavn_float4 ox{origin[0], origin[0], origin[0], origin[0]}, oy{origin[1], origin[1], origin[1], origin[1]};
    const tavn_float4 sx{step[0], step[0], step[0], step[0]}, sy{step[1], step[1], step[1], step[1]};
    tavn_float4 t{0.0f, 1.0f, 2.0f, 3.0f};
    for (int g = 0; g < groups; ++g) {
        const tavn_float4 x = ox + sx * t, y = oy + sy * t;
        if (transposed) {
            const planes4 p = tavn_host::call_read4_transposed(l, f, d, x, y);
            for (int c = 0; c < 4; ++c) std::memcpy(planes[c] + 4 * g, &p.plane[c], 16);
        } else {
            const colors4 p = tavn_host::call_read4(l, f, d, x, y);
            std::memcpy(colors + 16 * g, &p, 64);
        }
        t += 4.0f;
    }
}

inline const char* layout_name(bool transposed) { return transposed ? "transposed" : "interleaved"; }

// name/<level>, fn(state, level, args...), on every level this processor has.
template <class Fn, class... Args>
void per_level(const std::string& name, double min_time, Fn fn, Args... args) {
    for (level l : tavn_host::available_levels())
        benchmark::RegisterBenchmark((name + "/" + tavn_host::level_name(l)).c_str(), fn, l, args...)
            ->MinTime(min_time);
}

// name/<level>/<layout>, fn(state, level, transposed, args...).
template <class Fn, class... Args>
void per_level_and_layout(const std::string& name, double min_time, Fn fn, Args... args) {
    for (level l : tavn_host::available_levels())
        for (bool t : {false, true})
            benchmark::RegisterBenchmark((name + "/" + tavn_host::level_name(l) + "/" + layout_name(t)).c_str(), fn, l,
                                         t, args...)
                ->MinTime(min_time);
}

}  // namespace bench
