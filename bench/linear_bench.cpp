// Per-read cost of the one-pixel linear reads on each level, next to a
// plain scalar read of the same sampler in the same run (random
// coordinates in a 256 x 256 image, 16 x 16 x 16 for 3D, 8 layers for
// arrays). The reported ratio is the library's time over the scalar's.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using tavn_host::level;

// ---- the plain scalar read: per axis taps, then blends, no vectors ----

struct axis_taps {
    // i0 and i1 are the two pixels blended on this axis, w the weight of i1; i0 gets 1 - w. Under
    // addr 1 a negative index marks a tap outside the image.
    int i0, i1;
    float w;
};

axis_taps scalar_taps(int addr, bool norm, float s, float S, int M) {
    float c;
    switch (addr) {
        case 2:
            c = norm ? std::fmax(std::fmin(s, 1.0f), 0.0f) * S : std::fmax(std::fmin(s, S), 0.0f);
            break;
        case 3:
            c = (s - std::floor(s)) * S;
            break;
        case 4:
            // Distance to the nearest even number: s = 1.25 gives |1.25 - 2| = 0.75, so c = 192
            // when S = 256.
            c = std::fabs(s - 2.0f * std::nearbyint(0.5f * s)) * S;
            break;
        default:
            c = norm ? s * S : s;
    }
    // Pixel centres sit at half positions, hence the 0.5: c = 10.25 gives u = 9.75, taps 9 and 10
    // and w = 0.75. Exactly on a centre, c = 10.5, both taps are 10 and w is 0.
    const float u = c - 0.5f, fl = std::floor(u);
    axis_taps t{static_cast<int>(fl), static_cast<int>(fl) + (fl != u), u - fl};
    // Taps below the image are negative already, so only those past M need marking. addr 0 gets no
    // adjustment at all and relies on coordinates that keep both taps inside.
    if (addr == 1) {
        if (t.i0 > M) t.i0 = -1;
        if (t.i1 > M) t.i1 = -1;
    } else if (addr == 2 || addr == 4) {
        // c lies within 0 to S here, so i0 can fall short only at the low end and i1 overshoot
        // only at the high end; one test for each is enough.
        t.i0 = t.i0 < 0 ? 0 : t.i0;
        t.i1 = t.i1 > M ? M : t.i1;
    } else if (addr == 3) {
        // At c = 0 the taps are -1 and 0; the first wraps to M, so the last and first pixels blend
        // half and half.
        if (t.i0 < 0) t.i0 += M + 1;
        if (t.i1 > M) t.i1 -= M + 1;
    }
    return t;
}

float scalar_pixel(const image_desc& d, int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0) return 0.0f;
    return *reinterpret_cast<const float*>(static_cast<const char*>(d.data) + z * d.slice_pitch + y * d.row_pitch +
                                           4 * static_cast<size_t>(x));
}

// Builds the taps of each axis, then sums the 4 corners (8 in 3D), each weighted by the product of
// its axis weights. Only R is read; G and B stay 0.
tavn_float4 scalar_read(const image_desc& d, int bits, int dims, tavn_float4 coord) {
    const int addr = bits & 7;
    const bool norm = bits & 8;
    axis_taps t[3];
    for (int k = 0; k < dims; ++k) t[k] = scalar_taps(addr, norm, coord[k], d.size[k], d.max_index[k]);
    int layer = 0;
    if (dims == 2 && d.size[2] > 1.0f)
        layer = static_cast<int>(std::fmax(std::fmin(std::nearbyint(coord[2]), d.size[2] - 1.0f), 0.0f));
    float r = 0.0f, a = 0.0f;
    const int nz = dims == 3 ? 2 : 1;
    for (int iz = 0; iz < nz; ++iz)
        for (int iy = 0; iy < 2; ++iy)
            for (int ix = 0; ix < 2; ++ix) {
                float w = (ix ? t[0].w : 1.0f - t[0].w) * (iy ? t[1].w : 1.0f - t[1].w);
                if (dims == 3) w *= iz ? t[2].w : 1.0f - t[2].w;
                // Coinciding taps give the second one weight 0, so this skip keeps a pixel from
                // being fetched twice.
                if (w == 0.0f) continue;
                const int x = ix ? t[0].i1 : t[0].i0, y = iy ? t[1].i1 : t[1].i0;
                const int z = dims == 3 ? (iz ? t[2].i1 : t[2].i0) : layer;
                // A corner outside adds neither colour nor alpha. At x = 0.25, with y well inside,
                // the outer tap holds weight 0.25 and the alpha comes out as 0.75.
                if (addr == 1 && (x < 0 || y < 0 || z < 0)) continue;
                r += w * scalar_pixel(d, x, y, z);
                a += w;
            }
    return tavn_float4{r, 0.0f, 0.0f, addr == 1 ? a : 1.0f};
}

