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

#include "common.h"
#include "support/ref_read4.h"

namespace {

using tavn_host::level;

constexpr int W = 1100, H = 64, samples = 1024, groups = samples / 4;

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

const image_desc& image() {
    static const bench::gradient g(W, H);
    return g.d;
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
    const image_desc* d = &image();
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

// The host's own loop of four-wide reads.
void run_host_loop(benchmark::State& st, level l, bool transposed, int bits, kind k) {
    const span_in in = make_input(bits, k);
    outputs& o = out();
    const tavn_slot f = bench::read4_slot(l, transposed, bits);
    const float origin[2] = {in.origin[0], in.origin[1]}, step[2] = {in.step[0], in.step[1]};
    float* const planes[4] = {o.planes[0], o.planes[1], o.planes[2], o.planes[3]};
    for (auto _ : st) {
        bench::host_loop(l, transposed, f, &image(), origin, step, groups, o.colors, planes);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// The plain scalar reference of the four-wide read, group by group.
void run_scalar(benchmark::State& st, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const image_desc& d = image();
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
    for (const bench::sampler_desc& s : bench::float_samplers) {
        if (s.bits == 17 || s.bits == 18) continue;  // their own span reads: span_border_bench, span_edge_bench
        for (kind k : {row, diagonal})
            for (bool t : {false, true}) {
                const std::string tail = std::string(s.name) + "/" + kind_names[k] + "/" + bench::layout_name(t);
                for (const char* head : {"span/", "span_hostloop/"}) {
                    benchmark::RegisterBenchmark((head + tail + "/scalar").c_str(), run_scalar, s.bits, k)
                        ->MinTime(0.02);
                    bench::per_level(head + tail, 0.02, head[4] == '/' ? run_span : run_host_loop, t, s.bits, k);
                }
            }
    }
    return true;
}();

}  // namespace
