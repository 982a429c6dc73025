// Image-array and integer-result one-pixel reads through the table of the
// processor's best level, each next to a plain scalar read of the same
// sample in the same run (compare lib/<name> with scalar/<name>). Both
// sides pay one call per read.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

using tavn_host::image;

// N must stay a power of two, because run() wraps its index with & (N - 1).
constexpr int W = 64, H = 64, L = 8, N = 1024;

struct fixture {
    image img{W, H, L};
    image_desc arr, d2, d3;
    const tavn_slot* t;
    tavn_float4 fc[N], nc[N];  // unnormalized and normalized float coordinates
    tavn_int4 ic[N];
    fixture() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-4.0f, W + 4.0f), v(-1.5f, 2.5f), z(-1.0f, L + 1.0f);
        // Pixels are multiples of 0.75 from -750 to 749.25, so the integer-result reads meet
        // fractions and negative values. The remainder becomes an int before 1000 is subtracted;
        // left unsigned it would wrap.
        for (int k = 0; k < L; ++k)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) img.set(x, y, k, float(int(rng() % 2000) - 1000) * 0.75f);
        arr = img.desc_array();
        d2 = img.desc_2d();
        d3 = img.desc_3d();
        t = tavn_host::default_library().transposed(tavn_host::pick_level());
        // fc runs up to 4 past the image on x and y, nc covers four periods, and z passes both
        // ends of the stack, so the clamps and folds have work to do.
        for (int i = 0; i < N; ++i) {
            fc[i] = tavn_float4{u(rng), u(rng), z(rng), 0.0f};
            nc[i] = tavn_float4{v(rng), v(rng), z(rng), 0.0f};
            ic[i] =
                tavn_int4{int32_t(rng() % (W + 8)) - 4, int32_t(rng() % (H + 8)) - 4, int32_t(rng() % (L + 4)) - 2, 0};
        }
    }
};
// Built on first use and then shared, so both sides of a pair read the same pixels at the same
// coordinates.
fixture& fx() {
    static fixture f;
    return f;
}

// ---- the plain scalar reads ----
float pix(const image_desc& d, int x, int y, int z) {
    float v;
    std::memcpy(&v, static_cast<const char*>(d.data) + size_t(z) * d.slice_pitch + size_t(y) * d.row_pitch + 4 * x, 4);
    return v;
}
int edge(float s, float w) {  // unnormalized clamp_edge
    float c = s < w ? s : w;
    c = c > 0.0f ? c : 0.0f;
    int i = int(c);
    // c equals w when s is at or past the end: s = 70 with w = 64 gives i = 64 and index 63.
    return c >= w ? i - 1 : i;
}
int layer(float z, float n) {
    float r = std::nearbyint(z);
    r = r < n - 1.0f ? r : n - 1.0f;
    return int(r > 0.0f ? r : 0.0f);
}
int mirrored(float s, float w) {
    // Subtracting the nearest even number folds s into 0 to 1: s = 1.25 gives h = 1, distance 0.75
    // and index 48 of 64. s = 1 gives c = 64, pulled back to 63.
    float h = std::nearbyint(0.5f * s);
    float c = w * std::fabs(s - (h + h));
    int i = int(c);
    return c == w ? i - 1 : i;
}
int repeated(float s, float w) {
    float c = w * (s - std::floor(s));
    // For a tiny negative s such as -1e-9, s - floor(s) rounds to 1 and c reaches w; that is the
    // next period's start, index 0.
    return c == w ? 0 : int(c);
}
int32_t to_int(float v) {
    if (std::isnan(v) || v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return int32_t(std::nearbyint(v));
}
uint32_t to_uint(float v) {
    if (v >= 2147483648.0f) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        // The shift puts the fraction just under the top bit and the OR supplies the leading one:
        // 3 * 2^30 has the bits 0x4F400000, which give 0x40000000 and then 0xC0000000.
        return (b << 8) | 0x80000000u;
    }
    if (!(v > -2147483648.0f)) return 0x80000000u;
    // Going through int32_t wraps negatives: -1.5 becomes -1, then 0xFFFFFFFF. Casting it straight
    // to unsigned would be undefined.
    return uint32_t(int32_t(v));
}
struct f4 {
    float v[4];
};
struct u4 {
    uint32_t v[4];
};
f4 fill(float v) { return f4{{v, 0.0f, 0.0f, 1.0f}}; }

