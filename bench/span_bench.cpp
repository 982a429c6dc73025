// Per-sample cost of the span reads: spans of 1024 samples per sampler,
// layout and level (read_array_2d_ff/...), and of a host loop that calls the
// four-wide read of the same sampler through the table once per group
// (read4_2d_ff/<sampler>/span_<input>/...), each next to the plain reads of
// the same samples; the quotient of their two ratios is the span's gain
// over the host loop. Clamp to border and clamp to edge, linear, have their
// own paths and inputs: span_border_bench, span_edge_bench.
#include <benchmark/benchmark.h>
#include <host.h>

#include <string>
#include <vector>

#include "common.h"
#include "plain.h"

namespace {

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

void run_span(benchmark::State& st, const bench::target& t, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const image_desc* d = &image();
    outputs& o = out();
    const tavn_slot f = t.slot(TAVN_I_READ_ARRAY_2D_FF, TAVN_T_READ_ARRAY_2D_FF, bits);
    for (auto _ : st) {
        if (t.transposed)
            tavn_host::call_read_array_transposed(t.l, f, d, 0, samples, o.planes[0], o.planes[1], o.planes[2],
                                                  o.planes[3], in.origin, in.step);
        else
            tavn_host::call_read_array(t.l, f, d, 0, samples, o.colors, in.origin, in.step);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// The host's own loop of four-wide reads.
void run_host_loop(benchmark::State& st, const bench::target& t, int bits, kind k) {
    const span_in in = make_input(bits, k);
    outputs& o = out();
    const tavn_slot f = bench::read4_slot(t, bits);
    const float origin[2] = {in.origin[0], in.origin[1]}, step[2] = {in.step[0], in.step[1]};
    float* const planes[4] = {o.planes[0], o.planes[1], o.planes[2], o.planes[3]};
    for (auto _ : st) {
        bench::host_loop(t, f, &image(), origin, step, groups, o.colors, planes);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

void run_plain(benchmark::State& st, int bits, kind k) {
    const span_in in = make_input(bits, k);
    const float origin[2] = {in.origin[0], in.origin[1]}, step[2] = {in.step[0], in.step[1]};
    bench::plain_span(st, &image(), bits, origin, step, samples);
}

const bool registered = [] {
    using bench::layouts;
    for (const bench::sampler_desc& s : bench::float_samplers) {
        if (s.bits == 17 || s.bits == 18) continue;
        for (kind k : {row, diagonal}) {
            bench::add("read_array_2d_ff", s.name, kind_names[k], layouts::both, run_span, run_plain, s.bits, k);
            bench::add("read4_2d_ff", s.name, std::string("span_") + kind_names[k], layouts::both, run_host_loop,
                       run_plain, s.bits, k);
        }
    }
    return true;
}();

}  // namespace
