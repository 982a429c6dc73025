// Per-sample cost of the linear clamp-to-edge span read (1024 samples a
// span) on every level and layout, and of a host loop of one four-wide read
// per group on the same positions, each next to the plain reads of the same
// samples: lane by lane, along a row with a fractional step, whole-number
// row steps of 1, 2, 3 and -1 with and without an x weight on one and two
// rows, and a diagonal.
#include <benchmark/benchmark.h>
#include <host.h>

#include <string>
#include <vector>

#include "common.h"
#include "plain.h"

namespace {

constexpr int W = 4096, H = 16, samples = 1024;
// the diagonal's image: short rows keep its 1024 rows within the TLB reach
constexpr int DW = 1040, DH = 1040;

struct bench_case {
    std::string name;
    float origin[2], step[2];
};

std::vector<bench_case> cases() {
    std::vector<bench_case> c = {
        {"gather", {3.3f, 5.7f}, {0.75f, 0.3f}},
        {"fixed_row.one_row", {3.3f, 5.5f}, {0.75f, 0.0f}},
        {"fixed_row.two_rows", {3.3f, 5.7f}, {0.75f, 0.0f}},
        {"fixed_row.two_rows.wide_step", {3.3f, 5.7f}, {2.6f, 0.0f}},
        {"diagonal", {3.25f, 5.75f}, {1.0f, 1.0f}},
    };
    for (int dx : {1, 2, 3, -1})
        for (bool weight : {false, true})
            for (bool two : {false, true}) {
                const float ox = (dx < 0 ? 3500.5f : 3.5f) + (weight ? 0.25f : 0.0f);
                c.push_back({"row.dx" + std::to_string(dx) + (weight ? ".weighted" : ".centred") +
                                 (two ? ".two_rows" : ".one_row"),
                             {ox, two ? 5.75f : 5.5f},
                             {static_cast<float>(dx), 0.0f}});
            }
    return c;
}

struct fixture {
    tavn_host::image img{W, H}, square{DW, DH};
    image_desc d, dd;
    std::vector<float> out = std::vector<float>(4 * samples + 64);
    fixture() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) img.set(x, y, 0, 1.0f + 0.5f * x + 0.001f * y);
        for (int y = 0; y < DH; ++y)
            for (int x = 0; x < DW; ++x) square.set(x, y, 0, 1.0f + 0.5f * x + 0.001f * y);
        d = img.desc_2d();
        dd = square.desc_2d();
    }
    const image_desc* desc(const bench_case& c) const { return c.step[1] != 0.0f ? &dd : &d; }
    float* at(int plane) {
        uintptr_t p = (reinterpret_cast<uintptr_t>(out.data()) + 31) & ~uintptr_t{31};
        return reinterpret_cast<float*>(p) + plane * samples;
    }
};
fixture& fix() {
    static fixture f;
    return f;
}

tavn_float4 vec(const float v[2]) { return tavn_float4{v[0], v[1], 0.0f, 0.0f}; }

constexpr int bits = 18;

void run_span(benchmark::State& st, const bench::target& t, bench_case c) {
    fixture& f = fix();
    const tavn_slot s = t.slot(TAVN_I_READ_ARRAY_2D_FF, TAVN_T_READ_ARRAY_2D_FF, bits);
    for (auto _ : st) {
        if (t.transposed)
            tavn_host::call_read_array_transposed(t.l, s, f.desc(c), 0, samples, f.at(0), f.at(1), f.at(2), f.at(3),
                                                  vec(c.origin), vec(c.step));
        else
            tavn_host::call_read_array(t.l, s, f.desc(c), 0, samples, f.at(0), vec(c.origin), vec(c.step));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// What a host would do without the span read: one four-wide read a group.
void run_host_loop(benchmark::State& st, const bench::target& t, bench_case c) {
    fixture& f = fix();
    const tavn_slot s = bench::read4_slot(t, bits);
    float* const planes[4] = {f.at(0), f.at(1), f.at(2), f.at(3)};
    for (auto _ : st) {
        bench::host_loop(t, s, f.desc(c), c.origin, c.step, samples / 4, f.at(0), planes);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

void run_plain(benchmark::State& st, bench_case c) {
    bench::plain_span(st, fix().desc(c), bits, c.origin, c.step, samples);
}

const bool registered = [] {
    using bench::layouts;
    const std::string sampler = bench::sampler_name(bits);
    for (const bench_case& c : cases()) {
        bench::add("read_array_2d_ff", sampler, c.name, layouts::both, run_span, run_plain, c);
        bench::add("read4_2d_ff", sampler, "span_" + c.name, layouts::both, run_host_loop, run_plain, c);
    }
    return true;
}();

}  // namespace
