// Per-sample cost of the span reads: spans of 1024 samples per sampler,
// layout and level, next to a host loop that calls the four-wide read of
// the same sampler through the table once per group, and next to the plain
// scalar reference of the four-wide read, group by group.
//
// span/<sampler>/<input>/<layout>/<level> and span_hostloop/... each have
// their own .../scalar line, so bench/ratios.py prints both against the
// reference; their quotient is the span's gain over the host loop.
#include <benchmark/benchmark.h>
#include <host.h>

#include <string>
#include <vector>

#include "support/ref_read4.h"

namespace {

using tavn_host::level;

constexpr int W = 1100, H = 64, samples = 1024, groups = samples / 4;

struct sampler_desc {
    int bits;
    const char* name;
};
const sampler_desc samplers[] = {
    {0, "unnormalized_nearest_clamp_none"},  {1, "unnormalized_nearest_clamp"},
    {2, "unnormalized_nearest_clamp_edge"},  {8, "normalized_nearest_clamp_none"},
    {9, "normalized_nearest_clamp"},         {10, "normalized_nearest_clamp_edge"},
    {11, "normalized_nearest_clamp_repeat"}, {12, "normalized_nearest_clamp_mirrored_repeat"},
    {16, "unnormalized_linear_clamp_none"},  {24, "normalized_linear_clamp_none"},
    {25, "normalized_linear_clamp"},         {26, "normalized_linear_clamp_edge"},
    {27, "normalized_linear_clamp_repeat"},  {28, "normalized_linear_clamp_mirrored_repeat"},
};

// along a row one pixel per sample (the row path of clamp to border, whose
// span starts just left of the image), or a diagonal across it
enum kind { row, diagonal };
const char* kind_names[] = {"row", "diagonal"};

struct span_in {
    tavn_float4 origin, step;
};
span_in make_input(int bits, kind k) {
    const bool border = (bits & 7) == 1;
    span_in s{};
    if (k == row) {
        s.origin = tavn_float4{border ? -2.5f : 0.5f, 20.5f, 0, 0};
        s.step = tavn_float4{1.0f, 0.0f, 0, 0};
    } else {
        s.origin = tavn_float4{1.25f, 2.5f, 0, 0};
        s.step = tavn_float4{0.75f, 0.03f, 0, 0};
    }
    if (bits & 8) {
        s.origin[0] /= W, s.origin[1] /= H;
        s.step[0] /= W, s.step[1] /= H;
    }
    return s;
}

struct fixture {
    tavn_host::image img{W, H};
    image_desc d;
    fixture() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) img.set(x, y, 0, 1.0f + x + 0.001f * y);
        d = img.desc_2d();
    }
};
fixture& fix() {
    static fixture f;
    return f;
}

struct alignas(64) outputs {
    float colors[samples * 4];
    float planes[4][samples];
};
outputs& out() {
    static outputs o;
    return o;
}

void run_span(benchmark::State& st, level l, bool transposed, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const image_desc* d = &fix().d;
    outputs& o = out();
    const tavn_host::library& lib = tavn_host::default_library();
    for (auto _ : st) {
        if (transposed)
            tavn_host::call_read_array_transposed(l, lib.transposed(l)[TAVN_T_READ_ARRAY_2D_FF + bits], d, 0, samples,
                                                  o.planes[0], o.planes[1], o.planes[2], o.planes[3], in.origin,
                                                  in.step);
        else
            tavn_host::call_read_array(l, lib.interleaved(l)[TAVN_I_READ_ARRAY_2D_FF + bits], d, 0, samples, o.colors,
                                       in.origin, in.step);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// The host's own loop: the group's positions, one four-wide read through
// the table, its sixteen floats stored.
void run_host_loop(benchmark::State& st, level l, bool transposed, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const image_desc* d = &fix().d;
    outputs& o = out();
    const tavn_host::library& lib = tavn_host::default_library();
    const tavn_slot f =
        transposed ? lib.transposed(l)[TAVN_T_READ4_2D_FF + bits] : lib.interleaved(l)[TAVN_I_READ4_2D_FF + bits];
    for (auto _ : st) {
        tavn_float4 t{0, 1, 2, 3};
        for (int g = 0; g < groups; ++g) {
            const tavn_float4 x = in.origin[0] + in.step[0] * t, y = in.origin[1] + in.step[1] * t;
            if (transposed) {
                const planes4 p = tavn_host::call_read4_transposed(l, f, d, x, y);
                for (int c = 0; c < 4; ++c) *reinterpret_cast<tavn_float4*>(&o.planes[c][4 * g]) = p.plane[c];
            } else {
                *reinterpret_cast<colors4*>(&o.colors[16 * g]) = tavn_host::call_read4(l, f, d, x, y);
            }
            t += 4.0f;
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// The plain scalar reference of the four-wide read, group by group.
void run_scalar(benchmark::State& st, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const image_desc& d = fix().d;
    for (auto _ : st) {
        for (int g = 0; g < groups; ++g) {
            float x[4], y[4];
            for (int lane = 0; lane < 4; ++lane) {
                const float t = static_cast<float>(4 * g + lane);
                x[lane] = in.origin[0] + in.step[0] * t;
                y[lane] = in.origin[1] + in.step[1] * t;
            }
            ref::colors4 c = (bits & 16) ? ref::read4_linear(d, bits, x, y) : ref::read4_nearest(d, bits, x, y);
            benchmark::DoNotOptimize(c);
        }
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

const bool registered = [] {
    for (const sampler_desc& s : samplers)
        for (kind k : {row, diagonal})
            for (bool t : {false, true}) {
                const std::string tail =
                    std::string(s.name) + "/" + kind_names[k] + (t ? "/transposed" : "/interleaved");
                for (const char* head : {"span/", "span_hostloop/"}) {
                    benchmark::RegisterBenchmark((head + tail + "/scalar").c_str(), run_scalar, s.bits, k)
                        ->MinTime(0.02);
                    for (level l : tavn_host::available_levels())
                        benchmark::RegisterBenchmark((head + tail + "/" + tavn_host::level_name(l)).c_str(),
                                                     head[4] == '/' ? run_span : run_host_loop, l, t, s.bits, k)
                            ->MinTime(0.02);
                }
            }
    return true;
}();

}  // namespace
