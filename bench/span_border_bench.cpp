// Per-sample cost of the linear clamp-to-border span read on each level and
// layout, for spans of 1024 samples through each of its paths, and of a
// host loop of four-wide clamp reads per group on the same positions, each
// next to the plain reads of the same samples.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common.h"
#include "plain.h"

namespace {

// Must stay a multiple of four, as run_loop covers the span in whole groups.
constexpr int samples = 1024;
constexpr int groups = samples / 4;

// The image is large enough that every case stays inside it for the whole span. The step of 3 ends
// at 10.5 + 3 * 1023 = 3079.5 of 3200 columns, and the diagonal at 10.5 + 1023 = 1033.5 of 1100
// rows. A longer span or a larger step needs a larger image.
struct fixture {
    fixture() : img(3200, 1100, 1, tavn_host::guard::after) {
        for (int j = 0; j < img.height(); ++j)
            for (int i = 0; i < img.width(); ++i) img.set(i, j, 0, static_cast<float>((i * 7 + j * 13) % 251) * 0.25f);
        d = img.desc_2d();
        // Room for 1024 RGBA samples: 64 bytes for each group of four. A plane takes 16 bytes a
        // group, 4096 in all, which keeps the size a multiple of the alignment as aligned_alloc
        // asks.
        out = static_cast<float*>(std::aligned_alloc(64, 64 * groups));
        for (float*& p : planes) p = static_cast<float*>(std::aligned_alloc(64, 16 * groups));
    }
    tavn_host::image img;
    image_desc d;
    float* out;
    float* planes[4];
};
fixture& fix() {
    static fixture f;
    return f;
}

struct span_case {
    const char* name;
    // Sample k lies at (ox + k * sx, oy + k * sy). Pixel centres are at .5, so an origin of 10.5
    // with a whole step needs no weight, while 10.25 falls between pixels 9 and 10 and blends
    // them.
    float ox, oy, sx, sy;
};

// origin and step of each case; a span starts at index 0
const span_case cases[] = {
    {"general", 30.3f, 20.2f, 0.7f, 0.3f},
    {"fixed_row.two_rows", 20.3f, 10.25f, 0.75f, 0.0f},
    {"fixed_row.one_row", 20.3f, 10.5f, 0.75f, 0.0f},
    {"row.dx1.x_weight.two_rows", 10.25f, 10.25f, 1.0f, 0.0f},
    {"row.dx1.x_weight.one_row", 10.25f, 10.5f, 1.0f, 0.0f},
    {"row.dx1.no_weight.two_rows", 10.5f, 10.25f, 1.0f, 0.0f},
    {"row.dx1.no_weight.one_row", 10.5f, 10.5f, 1.0f, 0.0f},
    {"row.dx-1.x_weight.two_rows", 1050.25f, 10.25f, -1.0f, 0.0f},
    {"row.dx-1.x_weight.one_row", 1050.25f, 10.5f, -1.0f, 0.0f},
    {"row.dx-1.no_weight.one_row", 1050.5f, 10.5f, -1.0f, 0.0f},
    {"row.dx2.x_weight.two_rows", 10.25f, 10.25f, 2.0f, 0.0f},
    {"row.dx2.no_weight.one_row", 10.5f, 10.5f, 2.0f, 0.0f},
    {"row.dx-2.x_weight.two_rows", 2070.25f, 10.25f, -2.0f, 0.0f},
    {"row.dx-2.no_weight.one_row", 2070.5f, 10.5f, -2.0f, 0.0f},
    {"row.dx3.x_weight.two_rows", 10.25f, 10.25f, 3.0f, 0.0f},
    {"row.dx3.no_weight.one_row", 10.5f, 10.5f, 3.0f, 0.0f},
    {"row.dx0", 10.25f, 10.25f, 0.0f, 0.0f},
    {"diagonal.1_1.weights", 10.25f, 10.25f, 1.0f, 1.0f},
    {"diagonal.1_1.no_weights", 10.5f, 10.5f, 1.0f, 1.0f},
    {"diagonal.-1_-1.weights", 1050.25f, 1050.25f, -1.0f, -1.0f},
};

tavn_float4 v(float x, float y) { return tavn_float4{x, y, 0.0f, 0.0f}; }

// Linear filtering, 16, plus clamp to border, 1.
constexpr int bits = 17;

void run_span(benchmark::State& st, const bench::target& t, span_case c) {
    fixture& f = fix();
    const image_desc* d = &f.d;
    const tavn_slot s = t.slot(TAVN_I_READ_ARRAY_2D_FF, TAVN_T_READ_ARRAY_2D_FF, bits);
    for (auto _ : st) {
        // The layout is tested once per span of 1024 samples, so the test adds next to nothing per
        // sample.
        if (t.transposed)
            tavn_host::call_read_array_transposed(t.l, s, d, 0, samples, f.planes[0], f.planes[1], f.planes[2],
                                                  f.planes[3], v(c.ox, c.oy), v(c.sx, c.sy));
        else
            tavn_host::call_read_array(t.l, s, d, 0, samples, f.out, v(c.ox, c.oy), v(c.sx, c.sy));
        // Nothing reads the output, so this makes the compiler treat the stores as used and keep
        // them in every iteration.
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

// What a host does without the span read: one four-wide read per group.
void run_loop(benchmark::State& st, const bench::target& t, span_case c) {
    fixture& f = fix();
    const tavn_slot r4 = bench::read4_slot(t, bits);
    const float origin[2] = {c.ox, c.oy}, step[2] = {c.sx, c.sy};
    for (auto _ : st) {
        // Gets 256 groups and both destinations, the interleaved buffer and the four planes, along
        // with the target that tells the layout.
        bench::host_loop(t, r4, &f.d, origin, step, groups, f.out, f.planes);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * samples);
}

void run_plain(benchmark::State& st, span_case c) {
    const float origin[2] = {c.ox, c.oy}, step[2] = {c.sx, c.sy};
    bench::plain_span(st, &fix().d, bits, origin, step, samples);
}

// Each of the 20 cases is registered twice, as the span read and as the host loop. Both have
// run_plain as baseline on the same positions, which makes their ratios comparable. The span_
// prefix marks the host loop's entries among the four-wide reads.
const bool registered = [] {
    using bench::layouts;
    const std::string sampler = bench::sampler_name(bits);
    for (const span_case& c : cases) {
        bench::add("read_array_2d_ff", sampler, c.name, layouts::both, run_span, run_plain, c);
        bench::add("read4_2d_ff", sampler, std::string("span_") + c.name, layouts::both, run_loop, run_plain, c);
    }
    return true;
}();

}  // namespace
