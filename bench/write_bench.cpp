// Span write cost per pixel on every level, destination on a 16-byte
// boundary and 4 bytes past one, against a plain scalar loop in the same
// run. Counters: ns per pixel.
#include <benchmark/benchmark.h>
#include <host.h>

#include <cstdlib>
#include <cstring>

namespace {

using tavn_host::level;

constexpr int kPixels = 1024;

// Destination and source at fixed places of one arena, far enough apart
// in the low address bits that no run pays for 4K aliasing by accident.
struct span_setup {
    explicit span_setup(bool transposed) {
        arena = static_cast<float*>(std::aligned_alloc(64, kArenaBytes));
        src = arena + kSourceOffset / 4;
        const int floats = kPixels * (transposed ? 4 : 16) / 4;
        for (int k = 0; k < floats; ++k) src[k] = static_cast<float>(k);
        dst_storage = arena;
    }
    ~span_setup() { std::free(arena); }
    static constexpr size_t kArenaBytes = 256 * 1024;
    static constexpr size_t kSourceOffset = 128 * 1024 + 2048 + 64;
    float* arena;
    float* dst_storage;
    float* src;  // 16-byte aligned
};

// What a caller without the library would write: one 4-byte copy per pixel.
__attribute__((noinline)) void scalar_span(float* dst, const float* src, int count, int stride) {
#pragma clang loop vectorize(disable) interleave(disable)
    for (int k = 0; k < count; ++k) std::memcpy(dst + k, src + k * stride, 4);
}

void BM_span_scalar(benchmark::State& state) {
    const bool transposed = state.range(0) != 0;
    const int misalign = static_cast<int>(state.range(1));
    span_setup s(transposed);
    float* dst = s.dst_storage + misalign;
    for (auto _ : state) {
        scalar_span(dst, s.src, kPixels, transposed ? 1 : 4);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPixels,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_span_library(benchmark::State& state) {
    const bool transposed = state.range(0) != 0;
    const int misalign = static_cast<int>(state.range(1));
    const level l = static_cast<level>(state.range(2));
    if (!tavn_host::processor_has(l)) {
        state.SkipWithError("level not available");
        return;
    }
    const tavn_host::library& lib = tavn_host::default_library();
    const tavn_slot f =
        transposed ? lib.transposed(l)[TAVN_T_WRITE_ARRAY_2D_FI] : lib.interleaved(l)[TAVN_I_WRITE_ARRAY_2D_FI];
    const auto write = tavn_host::as<tavn_write_array_fn>(f);
    span_setup s(transposed);
    const image_desc d =
        tavn_host::make_desc(s.dst_storage + misalign, kPixels, 1, 1, static_cast<size_t>(kPixels) * 4, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(write(&d, 0, 0, kPixels, s.src));
        benchmark::ClobberMemory();
    }
    state.SetLabel(tavn_host::level_name(l));
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPixels,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// args: transposed, destination misalignment in floats (0 aligned, 1 = 4 bytes past)
BENCHMARK(BM_span_scalar)->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_span_library)->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}});

}  // namespace
