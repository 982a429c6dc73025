// Span write cost per pixel on every level and layout, destination on a
// 16-byte boundary and 4 bytes past one, next to the plain scalar write of
// the same pixels.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cstdlib>

#include "common.h"
#include "plain.h"

namespace {

constexpr int kPixels = 1024;

// Destination and source at fixed places of one arena, far enough apart
// in the low address bits that no run pays for 4K aliasing by accident.
struct span_setup {
    span_setup() {
        arena = static_cast<float*>(std::aligned_alloc(64, kArenaBytes));
        src = arena + kSourceOffset / 4;
        for (int k = 0; k < 4 * kPixels; ++k) src[k] = static_cast<float>(k);
    }
    ~span_setup() { std::free(arena); }
    static constexpr size_t kArenaBytes = 256 * 1024;
    static constexpr size_t kSourceOffset = 128 * 1024 + 2048 + 64;
    float* arena;
    float* src;  // 16-byte aligned: RGBA colours, or the R plane first
};

const char* input_name(int misalign) { return misalign ? "unaligned" : "aligned"; }

void run_library(benchmark::State& st, const bench::target& t, int misalign) {
    const auto write =
        tavn_host::as<tavn_write_array_fn>(t.slot(TAVN_I_WRITE_ARRAY_2D_FI, TAVN_T_WRITE_ARRAY_2D_FI, 0));
    span_setup s;
    const image_desc d = tavn_host::make_desc(s.arena + misalign, kPixels, 1, 1, static_cast<size_t>(kPixels) * 4, 0);
    for (auto _ : st) {
        benchmark::DoNotOptimize(write(&d, 0, 0, kPixels, s.src));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kPixels);
}

void run_plain(benchmark::State& st, int misalign) {
    span_setup s;
    float* dst = s.arena + misalign;
    const bench::rgba* colours = reinterpret_cast<const bench::rgba*>(s.src);
    for (auto _ : st) {
        bench::write_span(dst, colours, kPixels);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kPixels);
}

const bool registered = [] {
    // destination misalignment in floats: 0 aligned, 1 = 4 bytes past
    for (int misalign : {0, 1})
        bench::add("write_array_2d_fi", bench::no_sampler, input_name(misalign), bench::layouts::both, run_library,
                   run_plain, misalign);
    return true;
}();

}  // namespace
