/*
 * Chooses an instruction-set level, loads the library and finds its tables, and builds the
 * descriptors and fenced memory that slots work on. A caller takes a level from pick_level, uses
 * it to index the tables of a library object, and hands a slot a descriptor from an image or
 * make_desc. Descriptors own nothing: they point at the image's pixels and at constant tables
 * shared by the process, so an image must outlive its descriptors. A library object must likewise
 * outlive the slots taken from it, since its destructor closes the handle.
 */
#include "host.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tavn_host {

bool processor_has(level l) {
    __builtin_cpu_init();
    // SSE2 is required at every level; the level's row then adds its own demands.
    bool has = __builtin_cpu_supports("sse2");
    if (has_sse41(l)) has = has && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    if (has_avx(l)) has = has && __builtin_cpu_supports("avx");
    return has;
}

// Keeps the lowest-first order of all_levels, which pick_level relies on when it takes the last
// entry as the best.
std::vector<level> available_levels() {
    std::vector<level> out;
    for (level l : all_levels)
        if (processor_has(l)) out.push_back(l);
    return out;
}

namespace {
template <class Levels>
std::string names_of(const Levels& levels) {
    std::string names;
    for (level l : levels) names += std::string(names.empty() ? "" : ", ") + level_name(l);
    return names;
}
[[noreturn]] void refuse_level(const char* want, const char* why, const std::vector<level>& available) {
    std::fprintf(stderr, "TAVN_HOST_LEVEL=%s refused: %s (levels: %s; this processor runs: %s)\n", want, why,
                 names_of(all_levels).c_str(), names_of(available).c_str());
    std::exit(EXIT_FAILURE);
}
}  // namespace

level pick_level(const char* want, const std::vector<level>& available) {
    // With no name and an empty list this still yields the lowest level instead of failing.
    if (!want) return available.empty() ? all_levels[0] : available.back();
    for (level l : all_levels)
        if (std::strcmp(want, level_name(l)) == 0) {
            // The name is a real level here, so the refusal can give a different reason than for
            // an unknown name.
            if (std::find(available.begin(), available.end(), l) == available.end())
                refuse_level(want, "this processor lacks that level", available);
            return l;
        }
    // A variable that is set but empty also ends here, as it is not null and matches no name.
    // refuse_level never returns, so no return statement is needed.
    refuse_level(want, "no level has that name", available);
}

level pick_level() { return pick_level(std::getenv("TAVN_HOST_LEVEL"), available_levels()); }