// ---- the images and coordinates ----

struct bench_image {
    explicit bench_image(int w, int h, int depth) : img(w, h, depth) {
        // The fixed seed gives the library and scalar runs the same pixels, though each builds its
        // own image.
        std::mt19937 rng(5);
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) img.set(x, y, z, std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    tavn_host::image img;
};

// Coordinates as plain floats: vectors of vector types lose their alignment.
struct coord4 {
    alignas(16) float v[4];
    tavn_float4 get() const { return tavn_float4{v[0], v[1], v[2], v[3]}; }
};

// The result refers to a static vector that the next call with the same norm clears and refills,
// so use it before then. Fixed seeds make equal arguments yield equal coordinates.
const std::vector<coord4>& random_coords(bool norm, float w, float h, float depth) {
    static std::vector<coord4> cache[2];
    std::vector<coord4>& c = cache[norm];
    c.clear();
    std::mt19937 rng(norm ? 2 : 1);
    const float k = norm ? 1.0f : 0.0f;
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int n = 0; n < 4096; ++n) {
        // Staying half a pixel from each border keeps both taps inside, as addr 0 needs.
        const float x = u(0.5f, w - 0.5f), y = u(0.5f, h - 0.5f), z = u(0.5f, depth - 0.5f);
        c.push_back(k ? coord4{{x / w, y / h, depth > 1 ? z / depth : z, 0.0f}} : coord4{{x, y, z, 0.0f}});
    }
    return c;
}

struct read_kind {
    const char* name;
    int field;
    int dims;  // 2: 2D image or array layer, 3: 3D
    int w, h, depth;
};

// The registered lambdas hold references to these entries, so the array must live until the
// benchmarks have run.
const read_kind kinds[] = {
    {"linear_2d", TAVN_T_READ_2D_FF, 2, 256, 256, 1},
    {"linear_3d", TAVN_T_READ_3D_FF, 3, 16, 16, 16},
    {"linear_2d_arr", TAVN_T_READ_2D_ARR_FF, 2, 256, 256, 8},
};

void run_library(benchmark::State& st, level l, const read_kind& k, int bits) {
    bench_image bi(k.w, k.h, k.depth);
    const image_desc d = k.dims == 3 ? bi.img.desc_3d() : (k.depth > 1 ? bi.img.desc_array() : bi.img.desc_2d());
    const auto& coords = random_coords(bits & 8, k.w, k.h, k.depth);
    const auto fn = tavn_host::as<tavn_read_ff_fn>(tavn_host::default_library().transposed(l)[k.field + bits]);
    size_t n = 0;
    for (auto _ : st) {
        // The mask matches the 4096 coordinates random_coords() makes; change both together.
        benchmark::DoNotOptimize(fn(&d, coords[n++ & 4095].get()));
    }
    st.SetItemsProcessed(st.iterations());
}

void run_scalar(benchmark::State& st, const read_kind& k, int bits) {
    bench_image bi(k.w, k.h, k.depth);
    const image_desc d = k.dims == 3 ? bi.img.desc_3d() : (k.depth > 1 ? bi.img.desc_array() : bi.img.desc_2d());
    const auto& coords = random_coords(bits & 8, k.w, k.h, k.depth);
    size_t n = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(scalar_read(d, bits, k.dims, coords[n++ & 4095].get()));
    }
    st.SetItemsProcessed(st.iterations());
}

const char* sampler_name(int bits) {
    switch (bits) {
        case 16:
            return "unnorm_none";
        case 17:
            return "unnorm_clamp";
        case 18:
            return "unnorm_edge";
        case 24:
            return "norm_none";
        case 25:
            return "norm_clamp";
        case 26:
            return "norm_edge";
        case 27:
            return "norm_repeat";
        default:
            return "norm_mirrored";
    }
}

int register_all() {
    for (const read_kind& k : kinds)
        for (int bits : {16, 17, 18, 24, 25, 26, 27, 28}) {
            const std::string base = std::string(k.name) + "/" + sampler_name(bits);
            benchmark::RegisterBenchmark((base + "/scalar").c_str(),
                                         [&k, bits](benchmark::State& st) { run_scalar(st, k, bits); });
            for (level l : tavn_host::available_levels())
                benchmark::RegisterBenchmark((base + "/" + tavn_host::level_name(l)).c_str(),
                                             [&k, bits, l](benchmark::State& st) { run_library(st, l, k, bits); });
        }
    return 0;
}
// Initialising this registers the cases before main runs. It must stay below kinds, which
// register_all() walks.
const int registered = register_all();

}  // namespace
