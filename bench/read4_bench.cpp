// Per-sample cost of the four- and eight-wide 2D reads on every level and
// layout, next to the plain scalar baseline (one-pixel reads in plain C++)
// on the same inputs: random coordinates, runs of adjacent pixels, every
// second pixel, and (clamp to border) runs with one lane outside the image.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common.h"
#include "plain.h"
#include "read4_loops.h"

namespace {

using tavn_host::level;

constexpr int W = 256, H = 256, groups = 1024;

struct group {
    tavn_float4 x, y;
};
static_assert(sizeof(group) == 32);
using input = std::vector<group>;

enum kind { random_coords, adjacent, stride2, border_lane };
const char* kind_names[] = {"random", "adjacent", "stride2", "border_lane"};

input make_input(int bits, kind k) {
    std::mt19937 rng(1234 + bits * 7 + k);
    std::uniform_real_distribution<float> ux(0.5f, W - 0.5f), uy(0.5f, H - 0.5f);
    std::uniform_int_distribution<int> col(0, W - 9), row(0, H - 2);
    const bool norm = bits & 8, lin = bits & 16;
    input in;
    for (int g = 0; g < groups; ++g) {
        tavn_float4 x, y;
        const float f = lin ? 0.3f : 0.5f;  // off centre for bilinear, so that both taps are read
        const int c0 = col(rng);
        const float r = row(rng) + (lin ? 0.7f : 0.5f);
        for (int l = 0; l < 4; ++l) {
            switch (k) {
                case random_coords:
                    x[l] = ux(rng), y[l] = uy(rng);
                    break;
                case adjacent:
                    x[l] = c0 + l + f, y[l] = r;
                    break;
                case stride2:
                    x[l] = c0 + 2 * l + f, y[l] = r;
                    break;
                case border_lane:
                    x[l] = l == 0 ? -0.7f : c0 + l + f, y[l] = r;
                    break;
            }
            if (norm) x[l] /= W, y[l] /= H;
        }
        in.push_back(group{x, y});
    }
    return in;
}

const image_desc& image() {
    static const bench::gradient g(W, H);
    return g.d;
}

void run_read4(benchmark::State& st, const bench::target& t, int bits, kind k) {
    const input in = make_input(bits, k);
    const image_desc* d = &image();
    const tavn_slot f = bench::read4_slot(t, bits);
    const tavn_float4* xy = &in[0].x;
    tavn_float16 pack;
    for (auto _ : st) {
        if (tavn_host::has_avx(t.l))
            read4_loop_avx(f, d, xy, groups, &pack);
        else
            read4_loop(f, d, xy, groups, &pack);
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

// Eight-wide: each call takes two consecutive groups of the same input.
void run_read8(benchmark::State& st, const bench::target& t, int bits, kind k) {
    const input in = make_input(bits, k);
    const image_desc* d = &image();
    const tavn_slot f = t.slot(TAVN_I_READ8_2D_FF, TAVN_T_READ8_2D_FF, bits);
    std::vector<tavn_float8> xy(groups);
    for (int g = 0; g < groups; ++g)
        for (int l4 = 0; l4 < 4; ++l4) {
            xy[g & ~1][4 * (g & 1) + l4] = in[g].x[l4];
            xy[g | 1][4 * (g & 1) + l4] = in[g].y[l4];
        }
    colors8 block;
    for (auto _ : st) {
        if (tavn_host::has_avx(t.l))
            read8_loop_avx(f, d, xy.data(), groups / 2, &block);
        else
            read8_loop(f, d, xy.data(), groups / 2, &block);
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

void run_plain(benchmark::State& st, int bits, kind k) {
    const input in = make_input(bits, k);
    const bench::plain p{&image()};
    for (auto _ : st) {
        for (int g = 0; g < groups; ++g) {
            bench::rgba out[4];
            for (int l = 0; l < 4; ++l) out[l] = p.read(bits, in[g].x[l], in[g].y[l]);
            benchmark::DoNotOptimize(out);
        }
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

}  // namespace

void read4_loop(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out) {
    read4_calls<tavn_read4_fn>(f, d, xy, calls, out);
}

// both layouts' blocks are 128 bytes returned the same way
void read8_loop(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block) {
    read8_calls<tavn_read8_fn>(f, d, xy, calls, block);
}

namespace {

const bool registered = [] {
    using bench::layouts;
    for (const bench::sampler_desc& s : bench::float_samplers)
        for (kind k : {random_coords, adjacent, stride2, border_lane}) {
            if (k == border_lane && (s.bits & 7) != 1) continue;
            bench::add("read4_2d_ff", s.name, kind_names[k], layouts::both, run_read4, run_plain, s.bits, k);
            // eight-wide next to its two four-wide calls, on the main input kinds
            if (k == random_coords || k == adjacent)
                bench::add("read8_2d_ff", s.name, kind_names[k], layouts::both, run_read8, run_plain, s.bits, k);
        }
    return true;
}();

}  // namespace