// The public header declares both tables of every level.
#define TAVN_HOST_DECLARED_(name, ns, sse41, avx)                                               \
    static_assert(sizeof __FunctionTable_##name == TAVN_INTERLEAVED_SLOTS * sizeof(tavn_slot)); \
    static_assert(sizeof __FunctionTableTransposed_##name == TAVN_TRANSPOSED_SLOTS * sizeof(tavn_slot));
// sizeof does not evaluate its operand, so these checks create no link-time need for the tables,
// which are found through dlsym.
TAVN_LEVELS(TAVN_HOST_DECLARED_)
#undef TAVN_HOST_DECLARED_

std::string table_name(level l, bool transposed) {
    return std::string(transposed ? "__FunctionTableTransposed_" : "__FunctionTable_") + level_name(l);
}

library::library(const char* path) : path_(path) {
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
    // symbols out of global lookup, so they are reached through this handle.
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    for (level l : all_levels) {
        int i = static_cast<int>(l);
        interleaved_[i] = static_cast<const tavn_slot*>(dlsym(handle_, table_name(l, false).c_str()));
        transposed_[i] = static_cast<const tavn_slot*>(dlsym(handle_, table_name(l, true).c_str()));
        // Both tables of every level must exist, even of levels this processor cannot run.
        if (!interleaved_[i] || !transposed_[i]) throw std::runtime_error("a table is missing in " + path_);
    }
}

library::~library() {
    if (handle_) dlclose(handle_);
}

const library& default_library() {
    // The environment is read at the first call only; later changes have no effect once the load
    // has succeeded.
    static const library lib(std::getenv("TAVN_LIBRARY") ? std::getenv("TAVN_LIBRARY") : TAVN_LIBRARY_PATH);
    return lib;
}

namespace {

struct host_tables {
    alignas(16) unsigned char consts[TAVN_CONST_VECTORS_BYTES];
    alignas(16) unsigned char masks[TAVN_MASK_VECTORS_BYTES];
    host_tables() {
        std::memset(consts, 0, sizeof consts);
        std::memset(masks, 0, sizeof masks);
        fill_f(TAVN_CONST_HALVES, 0.5f);
        fill_f(TAVN_CONST_ONES, 1.0f);
        fill_f(TAVN_CONST_ROUND_LIMIT, 8388608.0f);
        fill_f(TAVN_CONST_FOURS, 4.0f);
        for (int32_t k = 0; k < 4; ++k) std::memcpy(consts + TAVN_CONST_LANE_INDEX + 4 * k, &k, 4);
        // Every bit but the sign, so an AND with it gives a float's absolute value.
        const uint32_t abs_mask = 0x7FFFFFFFu;
        for (int k = 0; k < 4; ++k) std::memcpy(masks + TAVN_MASK_ABS + 4 * k, &abs_mask, 4);
    }
    void fill_f(int offset, float v) {
        for (int k = 0; k < 4; ++k) std::memcpy(consts + offset + 4 * k, &v, 4);
    }
};

const host_tables& tables() {
    static const host_tables t;
    return t;
}

size_t page_size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// [guard page][pages holding `bytes`][guard page]; returns the mapping and
// the placement of the bytes flush against the chosen guard.
char* map_fenced(size_t bytes, guard side, size_t offset, void** mapping, size_t* mapping_bytes) {
    const size_t page = page_size();
    // Rounds up to whole pages and adds one spare. With 4096-byte pages, 64 bytes and offset 0
    // give 2 pages, 8192 bytes, and a mapping of 16384 with both guards.
    const size_t inner = ((bytes + offset + page - 1) / page + 1) * page;
    *mapping_bytes = inner + 2 * page;
    void* m = mmap(nullptr, *mapping_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    char* base = static_cast<char*>(m);
    mprotect(base, page, PROT_NONE);
    mprotect(base + page + inner, page, PROT_NONE);
    *mapping = m;
    if (side == guard::before) return base + page + offset;
    // Continuing that example, the bytes start 8128 into the inner pages and end exactly where the
    // rear guard begins. A nonzero offset leaves that many bytes between them and the guard.
    return base + page + inner - bytes - offset;
}

}  // namespace

const void* const_vectors() { return tables().consts; }
const void* mask_vectors() { return tables().masks; }

image_desc make_desc(void* data, int width, int height, int depth, size_t row_pitch, size_t slice_pitch) {
    image_desc d;
    std::memset(&d, 0, sizeof d);
    const int ext[4] = {width, height, depth, 1};
    for (int k = 0; k < 4; ++k) {
        // A width of 5 gives max_index 4 and size 5.0; the unused fourth extent of 1 gives 0 and
        // 1.0.
        d.max_index[k] = ext[k] - 1;
        d.size[k] = static_cast<float>(ext[k]);
    }
    d.row_pitch = row_pitch;
    d.slice_pitch = slice_pitch;
    d.data = data;
    d.const_vectors = const_vectors();
    d.mask_vectors = mask_vectors();
    return d;
}

image::image(int width, int height, int depth, guard side, size_t row_pitch, size_t slice_pitch)
    : width_(width), height_(height), depth_(depth) {
    row_pitch_ = row_pitch ? row_pitch : static_cast<size_t>(width) * 4;
    // Uses row_pitch_, so it must follow the line above. The byte count leaves out padding after
    // the last row: 5 x 3 x 2 with row pitch 32 has slice pitch 96 and 96 + 64 + 20 = 180 bytes,
    // so the last pixel can touch the guard.
    slice_pitch_ = slice_pitch ? slice_pitch : row_pitch_ * static_cast<size_t>(height);
    // the last pixel ends the pixel bytes
    bytes_ = slice_pitch_ * static_cast<size_t>(depth - 1) + row_pitch_ * static_cast<size_t>(height - 1) +
             static_cast<size_t>(width) * 4;
    data_ = map_fenced(bytes_, side, 0, &mapping_, &mapping_bytes_);
}

image::~image() {
    if (mapping_) munmap(mapping_, mapping_bytes_);
}

float* image::at(int x, int y, int z) {
    // Pitches count bytes, so the sum is done on a char pointer before the cast.
    return reinterpret_cast<float*>(data_ + static_cast<size_t>(z) * slice_pitch_ +
                                    static_cast<size_t>(y) * row_pitch_ + static_cast<size_t>(x) * 4);
}
float image::get(int x, int y, int z) const { return *const_cast<image*>(this)->at(x, y, z); }
void image::set(int x, int y, int z, float v) { *at(x, y, z) = v; }
uint32_t image::bits(int x, int y, int z) const {
    uint32_t b;
    // pitches need not be multiples of 4: copy bytes, not a float
    std::memcpy(&b, reinterpret_cast<const char*>(const_cast<image*>(this)->at(x, y, z)), 4);
    return b;
}
// Copies the raw pattern, so NaN payloads arrive unchanged.
void image::set_bits(int x, int y, int z, uint32_t b) { std::memcpy(reinterpret_cast<char*>(at(x, y, z)), &b, 4); }

image_desc image::base_desc() const { return make_desc(data_, width_, height_, 1, row_pitch_, slice_pitch_); }
image_desc image::desc_2d() const { return base_desc(); }
// Row pitch 0 makes any y land on row 0.
image_desc image::desc_1d() const { return make_desc(data_, width_, 1, 1, 0, slice_pitch_); }
image_desc image::desc_3d() const { return make_desc(data_, width_, height_, depth_, row_pitch_, slice_pitch_); }
image_desc image::desc_array() const { return desc_3d(); }
image_desc image::desc_1d_array() const { return make_desc(data_, width_, 1, depth_, row_pitch_, slice_pitch_); }

guarded_bytes::guarded_bytes(size_t bytes, guard side, size_t offset_in_page) {
    data_ = map_fenced(bytes, side, offset_in_page, &mapping_, &mapping_bytes_);
}
guarded_bytes::~guarded_bytes() {
    if (mapping_) munmap(mapping_, mapping_bytes_);
}

}  // namespace tavn_host
