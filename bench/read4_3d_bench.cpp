// Per-sample cost of the four-wide 3D reads on every level and layout, next
// to a plain scalar reference (four one-pixel 3D reads in plain C++, each
// reading only the taps it blends) on the same inputs: random coordinates
// in a 64^3 and in a 256^3 image.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tavn_host::level;

constexpr int groups = 1024;

struct group3 {
    tavn_float4 x, y, z;
};
using input = std::vector<group3>;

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

// Random samples inside the image, within every mode's limits.
input make_input(int bits, int n) {
    std::mt19937 rng(4321 + bits * 7 + n);
    std::uniform_real_distribution<float> u(0.5f, n - 0.5f);
    const bool norm = bits & 8;
    input in(groups);
    for (group3& g : in)
        for (int l = 0; l < 4; ++l) {
            g.x[l] = u(rng), g.y[l] = u(rng), g.z[l] = u(rng);
            if (norm) g.x[l] /= n, g.y[l] /= n, g.z[l] /= n;
        }
    return in;
}

// ---- the plain scalar reference: one sample at a time ----
struct rgba {
    float v[4];
};
struct plain {
    const image_desc* d;
    float px(int i, int j, int k) const {
        return *reinterpret_cast<const float*>(
            static_cast<const char*>(d->data) + static_cast<intptr_t>(k) * static_cast<intptr_t>(d->slice_pitch) +
            static_cast<intptr_t>(j) * static_cast<intptr_t>(d->row_pitch) + 4 * static_cast<intptr_t>(i));
    }
    static int trunc_(float v) { return (v > -2147483904.0f && v < 2147483648.0f) ? static_cast<int>(v) : INT32_MIN; }
    static float mn(float a, float b) { return a < b ? a : b; }
    static float mx(float a, float b) { return a > b ? a : b; }
    static float fold(int addr, float s) {
        if (addr == 3) return s - std::floor(s);
        const float h = std::rint(0.5f * s);
        return std::fabs(s - (h + h));
    }
    static int nearest(int addr, bool norm, float s, float W, bool& out) {
        float c;
        switch (addr) {
            case 0:
                c = norm ? W * s : s;
                return trunc_(mn(c, W - 1.0f));
            case 1:
                c = norm ? W * s : s;
                out = out || !(c >= 0.0f && c < W);
                return trunc_(c);
            case 2: {
                c = norm ? W * mx(mn(s, 1.0f), 0.0f) : mx(mn(s, W), 0.0f);
                const int i = trunc_(c);
                return c >= W ? i - 1 : i;
            }
            case 3:
                c = W * fold(3, s);
                return c == W ? 0 : trunc_(c);
            default: {
                c = W * fold(4, s);
                const int i = trunc_(c);
                return c == W ? i - 1 : i;
            }
        }
    }
    struct taps {
        int i0, i1;
        float w;
    };
    static taps linear(int addr, bool norm, float s, float S, int M) {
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
    static rgba blend(rgba a, const rgba& b, float w) {
        for (int c = 0; c < 4; ++c) a.v[c] = a.v[c] + w * (b.v[c] - a.v[c]);
        return a;
    }
    rgba read(int bits, float x, float y, float z) const {
        const int addr = bits & 7;
        const bool norm = bits & 8;
        if (!(bits & 16)) {
            bool out = false;
            const int i = nearest(addr, norm, x, d->size[0], out), j = nearest(addr, norm, y, d->size[1], out),
                      k = nearest(addr, norm, z, d->size[2], out);
            if (out || ((i | j | k) < 0 && addr == 1)) return rgba{{0, 0, 0, 0}};
            return rgba{{px(i, j, k), 0, 0, 1}};
        }
        const taps t[3] = {linear(addr, norm, x, d->size[0], d->max_index[0]),
                           linear(addr, norm, y, d->size[1], d->max_index[1]),
                           linear(addr, norm, z, d->size[2], d->max_index[2])};
        const auto tap = [&](int i, int j, int k) {
            return (i < 0 || j < 0 || k < 0) && addr == 1 ? rgba{{0, 0, 0, 0}} : rgba{{px(i, j, k), 0, 0, 1}};
        };
        // one-pixel: an axis whose taps coincide takes one tap and no blend
        const auto row = [&](int j, int k) {
            rgba r = tap(t[0].i0, j, k);
            return t[0].i0 == t[0].i1 ? r : blend(r, tap(t[0].i1, j, k), t[0].w);
        };
        const auto slice = [&](int k) {
            rgba s = row(t[1].i0, k);
            return t[1].i0 == t[1].i1 ? s : blend(s, row(t[1].i1, k), t[1].w);
        };
        rgba r = slice(t[2].i0);
        return t[2].i0 == t[2].i1 ? r : blend(r, slice(t[2].i1), t[2].w);
    }
};

struct volume {
    std::unique_ptr<tavn_host::image> img;
    image_desc d;
    explicit volume(int n) : img(std::make_unique<tavn_host::image>(n, n, n)) {
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) img->set(x, y, z, 1.0f + x + 0.001f * y + 0.25f * z);
        d = img->desc_3d();
    }
};
const image_desc* volume_of(int n) {
    static volume v64(64), v256(256);
    return n == 64 ? &v64.d : &v256.d;
}

void run_read4_3d(benchmark::State& st, level l, bool transposed, int bits, int n) {
    const input in = make_input(bits, n);
    const image_desc* d = volume_of(n);
    const tavn_host::library& lib = tavn_host::default_library();
    const tavn_slot f =
        transposed ? lib.transposed(l)[TAVN_T_READ4_3D_FF + bits] : lib.interleaved(l)[TAVN_I_READ4_3D_FF + bits];
    for (auto _ : st) {
        for (const group3& g : in) {
            if (transposed) {
                planes4 p = tavn_host::call_read4_3d_transposed(l, f, d, g.x, g.y, g.z);
                benchmark::DoNotOptimize(p);
            } else {
                colors4 c = tavn_host::call_read4_3d(l, f, d, g.x, g.y, g.z);
                benchmark::DoNotOptimize(c);
            }
        }
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

void run_plain(benchmark::State& st, int bits, int n) {
    const input in = make_input(bits, n);
    const plain p{volume_of(n)};
    for (auto _ : st) {
        for (const group3& g : in) {
            rgba out[4];
            for (int l = 0; l < 4; ++l) out[l] = p.read(bits, g.x[l], g.y[l], g.z[l]);
            benchmark::DoNotOptimize(out);
        }
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

// Names read4/<sampler>/3d_<n>/<level>/<layout> against plain/<sampler>/3d_<n>,
// so that ratios.py pairs them.
const bool registered = [] {
    for (const sampler_desc& s : samplers)
        for (int n : {64, 256}) {
            const std::string tail = std::string(s.name) + "/3d_" + std::to_string(n);
            benchmark::RegisterBenchmark(("plain/" + tail).c_str(), run_plain, s.bits, n)->MinTime(0.05);
            for (level l : tavn_host::available_levels())
                for (bool t : {false, true})
                    benchmark::RegisterBenchmark(
                        ("read4/" + tail + "/" + tavn_host::level_name(l) + (t ? "/transposed" : "/interleaved"))
                            .c_str(),
                        run_read4_3d, l, t, s.bits, n)
                        ->MinTime(0.05);
        }
    return true;
}();

}  // namespace
