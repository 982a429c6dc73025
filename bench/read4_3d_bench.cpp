// Per-sample cost of the four-wide 3D reads on every level and layout, next
// to the plain scalar baseline (four one-pixel 3D reads in plain C++) on the
// same inputs: random coordinates in a 64^3 and in a 256^3 image.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common.h"
#include "plain.h"

namespace {

constexpr int groups = 1024;

struct group3 {
    tavn_float4 x, y, z;
};
using input = std::vector<group3>;

// Random samples inside the image, within every mode's limits.
input make_input(int bits, int n) {
    // The seed depends only on bits and n, so run_read4_3d and run_plain, called with the same
    // pair, time identical coordinates. For bits 24 and n 64 it is 4321 + 168 + 64 = 4553.
    std::mt19937 rng(4321 + bits * 7 + n);
    std::uniform_real_distribution<float> u(0.5f, n - 0.5f);
    const bool norm = bits & 8;
    input in(groups);
    for (group3& g : in)
        for (int l = 0; l < 4; ++l) {
            g.x[l] = u(rng), g.y[l] = u(rng), g.z[l] = u(rng);
            // Bit 8 selects normalized coordinates. With n = 64 the range 0.5 to 63.5 shrinks to
            // about 0.008 to 0.992, still half a voxel from each face.
            if (norm) g.x[l] /= n, g.y[l] /= n, g.z[l] /= n;
        }
    return in;
}

struct volume {
    std::unique_ptr<tavn_host::image> img;
    image_desc d;
    explicit volume(int n) : img(std::make_unique<tavn_host::image>(n, n, n)) {
        // Each axis has its own weight in the value: voxel (2, 3, 4) holds 1 + 2 + 0.003 + 1 =
        // 4.003.
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) img->set(x, y, z, 1.0f + x + 0.001f * y + 0.25f * z);
        d = img->desc_3d();
    }
};
const image_desc* volume_of(int n) {
    // The first call fills both volumes whatever n is, and it comes before the timed loop. An n
    // other than 64 gets the 256 volume.
    static volume v64(64), v256(256);
    return n == 64 ? &v64.d : &v256.d;
}

void run_read4_3d(benchmark::State& st, const bench::target& t, int bits, int n) {
    const input in = make_input(bits, n);
    const image_desc* d = volume_of(n);
    const tavn_slot f = t.slot(TAVN_I_READ4_3D_FF, TAVN_T_READ4_3D_FF, bits);
    for (auto _ : st) {
        for (const group3& g : in) {
            if (t.transposed) {
                planes4 p = tavn_host::call_read4_3d_transposed(t.l, f, d, g.x, g.y, g.z);
                benchmark::DoNotOptimize(p);
            } else {
                colors4 c = tavn_host::call_read4_3d(t.l, f, d, g.x, g.y, g.z);
                benchmark::DoNotOptimize(c);
            }
        }
    }
    // A group holds four samples, so an iteration counts 4096 and the rate compares directly with
    // run_plain's.
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

void run_plain(benchmark::State& st, int bits, int n) {
    const input in = make_input(bits, n);
    const bench::plain p{volume_of(n)};
    for (auto _ : st) {
        for (const group3& g : in) {
            bench::rgba out[4];
            for (int l = 0; l < 4; ++l) out[l] = p.read(bits, g.x[l], g.y[l], g.z[l]);
            benchmark::DoNotOptimize(out);
        }
    }
    st.SetItemsProcessed(st.iterations() * groups * 4);
}

// The value is only a handle: the initialiser registers the cases as a side effect, before main
// runs.
const bool registered = [] {
    for (const bench::sampler_desc& s : bench::float_samplers)
        for (int n : {64, 256})
            bench::add("read4_3d_ff", s.name, "random_" + std::to_string(n), bench::layouts::both, run_read4_3d,
                       run_plain, s.bits, n);
    return true;
}();

}  // namespace
