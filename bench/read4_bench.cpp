// Per-sample cost of the four-wide 2D reads on every level and layout, next
// to a plain scalar reference (four one-pixel reads in plain C++) on the
// same inputs: random coordinates, runs of adjacent pixels, every second
// pixel, and (clamp to border) runs with one lane outside the image.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cmath>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "read4_loops.h"

namespace {

using tavn_host::level;

constexpr int W = 256, H = 256, groups = 1024;

struct group {
    tavn_float4 x, y;
};
static_assert(sizeof(group) == 32);
using input = std::vector<group>;

struct sampler_desc {
    int bits;
    const char* name;
};
const sampler_desc samplers[] = {
    {0, "unnormalized_nearest_clamp_none"},  {1, "unnormalized_nearest_clamp"},
    {2, "unnormalized_nearest_clamp_edge"},  {8, "normalized_nearest_clamp_none"},
    {9, "normalized_nearest_clamp"},         {10, "normalized_nearest_clamp_edge"},
    {11, "normalized_nearest_clamp_repeat"}, {12, "normalized_nearest_clamp_mirrored_repeat"},
    {16, "unnormalized_linear_clamp_none"},  {17, "unnormalized_linear_clamp"},
    {18, "unnormalized_linear_clamp_edge"},  {24, "normalized_linear_clamp_none"},
    {25, "normalized_linear_clamp"},         {26, "normalized_linear_clamp_edge"},
    {27, "normalized_linear_clamp_repeat"},  {28, "normalized_linear_clamp_mirrored_repeat"},
};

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

// ---- the plain scalar reference: one pixel at a time ----
struct rgba {
    float v[4];
};
struct plain {
    const image_desc* d;
    float px(int i, int j) const {
        return *reinterpret_cast<const float*>(static_cast<const char*>(d->data) +
                                               static_cast<intptr_t>(j) * static_cast<intptr_t>(d->row_pitch) +
                                               4 * static_cast<intptr_t>(i));
    }
    static int trunc_(float v) { return (v > -2147483904.0f && v < 2147483648.0f) ? static_cast<int>(v) : INT32_MIN; }
    static float mn(float a, float b) { return a < b ? a : b; }
    static float mx(float a, float b) { return a > b ? a : b; }
    static float fold(int addr, float s) {
        if (addr == 3) return s - std::floor(s);
        const float h = std::rint(0.5f * s);
        return std::fabs(s - (h + h));
    }
    int nearest(int addr, bool norm, float s, float Wd, bool& out) const {
        float c;
        switch (addr) {
            case 0:
                c = norm ? Wd * s : s;
                return trunc_(mn(c, Wd - 1.0f));
            case 1:
                c = norm ? Wd * s : s;
                out = out || !(c >= 0.0f && c < Wd);
                return trunc_(c);
            case 2: {
                c = norm ? Wd * mx(mn(s, 1.0f), 0.0f) : mx(mn(s, Wd), 0.0f);
                int i = trunc_(c);
                return c >= Wd ? i - 1 : i;
            }
            case 3:
                c = Wd * fold(3, s);
                return c == Wd ? 0 : trunc_(c);
            default: {
                c = Wd * fold(4, s);
                int i = trunc_(c);
                return c == Wd ? i - 1 : i;
            }
        }
    }
    struct taps {
        int i0, i1;
        float w;
    };
    taps linear(int addr, bool norm, float s, float S, int M) const {
        float c;
        switch (addr) {
            case 0:
            case 1:
                c = norm ? s * S : s;
                break;
            case 2:
                c = norm ? mx(mn(s, 1.0f), 0.0f) * S : mx(mn(s, S), 0.0f);
                break;
            default:
                c = fold(addr, s) * S;
        }
        const float u = c - 0.5f, fl = std::floor(u);
        taps t{trunc_(fl), 0, u - fl};
        t.i1 = fl != u ? t.i0 + 1 : t.i0;
        switch (addr) {
            case 1:
                t.i0 = t.i0 > M ? -1 : t.i0, t.i1 = t.i1 > M ? -1 : t.i1;
                break;
            case 2:
            case 4:
                t.i0 = t.i0 < 0 ? 0 : t.i0, t.i1 = t.i1 > M ? M : t.i1;
                break;
            case 3:
                if (t.i0 < 0) t.i0 += M + 1;
                if (t.i1 < 0) t.i1 += M + 1;
                if (t.i1 > M) t.i1 -= M + 1;
                break;
        }
        return t;
    }
    static float lerp(float a, float b, float w) { return a + w * (b - a); }
    rgba read(int bits, float x, float y) const {
        const int addr = bits & 7;
        const bool norm = bits & 8;
        if (!(bits & 16)) {
            bool out = false;
            const int i = nearest(addr, norm, x, d->size[0], out), j = nearest(addr, norm, y, d->size[1], out);
            if (out || ((i | j) < 0 && addr == 1)) return rgba{{0, 0, 0, 0}};
            return rgba{{px(i, j), 0, 0, 1}};
        }
        const taps tx = linear(addr, norm, x, d->size[0], d->max_index[0]);
        const taps ty = linear(addr, norm, y, d->size[1], d->max_index[1]);
        const auto tap = [&](int i, int j) {
            return (i < 0 || j < 0) && addr == 1 ? rgba{{0, 0, 0, 0}} : rgba{{px(i, j), 0, 0, 1}};
        };
        const auto blend = [](rgba a, rgba b, float w) {
            for (int c = 0; c < 4; ++c) a.v[c] = lerp(a.v[c], b.v[c], w);
            return a;
        };
        rgba top = tap(tx.i0, ty.i0);
        if (tx.i0 != tx.i1) top = blend(top, tap(tx.i1, ty.i0), tx.w);
        if (ty.i0 == ty.i1) return top;
        rgba bottom = tap(tx.i0, ty.i1);
        if (tx.i0 != tx.i1) bottom = blend(bottom, tap(tx.i1, ty.i1), tx.w);
        return blend(top, bottom, ty.w);
    }
};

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

void run_read4(benchmark::State& st, level l, bool transposed, int bits, kind k) {
    const input in = make_input(bits, k);
    const image_desc* d = &fix().d;
    const tavn_host::library& lib = tavn_host::default_library();
    const tavn_slot f =
        transposed ? lib.transposed(l)[TAVN_T_READ4_2D_FF + bits] : lib.interleaved(l)[TAVN_I_READ4_2D_FF + bits];
    const tavn_float4* xy = &in[0].x;
    tavn_float16 pack;
    for (auto _ : st) {
        if (l == level::avx10)
            read4_loop_avx(f, d, xy, groups, &pack);
        else
            read4_loop(f, d, xy, groups, &pack);
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

// Eight-wide: each call takes two consecutive groups of the same input.
void run_read8(benchmark::State& st, level l, bool transposed, int bits, kind k) {
    const input in = make_input(bits, k);
    const image_desc* d = &fix().d;
    const tavn_host::library& lib = tavn_host::default_library();
    const tavn_slot f =
        transposed ? lib.transposed(l)[TAVN_T_READ8_2D_FF + bits] : lib.interleaved(l)[TAVN_I_READ8_2D_FF + bits];
    std::vector<tavn_float8> xy(groups);
    for (int g = 0; g < groups; ++g)
        for (int l4 = 0; l4 < 4; ++l4) {
            xy[g & ~1][4 * (g & 1) + l4] = in[g].x[l4];
            xy[g | 1][4 * (g & 1) + l4] = in[g].y[l4];
        }
    colors8 block;
    for (auto _ : st) {
        if (l == level::avx10)
            read8_loop_avx(f, d, xy.data(), groups / 2, &block);
        else
            read8_loop(f, d, xy.data(), groups / 2, &block);
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

void run_plain(benchmark::State& st, int bits, kind k) {
    const input in = make_input(bits, k);
    const plain p{&fix().d};
    for (auto _ : st) {
        for (int g = 0; g < groups; ++g) {
            rgba out[4];
            for (int l = 0; l < 4; ++l) out[l] = p.read(bits, in[g].x[l], in[g].y[l]);
            benchmark::DoNotOptimize(out);
        }
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

}  // namespace

void read4_loop(tavn_slot f, const image_desc* d, const tavn_float4* xy, int calls, tavn_float16* out) {
    const auto read4 = reinterpret_cast<tavn_read4_fn>(f);
    for (int k = 0; k < calls; ++k) {
        *out = read4(d, xy[2 * k], xy[2 * k + 1]);
        asm volatile("" : : "r"(out) : "memory");
    }
}

void read8_loop(tavn_slot f, const image_desc* d, const tavn_float8* xy, int calls, colors8* block) {
    // both layouts' blocks are 128 bytes returned the same way
    const auto read8 = reinterpret_cast<tavn_read8_fn>(f);
    for (int k = 0; k < calls; ++k) {
        ::new (block) colors8(read8(d, xy[2 * k], xy[2 * k + 1]));
        asm volatile("" : : "r"(block) : "memory");
    }
}

namespace {

const bool registered = [] {
    for (const sampler_desc& s : samplers)
        for (kind k : {random_coords, adjacent, stride2, border_lane}) {
            if (k == border_lane && (s.bits & 7) != 1) continue;
            const std::string tail = std::string(s.name) + "/" + kind_names[k];
            benchmark::RegisterBenchmark(("plain/" + tail).c_str(), run_plain, s.bits, k)->MinTime(0.05);
            for (level l : tavn_host::available_levels())
                for (bool t : {false, true})
                    benchmark::RegisterBenchmark(
                        ("read4/" + tail + "/" + tavn_host::level_name(l) + (t ? "/transposed" : "/interleaved"))
                            .c_str(),
                        run_read4, l, t, s.bits, k)
                        ->MinTime(0.05);
            // eight-wide next to its two four-wide calls, on the main input kinds
            if (k == random_coords || k == adjacent)
                for (level l : tavn_host::available_levels())
                    for (bool t : {false, true})
                        benchmark::RegisterBenchmark(
                            ("read8/" + tail + "/" + tavn_host::level_name(l) + (t ? "/transposed" : "/interleaved"))
                                .c_str(),
                            run_read8, l, t, s.bits, k)
                            ->MinTime(0.05);
        }
    return true;
}();

}  // namespace