// noinline keeps a real call on the scalar side, to match the call the library side makes through
// its slot.
__attribute__((noinline)) f4 scalar_arr_edge(const image_desc& d, const tavn_float4& c) {
    return fill(pix(d, edge(c[0], d.size[0]), edge(c[1], d.size[1]), layer(c[2], d.size[2])));
}
__attribute__((noinline)) f4 scalar_arr_mirrored(const image_desc& d, const tavn_float4& c) {
    return fill(pix(d, mirrored(c[0], d.size[0]), mirrored(c[1], d.size[1]), layer(c[2], d.size[2])));
}
__attribute__((noinline)) f4 scalar_arr_fi_clamp(const image_desc& d, const tavn_int4& c) {
    if (c[0] < 0 || c[0] > d.max_index[0] || c[1] < 0 || c[1] > d.max_index[1]) return f4{};
    int z = layer(float(c[2]), d.size[2]);
    return fill(pix(d, c[0], c[1], z > d.max_index[2] ? d.max_index[2] : z));
}
__attribute__((noinline)) u4 scalar_2d_if_edge(const image_desc& d, const tavn_float4& c) {
    f4 f = fill(pix(d, edge(c[0], d.size[0]), edge(c[1], d.size[1]), 0));
    return u4{{uint32_t(to_int(f.v[0])), uint32_t(to_int(f.v[1])), uint32_t(to_int(f.v[2])), uint32_t(to_int(f.v[3]))}};
}
__attribute__((noinline)) u4 scalar_arr_uf_repeat(const image_desc& d, const tavn_float4& c) {
    f4 f = fill(pix(d, repeated(c[0], d.size[0]), repeated(c[1], d.size[1]), layer(c[2], d.size[2])));
    return u4{{to_uint(f.v[0]), to_uint(f.v[1]), to_uint(f.v[2]), to_uint(f.v[3])}};
}
__attribute__((noinline)) u4 scalar_3d_ii_edge(const image_desc& d, const tavn_int4& c) {
    int i[3];
    for (int k = 0; k < 3; ++k) i[k] = c[k] < 0 ? 0 : c[k] > d.max_index[k] ? d.max_index[k] : c[k];
    f4 f = fill(pix(d, i[0], i[1], i[2]));
    return u4{{uint32_t(to_int(f.v[0])), uint32_t(to_int(f.v[1])), uint32_t(to_int(f.v[2])), uint32_t(to_int(f.v[3]))}};
}

template <class Coords, class Call>
void run(benchmark::State& st, const Coords& cs, Call call) {
    size_t i = 0;
    for (auto _ : st) {
        auto r = call(cs[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}

// Defines and registers both halves of a pair. The slot is fetched and cast before the timed loop,
// so an iteration holds only the read and the index step.
#define TAVN_BENCH_PAIR(name, field, fn_t, coords, desc, scalar)             \
    void lib_##name(benchmark::State& st) {                                  \
        fixture& f = fx();                                                   \
        auto fn = tavn_host::as<fn_t>(f.t[field]);                           \
        run(st, f.coords, [&](const auto& c) { return fn(&f.desc, c); });    \
    }                                                                        \
    void scalar_##name(benchmark::State& st) {                               \
        fixture& f = fx();                                                   \
        run(st, f.coords, [&](const auto& c) { return scalar(f.desc, c); }); \
    }                                                                        \
    BENCHMARK(lib_##name)->Name("lib/" #name);                               \
    BENCHMARK(scalar_##name)->Name("scalar/" #name);

// The number added to a field picks the sampler within it. The function type and coordinate array
// must fit that choice: samplers 11 and 12 have the normalized bit 8 set, so they take nc.
TAVN_BENCH_PAIR(arr_ff_clamp_edge, TAVN_T_READ_2D_ARR_FF + 2, tavn_read_ff_fn, fc, arr, scalar_arr_edge)
TAVN_BENCH_PAIR(arr_ff_mirrored, TAVN_T_READ_2D_ARR_FF + 12, tavn_read_ff_fn, nc, arr, scalar_arr_mirrored)
TAVN_BENCH_PAIR(arr_fi_clamp, TAVN_T_READ_2D_ARR_FI + 1, tavn_read_fi_fn, ic, arr, scalar_arr_fi_clamp)
TAVN_BENCH_PAIR(2d_if_clamp_edge, TAVN_T_READ_2D_IF + 2, tavn_read_if_fn, fc, d2, scalar_2d_if_edge)
TAVN_BENCH_PAIR(arr_uf_repeat, TAVN_T_READ_2D_ARR_UF + 11, tavn_read_uf_fn, nc, arr, scalar_arr_uf_repeat)
TAVN_BENCH_PAIR(3d_ii_clamp_edge, TAVN_T_READ_3D_II + 2, tavn_read_ii_fn, ic, d3, scalar_3d_ii_edge)

}  // namespace
