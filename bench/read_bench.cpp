// Per-read cost of the one-pixel reads (float and integer results, at float
// and integer coordinates, of 2D and 3D images and 2D arrays) on every
// level, next to the plain scalar baseline of the same read, on random
// coordinates: within the image under clamp_none, a quarter of the image
// past either side under the other modes, and layers past both ends of an
// array's stack.
#include <benchmark/benchmark.h>
#include <host.h>

#include <random>
#include <vector>

#include "common.h"
#include "plain.h"

namespace {

enum image_kind { image_2d, image_3d, image_array };

// One read under test. The field is the table index of its entry for bits 0, and run_library adds
// the sampler bits to it. The result and int_coords members together decide which function type
// the entry is called through, so they must agree with the field.
struct family {
    const char* name;
    int field;  // transposed table
    image_kind kind;
    bool int_coords;
    char result;  // 'f' float, 'i' signed, 'u' unsigned
};

const family read_2d_ff{"read_2d_ff", TAVN_T_READ_2D_FF, image_2d, false, 'f'};
const family read_3d_ff{"read_3d_ff", TAVN_T_READ_3D_FF, image_3d, false, 'f'};
const family read_2d_arr_ff{"read_2d_arr_ff", TAVN_T_READ_2D_ARR_FF, image_array, false, 'f'};
const family read_2d_fi{"read_2d_fi", TAVN_T_READ_2D_FI, image_2d, true, 'f'};
const family read_3d_fi{"read_3d_fi", TAVN_T_READ_3D_FI, image_3d, true, 'f'};
const family read_2d_arr_fi{"read_2d_arr_fi", TAVN_T_READ_2D_ARR_FI, image_array, true, 'f'};
const family read_2d_if{"read_2d_if", TAVN_T_READ_2D_IF, image_2d, false, 'i'};
const family read_2d_arr_uf{"read_2d_arr_uf", TAVN_T_READ_2D_ARR_UF, image_array, false, 'u'};
const family read_3d_ii{"read_3d_ii", TAVN_T_READ_3D_II, image_3d, true, 'i'};

constexpr int coords_per_run = 4096;

// Values of both signs and fractions, so that the integer results convert something.
struct images {
    tavn_host::image flat{256, 256}, volume{64, 64, 64}, stack{256, 256, 8};
    image_desc d2, d3, arr;
    images() {
        // The remainder lies in 0 to 2000, so values stay between -750 and 750. Pixel (1, 0, 0)
        // holds (7 - 1000) * 0.75 = -744.75, which is negative and has a fraction.
        for (tavn_host::image* im : {&flat, &volume, &stack})
            for (int z = 0; z < im->depth(); ++z)
                for (int y = 0; y < im->height(); ++y)
                    for (int x = 0; x < im->width(); ++x)
                        im->set(x, y, z, static_cast<float>((x * 7 + y * 13 + z * 5) % 2001 - 1000) * 0.75f);
        d2 = flat.desc_2d();
        d3 = volume.desc_3d();
        arr = stack.desc_array();
    }
    const image_desc& of(image_kind k) const { return k == image_2d ? d2 : k == image_3d ? d3 : arr; }
};
// Built on the first call, which make_coords makes before any timing starts, and then shared by
// all cases.
const images& imgs() {
    static const images i;
    return i;
}

// wrapped: a vector type's alignment attribute is lost as a template argument
struct fcoord {
    tavn_float4 v;
};
struct icoord {
    tavn_int4 v;
};
// Both lists are filled for every family, and the loops walk the one that int_coords selects.
struct coords {
    std::vector<fcoord> f;
    std::vector<icoord> i;
};

coords make_coords(const family& fam, int bits) {
    const image_desc& d = imgs().of(fam.kind);
    // Seeded from the sampler bits and the family's field alone, so that run_library and run_plain
    // each rebuild the same coordinates for a case.
    std::mt19937 rng(0x62656e63u + 31 * bits + fam.field);
    // The low three bits are the address mode, where 0 is clamp_none and needs coordinates inside
    // the image. Bit 8 asks for normalized coordinates.
    const bool inside = (bits & 7) == 0, normalized = bits & 8;
    coords c;
    for (int n = 0; n < coords_per_run; ++n) {
        float f[3];
        int32_t i[3];
        for (int a = 0; a < 3; ++a) {
            const float W = d.size[a];
            // The layer of an array is never normalized, so this branch leaves before the division
            // below. It also goes past the stack under clamp_none, unlike x and y: with 8 layers
            // the float layer runs from -1 to 9.
            if (a == 2 && fam.kind == image_array) {
                f[a] = std::uniform_real_distribution<float>(-1.0f, W + 1.0f)(rng);
                i[a] = std::uniform_int_distribution<int32_t>(-2, d.max_index[a] + 2)(rng);
                continue;
            }
            // For a size of 256 this gives 0.5 to 255.5 inside, and -64 to 320 otherwise.
            // Normalized, the wider range is -0.25 to 1.25 whatever the size.
            const float lo = inside ? 0.5f : -0.25f * W, hi = inside ? W - 0.5f : 1.25f * W;
            const float u = std::uniform_real_distribution<float>(lo, hi)(rng);
            f[a] = normalized ? u / W : u;
            // Integer coordinates are pixel indices and ignore the normalized bit. Outside
            // clamp_none they go at most 4 pixels past either end.
            i[a] = inside ? std::uniform_int_distribution<int32_t>(0, d.max_index[a])(rng)
                          : std::uniform_int_distribution<int32_t>(-4, d.max_index[a] + 4)(rng);
        }
        c.f.push_back({tavn_float4{f[0], f[1], f[2], 0.0f}});
        c.i.push_back({tavn_int4{i[0], i[1], i[2], 0}});
    }
    return c;
}

// Fn must be the signature of the function in the slot, and Coords the list whose vectors it
// takes. The cast is done once, so the timed loop holds only the indirect calls.
template <class Fn, class Coords>
void library_loop(benchmark::State& st, tavn_slot s, const image_desc& d, const Coords& cs) {
    const Fn fn = tavn_host::as<Fn>(s);
    for (auto _ : st)
        for (const auto& c : cs) benchmark::DoNotOptimize(fn(&d, c.v));
    st.SetItemsProcessed(st.iterations() * coords_per_run);
}

void run_library(benchmark::State& st, const bench::target& t, const family& fam, int bits) {
    const coords c = make_coords(fam, bits);
    const image_desc& d = imgs().of(fam.kind);
    // The entries of a family are consecutive by sampler bits: bits 17 reads the table at field +
    // 17.
    const tavn_slot s = t.table[fam.field + bits];
    if (fam.result == 'f')
        return fam.int_coords ? library_loop<tavn_read_fi_fn>(st, s, d, c.i)
                              : library_loop<tavn_read_ff_fn>(st, s, d, c.f);
    if (fam.result == 'i')
        return fam.int_coords ? library_loop<tavn_read_ii_fn>(st, s, d, c.i)
                              : library_loop<tavn_read_if_fn>(st, s, d, c.f);
    return fam.int_coords ? library_loop<tavn_read_ui_fn>(st, s, d, c.i) : library_loop<tavn_read_uf_fn>(st, s, d, c.f);
}

// Read is a template parameter, not a function pointer, so the compiler can inline the baseline
// read into the loop.
template <class Coords, class Read>
void plain_loop(benchmark::State& st, const Coords& cs, Read read) {
    for (auto _ : st)
        for (const auto& c : cs) benchmark::DoNotOptimize(read(c.v));
    st.SetItemsProcessed(st.iterations() * coords_per_run);
}

// The colour of the sample, then its conversion: each read picked once, outside the loop.
template <class Convert>
void plain_read(benchmark::State& st, const family& fam, int bits, const coords& c, Convert convert) {
    const bench::plain p{&imgs().of(fam.kind)};
    // The integer reads take the address mode alone, since they are given neither filtering nor
    // normalized coordinates.
    const int addr = bits & 7;
    if (fam.int_coords) {
        if (fam.kind == image_array)
            return plain_loop(st, c.i, [&](tavn_int4 v) { return convert(p.read_array_int(addr, v[0], v[1], v[2])); });
        // A 2D read passes 0 for z, because make_coords fills the third lane for 2D images too.
        const int dims = fam.kind == image_3d ? 3 : 2;
        return plain_loop(
            st, c.i, [&](tavn_int4 v) { return convert(p.read_int(addr, dims, v[0], v[1], dims == 3 ? v[2] : 0)); });
    }
    if (fam.kind == image_array)
        return plain_loop(st, c.f, [&](tavn_float4 v) { return convert(p.read_array(bits, v[0], v[1], v[2])); });
    if (fam.kind == image_3d)
        return plain_loop(st, c.f, [&](tavn_float4 v) { return convert(p.read(bits, v[0], v[1], v[2])); });
    return plain_loop(st, c.f, [&](tavn_float4 v) { return convert(p.read(bits, v[0], v[1])); });
}

// Mirrors the choice in run_library. The conversion to int or uint runs inside the timed loop, as
// the library's integer reads include theirs; float results pass through unchanged.
void run_plain(benchmark::State& st, const family& fam, int bits) {
    const coords c = make_coords(fam, bits);
    if (fam.result == 'f') return plain_read(st, fam, bits, c, [](const bench::rgba& r) { return r; });
    if (fam.result == 'i') return plain_read(st, fam, bits, c, bench::to_int);
    return plain_read(st, fam, bits, c, bench::to_uint);
}

struct read_cases {
    const family* fam;
    std::vector<int> bits;
};

// Must stay below the families: statics of one file are initialised in order of definition, and
// this initialiser reads them.
const bool registered = [] {
    // Samplers with the linear bit, 16. Adding 8 makes them normalized and the low three bits give
    // the address mode, so 26 = 16 + 8 + 2 is linear, normalized, mode 2. Modes 3 and 4 appear
    // only together with the normalized bit.
    const std::vector<int> linear = {16, 17, 18, 24, 25, 26, 27, 28};
    const read_cases cases[] = {
        {&read_2d_ff, {0, 1, 10, 11, 12}},
        {&read_2d_ff, linear},
        {&read_3d_ff, {10, 11}},
        {&read_3d_ff, linear},
        {&read_2d_arr_ff, {2, 12}},
        {&read_2d_arr_ff, linear},
        {&read_2d_fi, {2}},
        {&read_3d_fi, {1}},
        {&read_2d_arr_fi, {1}},
        {&read_2d_if, {2}},
        {&read_2d_arr_uf, {11}},
        {&read_3d_ii, {2}},
    };
    // A family may fill two rows, its own samplers and the shared linear list. The rows come to 39
    // registrations, and each one passes the family and bits on to both run functions.
    for (const read_cases& c : cases)
        for (int bits : c.bits)
            bench::add(c.fam->name, bench::sampler_name(bits), "random", bench::layouts::transposed_only, run_library,
                       run_plain, *c.fam, bits);
    return true;
}();

}  // namespace
