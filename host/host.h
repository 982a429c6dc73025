// The test host: our stand-in for the runtime that loads libtavn. It loads
// the library with dlopen, finds the six tables by name, picks a level for
// this processor, fills descriptors, owns the host constant tables and
// casts slots to their family types. Tests, benchmarks and the example
// reach the library only through it.
#pragma once

#include <tavn/tavn.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../simd/levels.h"

namespace tavn_host {

// The levels of simd/levels.h, lowest first, named as their namespaces,
// and their rows: the name, and what the level has (SSE4.1 and SSSE3;
// first-generation AVX, whose eight-lane values travel in 256-bit
// registers).
#define TAVN_HOST_ENUM_(name, ns, sse41, avx) ns,
enum class level { TAVN_LEVELS(TAVN_HOST_ENUM_) };
#undef TAVN_HOST_ENUM_
#define TAVN_HOST_ALL_(name, ns, sse41, avx) level::ns,
constexpr level all_levels[] = {TAVN_LEVELS(TAVN_HOST_ALL_)};
#undef TAVN_HOST_ALL_
constexpr int level_count = static_cast<int>(sizeof all_levels / sizeof all_levels[0]);

struct level_row {
    const char* name;
    bool sse41, avx;
};
#define TAVN_HOST_ROW_(name, ns, sse41, avx) {#name, sse41 != 0, avx != 0},
constexpr level_row level_rows[] = {TAVN_LEVELS(TAVN_HOST_ROW_)};
#undef TAVN_HOST_ROW_

constexpr const char* level_name(level l) { return level_rows[static_cast<int>(l)].name; }
constexpr bool has_sse41(level l) { return level_rows[static_cast<int>(l)].sse41; }
constexpr bool has_avx(level l) { return level_rows[static_cast<int>(l)].avx; }

bool processor_has(level l);
// Levels this processor runs, lowest first.
std::vector<level> available_levels();
// The best level of this processor, or the one named by the environment
// variable TAVN_HOST_LEVEL. A name that is no level's, or a level the
// processor lacks, is refused: a message on standard error and exit status 1.
level pick_level();
// The same with the name (or null for none) and the processor's levels given.
level pick_level(const char* want, const std::vector<level>& available);

// The loaded library and its six tables.
class library {
public:
    explicit library(const char* path = TAVN_LIBRARY_PATH);
    ~library();
    library(const library&) = delete;
    library& operator=(const library&) = delete;

    const tavn_slot* interleaved(level l) const { return interleaved_[static_cast<int>(l)]; }
    const tavn_slot* transposed(level l) const { return transposed_[static_cast<int>(l)]; }
    void* handle() const { return handle_; }
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    const tavn_slot* interleaved_[level_count] = {};
    const tavn_slot* transposed_[level_count] = {};
};

// The library at TAVN_LIBRARY_PATH (or $TAVN_LIBRARY), loaded once.
const library& default_library();

// Name of the table symbol of a level and layout.
std::string table_name(level l, bool transposed);

// Sampler bits of a sampler (mip mode 0 unless given).
constexpr int sampler_bits(int addressing, bool normalized, bool linear, int mip = 0) {
    return addressing | (normalized ? 8 : 0) | (linear ? 16 : 0) | (mip << 6);
}

// A slot cast to its family's function type.
template <class F>
F as(tavn_slot s) {
    return reinterpret_cast<F>(s);
}

// The host's constant tables, 16-byte aligned, filled with the values the
// library reads (everything else zero).
const void* const_vectors();
const void* mask_vectors();

// Which side of an image sits flush against its guard page.
enum class guard { after, before };

// An image in memory fenced by inaccessible pages: a read or write past the
// fenced side of the pixels faults. Pixels are float32.
class image {
public:
    // width x height x depth (depth = slices of a 3D image or layers of an
    // array; 1 for a 2D image). row_pitch/slice_pitch 0 mean tightly packed.
    image(int width, int height, int depth = 1, guard side = guard::after, size_t row_pitch = 0,
          size_t slice_pitch = 0);
    ~image();
    image(const image&) = delete;
    image& operator=(const image&) = delete;

    float* at(int x, int y, int z = 0);
    float get(int x, int y, int z = 0) const;
    void set(int x, int y, int z, float v);
    uint32_t bits(int x, int y, int z = 0) const;
    void set_bits(int x, int y, int z, uint32_t b);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    size_t row_pitch() const { return row_pitch_; }
    size_t slice_pitch() const { return slice_pitch_; }
    void* data() const { return data_; }
    size_t bytes() const { return bytes_; }

    // Descriptors of this image seen as each image kind.
    image_desc desc_2d() const;        // width x height
    image_desc desc_1d() const;        // row 0 only, row pitch 0, height 1
    image_desc desc_3d() const;        // width x height x depth
    image_desc desc_array() const;     // 2D array: depth layers
    image_desc desc_1d_array() const;  // 1D array: depth layers of row 0

private:
    image_desc base_desc() const;
    int width_, height_, depth_;
    size_t row_pitch_, slice_pitch_, bytes_;
    void* mapping_ = nullptr;
    size_t mapping_bytes_ = 0;
    char* data_ = nullptr;
};

// A descriptor filled from its parts (the const tables set to the host's).
image_desc make_desc(void* data, int width, int height, int depth, size_t row_pitch, size_t slice_pitch);

// Memory fenced by guard pages, for destinations and sources of writes.
class guarded_bytes {
public:
    guarded_bytes(size_t bytes, guard side = guard::after, size_t offset_in_page = 0);
    ~guarded_bytes();
    guarded_bytes(const guarded_bytes&) = delete;
    guarded_bytes& operator=(const guarded_bytes&) = delete;
    void* data() const { return data_; }

private:
    void* mapping_ = nullptr;
    size_t mapping_bytes_ = 0;
    char* data_ = nullptr;
};

// Calls of the four-wide and span families. Tests, benchmarks and the
// example call these slots only through here, so that how their values
// travel is settled in one place.
colors4 call_read4(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y);
planes4 call_read4_transposed(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y);
colors4 call_read4_3d(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y, tavn_float4 z);
planes4 call_read4_3d_transposed(level l, tavn_slot f, const image_desc* d, tavn_float4 x, tavn_float4 y,
                                 tavn_float4 z);
int32_t call_read_array(level l, tavn_slot f, const image_desc* d, int32_t start, uintptr_t count, float* out_colors,
                        tavn_float4 origin, tavn_float4 step);
int32_t call_read_array_transposed(level l, tavn_slot f, const image_desc* d, int32_t start, uintptr_t count,
                                   float* out_r, float* out_g, float* out_b, float* out_a, tavn_float4 origin,
                                   tavn_float4 step);

// Calls of the eight-lane families and the four-pixel write. An AVX-level
// function takes its eight-lane vectors in 256-bit registers, which only AVX
// code can pass, and on i386 these families take four vector registers,
// which no compiler passes: these calls pick the right calling code.
colors8 call_read8(level l, tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
planes8 call_read8_transposed(level l, tavn_slot f, const image_desc* d, const float x[8], const float y[8]);
void call_write4(level l, tavn_slot f, tavn_float4 c0, tavn_float4 c1, tavn_float4 c2, tavn_float4 c3,
                 const image_desc* d, tavn_int4 coord);
void call_write8(level l, tavn_slot f, const float v[4][8], const image_desc* d, tavn_int4 coord);

}  // namespace tavn_host
