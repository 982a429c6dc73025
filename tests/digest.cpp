// Result digest: seeded calls of every served slot of the six tables, on
// every level this processor has, hashed per family and level. Two builds
// of the library give the same lines exactly when every result is the same
// (NaN results as one NaN), so comparing libraries is a diff of outputs.
//
//     tavn_digest                       the build's own library
//     TAVN_LIBRARY=libtavn.so tavn_digest
//
// Inputs stay inside what every library must serve alike: clamp_none reads
// see only coordinates whose taps lie in the image, integer clamp_none reads
// and all writes only pixels of the image, spans only finite origins and
// steps. Everything else (NaN, infinities, far coordinates) is fair game.
#include <host.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using tavn_host::guard;
using tavn_host::image;
using tavn_host::level;

// memcpy copies the four bytes as they are: no numeric conversion takes place, and the aliasing
// rule that a pointer cast would break is respected.
uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float from_bits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

const float inf = std::numeric_limits<float>::infinity();

// splitmix64: the same draws on both architectures and under any compiler
struct rng {
    // The whole state of the generator. Adding, removing or reordering a draw shifts the draws
    // that follow under the same seed, so inputs and hashes change although the library did not.
    // Digests made before and after such an edit cannot be compared.
    uint64_t s;
    explicit rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t u32() { return static_cast<uint32_t>(next() >> 32); }
    // Takes the high half of a 32 by 32 bit product instead of a remainder, which gives 0 to n -
    // 1: with n = 10, a draw of 0x80000000 gives 5. n = 0 gives 0, so a caller that uses the
    // result as an index must pass at least 1.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(u32()) * n) >> 32); }
    int32_t between(int32_t lo, int32_t hi) {  // inclusive
        // The width is computed in int, so hi - lo + 1 must fit there; the ranges used below are
        // small. between(-3, 7) asks below for 11 values and returns -3 to 7.
        return lo + static_cast<int32_t>(below(static_cast<uint32_t>(hi - lo + 1)));
    }
    // Keeps 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24 and 1 itself
    // is not reached. The sum in uniform is rounded, however, and may land on hi; inside_coord
    // therefore checks its value again before returning it.
    float unit() { return static_cast<float>(u32() >> 8) * 0x1p-24f; }
    float uniform(float lo, float hi) { return lo + (hi - lo) * unit(); }
    template <class T, size_t N>
    T pick(const T (&v)[N]) {
        return v[below(N)];
    }
};

// Takes in a whole word per step, not a byte. The order of the values counts as well as the values
// themselves, so a loop that feeds a digest must keep its order.
uint64_t fnv(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }
// The name is part of the seed, so renaming a family changes its inputs and its hash. The callers
// pass a shape index and a sampler but not the level: the levels of one family get identical
// calls, and their lines differ only if the results do.
uint64_t seed_of(const std::string& name, uint64_t a, uint64_t b) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : name) h = fnv(h, static_cast<unsigned char>(c));
    return fnv(fnv(h, a + 1), b + 1);
}

// The hash and call count of one family on one level.
struct digest {
    uint64_t h = 0xCBF29CE484222325ull;
    uint64_t calls = 0;
    // The single entry to the hash; value and exact both end here. Results of different kinds
    // share one running state, so a span's return code and its samples are hashed in call order.
    void word(uint32_t w) { h = fnv(h, w); }
    // a result float: every bit but a NaN's payload and sign
    void value(float f) { word(std::isnan(f) ? 0x7FC00000u : bits_of(f)); }
    // Reads through memcpy, so p may point at an integer vector that merely carries float bits, as
    // run_pixel does. n counts floats, not bytes. Zeros keep their sign here: -0 and +0 give
    // different hashes.
    void values(const void* p, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            float f;
            std::memcpy(&f, static_cast<const char*>(p) + 4 * k, 4);
            value(f);
        }
    }
    // integer results, and memory the library copied or wrote (a write
    // stores its value's bits, NaN payloads included): bit for bit
    void exact(const void* p, size_t bytes) {
        // Hashes whole words and leaves out a tail shorter than four bytes: with bytes = 10 it
        // takes two words and stops at 8. The sizes passed below for vectors and arrays are
        // multiples of four.
        for (size_t k = 0; k + 4 <= bytes; k += 4) {
            uint32_t w;
            std::memcpy(&w, static_cast<const char*>(p) + k, 4);
            word(w);
        }
    }
};

// ---- values ----

// A pixel: ordinary values, integers and half-integers (rounding ties),
// any bit pattern, and the specials.
uint32_t pixel_bits(rng& r) {
    // Quiet and signalling NaNs of both signs with various payloads, both infinities and zeros,
    // denormals, the largest finite values, and powers of two such as 2^31 (0x4F000000), where a
    // conversion to int32 leaves its range.
    static const uint32_t specials[] = {0x7FC00000u, 0xFFC00000u, 0x7FC12345u, 0xFFD55555u, 0x7F800001u, 0xFFA00001u,
                                        0x7F800000u, 0xFF800000u, 0x80000000u, 0x00000000u, 0x00000001u, 0x807FFFFFu,
                                        0x00400000u, 0x80000001u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x4F000000u, 0xCF000000u,
                                        0x4F800000u, 0x4B800001u, 0x3F800000u};
    // The weights are two in eight for the specials, one each for raw bits, integers and
    // half-integers, and three for plain values. The result is bits and not a float, so that a
    // signalling NaN reaches fill unchanged even where a float is returned through an x87
    // register, which would quiet it.
    switch (r.below(8)) {
        case 0:
        case 1:
            return r.pick(specials);
        case 2:
            return r.u32();
        case 3:
            return bits_of(static_cast<float>(r.between(-1000, 1000)));
        case 4:
            // A tie for rounding: -3 becomes -2.5, which rounds to -2 under ties-to-even and to -3
            // under ties-away.
            return bits_of(static_cast<float>(r.between(-50, 50)) + 0.5f);
        default:
            return bits_of(r.uniform(-100.0f, 100.0f));
    }
}

// Lanes that must not matter.
float junk(rng& r) {
    // Used for vector lanes that a call should ignore. NaNs and raw bit patterns make an
    // accidental use of such a lane show in the result, where a constant zero could hide it.
    switch (r.below(3)) {
        case 0:
            return from_bits(0x7FC00000u | (r.u32() & 0x3FFFFFu));
        case 1:
            return from_bits(r.u32());
        default:
            return static_cast<float>(r.between(-1000, 1000));
    }
}
int32_t junk_int(rng& r) { return r.below(2) ? static_cast<int32_t>(r.u32()) : r.between(-1000, 1000); }

// ---- coordinates ----

bool clamp_none(int bits) { return (bits & 7) == 0; }

// Whether a clamp_none coordinate s stays where its taps lie in an axis of
// extent S: linear [0.5, S - 0.5], nearest [0, S), after scaling.
bool inside(float s, float S, int bits) {
    // Tests the scaled product, because s * S is rounded and may leave the range although s was
    // derived from a position within it. A NaN fails the comparisons and counts as outside.
    const float c = (bits & 8) ? s * S : s;
    // Both ends belong to the linear range, while the nearest range excludes S. For S = 5 linear
    // accepts 0.5 to 4.5 and nearest accepts 0 up to but not including 5. For S = 1 linear leaves
    // the single position 0.5.
    if (bits & 16) return c >= 0.5f && c <= S - 0.5f;
    return c >= 0.0f && c < S;
}

// A clamp_none coordinate: uniform, pixel centres, quarters, integers and
// the very edges of the range.
float inside_coord(rng& r, float S, int bits) {
    const bool linear = bits & 16;
    const float lo = linear ? 0.5f : 0.0f, hi = linear ? S - 0.5f : S;
    const uint32_t n = static_cast<uint32_t>(S);
    float c;
    switch (r.below(6)) {
        case 0:
        case 1:
            c = r.uniform(lo, hi);
            break;
        case 2:
            c = static_cast<float>(r.below(n)) + 0.5f;
            break;
        case 3:
            // Counts the quarter steps with both ends included. For S = 5 under linear there are
            // 17 of them, 0.5 to 4.5. Under nearest there are 21, and the last one, 5.0, is
            // outside; the loop at the end moves it to the float just below 5.
            c = lo + static_cast<float>(r.below(static_cast<uint32_t>(4.0f * (hi - lo)) + 1)) * 0.25f;
            break;
        case 4:
            if (linear) {
                const float v[] = {lo, hi, std::nextafter(lo, inf), std::nextafter(hi, -inf)};
                c = r.pick(v);
            } else {
                const float v[] = {0.0f, -0.0f, std::nextafter(S, 0.0f), S - 1.0f, 0.5f};
                c = r.pick(v);
            }
            break;
        default:
            // Pixel 0 under linear gives 0, which lies below 0.5 and too far away for the nudging
            // loop, so it ends at the fallback in the middle.
            c = static_cast<float>(r.below(n));
            break;
    }
    float s = (bits & 8) ? c / S : c;
    // Repairs values that are off by a few units in the last place, such as those from dividing by
    // S and scaling back. It steps s towards the range, choosing the direction by the scaled
    // value, and gives up after eight steps.
    for (int k = 0; k < 8 && !inside(s, S, bits); ++k) {
        const float scaled = (bits & 8) ? s * S : s;
        s = std::nextafter(s, scaled < lo ? inf : -inf);
    }
    // The last resort, half the extent, meets inside for the extents used here: for S = 5 that is
    // 2.5 in pixels or 0.5 normalized. The function thus returns a usable coordinate whatever was
    // drawn above.
    if (!inside(s, S, bits)) s = (bits & 8) ? 0.5f : 0.5f * S;
    return s;
}

// A coordinate of one axis of extent S under the sampler: inside the
// clamp_none range, else anywhere in and around the image, the edges and
// the specials.
float axis_coord(rng& r, float S, int bits) {
    // Under clamp_none the choices below must not be reached, since most of them can leave the
    // image. Other modes accept them.
    if (clamp_none(bits)) return inside_coord(r, S, bits);
    const uint32_t n = static_cast<uint32_t>(S);
    float c;
    switch (r.below(10)) {
        case 0:
        case 1:
            c = r.uniform(-S - 3.0f, 2.0f * S + 3.0f);
            break;
        case 2:
            // Quarter steps from two pixels before the image to two after it. With S = 5 below
            // gets 37, so the integer runs from -8 to 28 and the coordinate from -2 to 7. The cast
            // to signed comes before the subtraction, which would otherwise wrap for small draws.
            c = static_cast<float>(static_cast<int32_t>(r.below(4 * n + 17)) - 8) * 0.25f;
            break;
        case 3:
            c = static_cast<float>(static_cast<int32_t>(r.below(n + 4)) - 2) + 0.5f;
            break;
        case 4: {
            // Positions where the choice of pixel or the linear weight changes, together with
            // their nearest float neighbours. A library that rounds c - 0.5 or c * S differently
            // tends to show it here first.
            const float v[] = {-0.5f,
                               0.0f,
                               -0.0f,
                               0.5f,
                               S - 0.5f,
                               S,
                               S + 0.5f,
                               -1.0f,
                               S - 1.0f,
                               std::nextafter(0.5f, 0.0f),
                               std::nextafter(S - 0.5f, inf),
                               std::nextafter(S, 0.0f),
                               std::nextafter(0.0f, -1.0f),
                               0.5f - 0x1p-25f};
            c = r.pick(v);
            break;
        }
        case 5: {
            // as they are, normalized or not
            const float v[] = {from_bits(0x7FC00000u),
                               from_bits(0xFFC00000u),
                               from_bits(0x7FA00001u),
                               inf,
                               -inf,
                               1e9f,
                               -1e9f,
                               8388608.0f,
                               8388607.5f,
                               -16777216.0f,
                               3e38f,
                               -3e38f,
                               2147483648.0f,
                               -2147483904.0f,
                               1e-40f,
                               -1e-45f};
            // Returned without the division by S at the end, so the sampler sees these values
            // themselves and not a scaled copy: 8388608, for one, would no longer be a power of
            // two after division by 5.
            return r.pick(v);
        }
        case 6:
            c = static_cast<float>(r.between(-3, static_cast<int32_t>(n) + 3));
            break;
        case 7:
            // Normalized samplers also get values chosen in their own unit, around 0 and 1 and
            // beyond for the repeating modes. They too skip the division. Other samplers draw a
            // position near the image instead.
            if (bits & 8) {
                const float v[] = {1.0f, 0.0f, 0.999999f, -1.0f, 2.5f, -0.25f, 1e-7f, 1.0000001f, 0.5f};
                return r.pick(v);
            }
            c = r.uniform(-1.0f, S + 1.0f);
            break;
        default:
            c = r.uniform(-0.5f, S + 0.5f);
            break;
    }
    return (bits & 8) ? c / S : c;
}

// The layer of an array: selected by one rule under every sampler, so any
// value at all, but under clamp_none it keeps to the layers as the other
// axes keep to the image (never scaled).
float layer_coord(rng& r, int layers, int bits) {
    // Removing bit 8 keeps inside_coord from dividing by the number of layers. The linear bit
    // stays, so with 4 layers sampler 24 draws a layer from 0.5 to 3.5 and sampler 8 from 0 up to
    // but not including 4.
    if (clamp_none(bits)) return inside_coord(r, static_cast<float>(layers), bits & ~8);
    switch (r.below(6)) {
        case 0:
        case 1:
            return static_cast<float>(r.between(-2, layers + 2));
        case 2:
            return static_cast<float>(r.between(-2, layers + 2)) + 0.5f;
        case 3:
            return r.uniform(-2.0f, static_cast<float>(layers) + 2.0f);
        default: {
            const float v[] = {from_bits(0x7FC00000u),
                               from_bits(0xFFC12345u),
                               inf,
                               -inf,
                               -0.0f,
                               1e9f,
                               -1e9f,
                               1e-40f,
                               -0.7f,
                               8388608.0f};
            return r.pick(v);
        }
    }
}

// An integer coordinate of an axis of W pixels: inside under clamp_none.
int32_t int_axis(rng& r, int W, int bits) {
    // Integer reads take the pixel as given, so the bound is W - 1, whatever the filter bits say.
    if (clamp_none(bits)) return r.between(0, W - 1);
    switch (r.below(6)) {
        case 0:
        case 1:
            return r.between(-3, W + 2);
        case 2: {
            const int32_t v[] = {0, W - 1, -1, W};
            return r.pick(v);
        }
        case 3: {
            // Values at which a detour through float or an addition would show. 16777217 has no
            // float and becomes 16777216; 2147483584 is halfway between two floats and rounds up
            // to 2^31, beyond int32.
            const int32_t v[] = {INT32_MIN, INT32_MAX, 16777216, -16777217, 1 << 30, -(1 << 30), 2147483584};
            return r.pick(v);
        }
        default:
            return r.between(0, W - 1);
    }
}
int32_t int_layer(rng& r, int layers, int bits) {
    if (clamp_none(bits)) return r.between(0, layers - 1);
    // Three draws in four stay within three layers of the array, so that clamping to the first and
    // last layer is met often; the rest are far outside.
    if (r.below(4)) return r.between(-3, layers + 2);
    const int32_t v[] = {INT32_MIN, INT32_MAX, 16777216, -16777217, 100};
    return r.pick(v);
}

// ---- images ----

enum class kind { one_d, two_d, three_d, one_d_array, two_d_array };

struct shape {
    int w, h, d;
    guard side;
    size_t row_pitch;
};

// Every shape flush against its guard page, on one side and on the other.
std::vector<shape> shapes(kind k) {
    // A size is listed once and expanded below into two shapes, one per guard side. The position
    // in the list matters: the shape index is part of the seeds for pixels and coordinates, and
    // the number of shapes sets the calls per sampler. Inserting a size therefore changes hashes
    // beyond its own.
    struct size {
        int w, h, d;
        size_t row_pitch;
    };
    std::vector<size> sizes;
    switch (k) {
        case kind::one_d:
            sizes = {{1, 1, 1, 0}, {5, 1, 1, 0}, {17, 1, 1, 0}, {64, 1, 1, 0}};
            break;
        case kind::two_d:
            // The last entry repeats 17 by 9 with a row pitch of 72 bytes, 17 pixels of 4 bytes
            // plus one more pixel. Code that derives the pitch from the width reads the wrong rows
            // there. No 2D width may exceed 64, because the source buffer of the array write is
            // sized for that.
            sizes = {{1, 1, 1, 0}, {5, 3, 1, 0}, {17, 9, 1, 0}, {64, 40, 1, 0}, {17, 9, 1, 4 * 17 + 4}};
            break;
        case kind::three_d:
            sizes = {{5, 3, 4, 0}, {1, 1, 1, 0}};
            break;
        case kind::one_d_array:
            sizes = {{1, 1, 2, 0}, {5, 1, 4, 0}, {17, 1, 3, 0}, {64, 1, 5, 0}};
            break;
        case kind::two_d_array:
            sizes = {{1, 1, 2, 0}, {5, 3, 4, 0}, {17, 9, 3, 0}};
            break;
    }
    std::vector<shape> out;
    for (const size& s : sizes)
        for (guard side : {guard::after, guard::before}) out.push_back({s.w, s.h, s.d, side, s.row_pitch});
    return out;
}

// The same pixels for a shape in every family and on every level.
void fill(image& img, uint64_t seed) {
    // Pixels are drawn with x fastest, then y, then z, through set_bits, so the pixel at a given
    // place does not depend on the row pitch or the guard side for a given seed.
    rng r(seed);
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.set_bits(x, y, z, pixel_bits(r));
}

image_desc describe(const image& img, kind k) {
    switch (k) {
        case kind::one_d:
            return img.desc_1d();
        case kind::two_d:
            return img.desc_2d();
        case kind::three_d:
            return img.desc_3d();
        case kind::one_d_array:
            return img.desc_1d_array();
        case kind::two_d_array:
            return img.desc_array();
    }
    // Reached only for a value outside the enumerators; the cases above cover the five kinds.
    return img.desc_2d();
}

// Calls f(img, desc, s, shape index) for every shape of a kind, the image
// filled with its pixels.
void each_image(kind k, const std::function<void(image&, const image_desc&, const shape&, size_t)>& f) {
    const std::vector<shape> all = shapes(k);
    for (size_t i = 0; i < all.size(); ++i) {
        const shape& s = all[i];
        // Image and descriptor live for one turn of the loop. The callback gets references to them
        // and must not keep them. A fresh image per shape also means that pixels changed by the
        // write families do not reach the next shape.
        image img(s.w, s.h, s.d, s.side, s.row_pitch);
        // The number of the kind goes into the seed, so reordering the enumerators changes the
        // pixels and with them the hashes. Family and level are left out on purpose of sharing:
        // the same shape of the same kind has the same pixels in each run.
        fill(img, seed_of("pixels", static_cast<uint64_t>(k), i));
        const image_desc d = describe(img, k);
        f(img, d, s, i);
    }
}

// The numbers are also slot offsets: a family's function for sampler b is found at its field plus
// b. Modes 3 and 4 appear only with bit 8, that is with normalized coordinates. The order of the
// list is the order of hashing.
const std::vector<int> float_samplers = {0, 1, 2, 8, 9, 10, 11, 12, 16, 17, 18, 24, 25, 26, 27, 28};
const std::vector<int> nearest_samplers = {0, 1, 2, 8, 9, 10, 11, 12};
const std::vector<int> int_coord_samplers = {0, 1, 2};

// Calls per shape and sampler: at least 128, and a family with few shapes
// or samplers still makes about 8192 calls.
int calls_per_sampler(kind k, size_t samplers) {
    // Rounded up division, then the floor of 128. 2D float reads have 10 shapes and 16 samplers,
    // 160 combinations, so 52 is raised to 128. 3D integer reads have 4 shapes and 3 samplers and
    // get 683 calls for each of the 12.
    const size_t combos = shapes(k).size() * samplers;
    return static_cast<int>(std::max<size_t>(128, (8192 + combos - 1) / combos));
}

const tavn_slot* interleaved(level l) { return tavn_host::default_library().interleaved(l); }
const tavn_slot* transposed(level l) { return tavn_host::default_library().transposed(l); }

// ---- one-pixel reads ----

enum class result { floats, ints, uints };

struct pixel_family {
    // The first slot of the family in the transposed table. int_coords and res must agree with it,
    // because together they choose the function type the slot is cast to; a mismatch would call it
    // with the wrong signature.
    int field;
    kind k;
    bool int_coords;
    result res;
    // Points at one of the sampler lists of this namespace, which outlive the families that refer
    // to them.
    const std::vector<int>* samplers;
};

void run_pixel(const std::string& name, const pixel_family& p, level l, digest& dg) {
    const tavn_slot* t = transposed(l);
    const int n = calls_per_sampler(p.k, p.samplers->size());
    each_image(p.k, [&](image&, const image_desc& d, const shape& s, size_t si) {
        const bool one_row = p.k == kind::one_d || p.k == kind::one_d_array;
        const bool layered = p.k == kind::one_d_array || p.k == kind::two_d_array;
        // For a kind with one row, y is still drawn as an axis of extent 1 and not as junk, so
        // under clamp_none it too stays inside. The layer of a 1D array travels in z, as it does
        // for 2D arrays.
        const float W = static_cast<float>(s.w), H = one_row ? 1.0f : static_cast<float>(s.h);
        const float D = static_cast<float>(s.d);
        for (int b : *p.samplers) {
            // Reseeded per shape and sampler, so a change in one sampler's draws does not disturb
            // the next sampler's.
            rng r(seed_of(name, si, static_cast<uint64_t>(b)));
            const tavn_slot f = t[p.field + b];
            for (int it = 0; it < n; ++it) {
                // Sixteen bytes that carry whichever result type the slot returns. Float and
                // unsigned results are copied in by memcpy, so their bits survive, and the end of
                // the loop picks the hashing rule by res.
                tavn_int4 out;
                if (p.int_coords) {
                    const int32_t x = int_axis(r, s.w, b), y = int_axis(r, one_row ? 1 : s.h, b);
                    const int32_t z = p.k == kind::three_d ? int_axis(r, s.d, b)
                                      : layered            ? int_layer(r, s.d, b)
                                                           : junk_int(r);
                    // A braced list is evaluated left to right, so its draws have a fixed order.
                    // Draws placed directly in several arguments of one function call would not
                    // have that.
                    const tavn_int4 c{x, y, z, junk_int(r)};
                    if (p.res == result::floats) {
                        const tavn_float4 v = tavn_host::as<tavn_read_fi_fn>(f)(&d, c);
                        std::memcpy(&out, &v, 16);
                    } else if (p.res == result::ints) {
                        out = tavn_host::as<tavn_read_ii_fn>(f)(&d, c);
                    } else {
                        const tavn_uint4 v = tavn_host::as<tavn_read_ui_fn>(f)(&d, c);
                        std::memcpy(&out, &v, 16);
                    }
                } else {
                    const float x = axis_coord(r, W, b), y = axis_coord(r, H, b);
                    const float z = p.k == kind::three_d ? axis_coord(r, D, b)
                                    : layered            ? layer_coord(r, s.d, b)
                                                         : junk(r);
                    const tavn_float4 c{x, y, z, junk(r)};
                    if (p.res == result::floats) {
                        const tavn_float4 v = tavn_host::as<tavn_read_ff_fn>(f)(&d, c);
                        std::memcpy(&out, &v, 16);
                    } else if (p.res == result::ints) {
                        out = tavn_host::as<tavn_read_if_fn>(f)(&d, c);
                    } else {
                        const tavn_uint4 v = tavn_host::as<tavn_read_uf_fn>(f)(&d, c);
                        std::memcpy(&out, &v, 16);
                    }
                }
                ++dg.calls;
                // Only float results go through the NaN folding. Integer results are compared bit
                // for bit, since a pattern that looks like a NaN is an ordinary integer there.
                if (p.res == result::floats)
                    dg.values(&out, 4);
                else
                    dg.exact(&out, 16);
            }
        }
    });
}

// ---- four- and eight-wide reads ----

// n lanes of one axis: independent lanes, a run of evenly spaced samples
// (runs of adjacent pixels take the fast paths), or one sample n times.
// A clamp_none lane that leaves the range is drawn again alone.
void lane_coords(rng& r, int pattern, float S, int bits, bool minor_axis, int n, float* out) {
    // Pattern 0 draws each lane alone, 2 repeats one draw, and 1 falls through to the evenly
    // spaced run. The caller passes the same pattern for the axes of a call, so a run along x
    // meets a run or a constant along y.
    if (pattern == 0) {
        for (int k = 0; k < n; ++k) out[k] = axis_coord(r, S, bits);
        return;
    }
    if (pattern == 2) {
        const float v = axis_coord(r, S, bits);
        for (int k = 0; k < n; ++k) out[k] = v;
        return;
    }
    const uint32_t w = static_cast<uint32_t>(S);
    float c0;
    switch (r.below(3)) {
        case 0:
            c0 = static_cast<float>(r.below(w)) + 0.5f;
            break;
        case 1:
            c0 = static_cast<float>(r.below(w)) + r.pick({0.0f, 0.25f, 0.75f, 0.125f});
            break;
        default:
            c0 = r.uniform(-2.0f, S + 2.0f);
            break;
    }
    // Repeated entries are weights. The major axis steps by +1 in three of eight cases and the
    // minor axis stays still in three of six, which makes whole runs of neighbouring pixels in one
    // row common.
    const float major[] = {1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.5f, 2.0f, 0.25f};
    const float minor[] = {0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.5f};
    const float step = minor_axis ? r.pick(minor) : r.pick(major);
    for (int k = 0; k < n; ++k) {
        const float c = c0 + step * static_cast<float>(k);
        out[k] = (bits & 8) ? c / S : c;
        // With S = 5, start 3.5 and step 1 under clamp_none, four lanes come out as 3.5, 4.5, 5.5
        // and 6.5. The last two are outside and are replaced, while the first two keep their
        // place.
        if (clamp_none(bits) && !inside(out[k], S, bits)) out[k] = inside_coord(r, S, bits);
    }
}

tavn_float4 vec4(const float* v) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

void run_read4(const std::string& name, bool three_d, bool trans, level l, digest& dg) {
    const tavn_slot* table = trans ? transposed(l) : interleaved(l);
    const int field =
        three_d ? (trans ? TAVN_T_READ4_3D_FF : TAVN_I_READ4_3D_FF) : (trans ? TAVN_T_READ4_2D_FF : TAVN_I_READ4_2D_FF);
    const kind k = three_d ? kind::three_d : kind::two_d;
    const int n = calls_per_sampler(k, float_samplers.size());
    each_image(k, [&](image&, const image_desc& d, const shape& s, size_t si) {
        for (int b : float_samplers) {
            rng r(seed_of(name, si, static_cast<uint64_t>(b)));
            const tavn_slot f = table[field + b];
            for (int it = 0; it < n; ++it) {
                // Maps 0 to 4 onto 0, 1, 2, 0, 1: independent lanes and runs get two fifths each,
                // repeated samples one fifth.
                const int pattern = static_cast<int>(r.below(5)) % 3;
                float x[4], y[4], z[4];
                lane_coords(r, pattern, static_cast<float>(s.w), b, false, 4, x);
                lane_coords(r, pattern, static_cast<float>(s.h), b, true, 4, y);
                // Drawn for 2D reads too, although they do not use it. Skipping it there would
                // shift the later draws and change the 2D hashes.
                lane_coords(r, pattern, static_cast<float>(s.d), b, true, 4, z);
                // Sixteen floats in the layout the call returned, either four colours or four
                // planes. The two layouts are hashed as they are and seeded by different names, so
                // an interleaved line and its transposed counterpart are not meant to match.
                float out[16];
                if (three_d && trans) {
                    const planes4 p = tavn_host::call_read4_3d_transposed(l, f, &d, vec4(x), vec4(y), vec4(z));
                    std::memcpy(out, &p, 64);
                } else if (three_d) {
                    const colors4 c = tavn_host::call_read4_3d(l, f, &d, vec4(x), vec4(y), vec4(z));
                    std::memcpy(out, &c, 64);
                } else if (trans) {
                    const planes4 p = tavn_host::call_read4_transposed(l, f, &d, vec4(x), vec4(y));
                    std::memcpy(out, &p, 64);
                } else {
                    const colors4 c = tavn_host::call_read4(l, f, &d, vec4(x), vec4(y));
                    std::memcpy(out, &c, 64);
                }
                ++dg.calls;
                dg.values(out, 16);
            }
        }
    });
}

void run_read8(const std::string& name, bool trans, level l, digest& dg) {
    const tavn_slot* table = trans ? transposed(l) : interleaved(l);
    const int field = trans ? TAVN_T_READ8_2D_FF : TAVN_I_READ8_2D_FF;
    const int n = calls_per_sampler(kind::two_d, float_samplers.size());
    each_image(kind::two_d, [&](image&, const image_desc& d, const shape& s, size_t si) {
        for (int b : float_samplers) {
            rng r(seed_of(name, si, static_cast<uint64_t>(b)));
            const tavn_slot f = table[field + b];
            for (int it = 0; it < n; ++it) {
                const int pattern = static_cast<int>(r.below(5)) % 3;
                // Passed by pointer, unlike the four-wide lanes, and aligned to 32 bytes, the size
                // of eight floats.
                alignas(32) float x[8], y[8];
                lane_coords(r, pattern, static_cast<float>(s.w), b, false, 8, x);
                lane_coords(r, pattern, static_cast<float>(s.h), b, true, 8, y);
                // 8 samples of 4 channels, 128 bytes, which must match the size of planes8 and
                // colors8 for the copies below.
                float out[32];
                if (trans) {
                    const planes8 p = tavn_host::call_read8_transposed(l, f, &d, x, y);
                    std::memcpy(out, &p, 128);
                } else {
                    const colors8 c = tavn_host::call_read8(l, f, &d, x, y);
                    std::memcpy(out, &c, 128);
                }
                ++dg.calls;
                dg.values(out, 32);
            }
        }
    });
}

// ---- span reads ----

struct span {
    int32_t start;
    uint32_t count;
    // Origin and step in the unit of the sampler: pixels, or fractions of the extent when it is
    // normalized. Sample i lies at ox + dx * i and oy + dy * i, with i counted from start and not
    // from 0.
    float ox, oy, dx, dy;
};

// Must stay a multiple of four. Spans work in groups of four, so a count of 37 covers 40 samples;
// with a limit of 38 the last group would run past the output buffer.
constexpr uint32_t max_count = 40;

float span_step(rng& r, bool minor_axis) {
    // Two times in five the minor step is zero, a span along a row, and a quarter of those zeros
    // are negative. Otherwise it is drawn like a major step.
    if (minor_axis && r.below(5) < 2) return r.below(4) ? 0.0f : -0.0f;
    switch (r.below(10)) {
        case 0:
            return r.below(2) ? 0.0f : -0.0f;
        case 1:
        case 2:
            return r.below(2) ? 1.0f : -1.0f;
        case 3:
            return r.below(2) ? 2.0f : -2.0f;
        case 4:
            // Whole steps larger than two, some wider than the smaller images, so that
            // neighbouring samples lie far apart or leave the image at once.
            return r.pick({3.0f, -3.0f, 4.0f, -5.0f, 7.0f, -9.0f, 17.0f, -64.0f});
        case 5:
            return r.pick({0.5f, -0.5f, 0.25f, -0.75f, 1.5f, -2.5f, 0.125f});
        case 6:
            return r.uniform(-3.0f, 3.0f);
        case 7:
            return r.uniform(-0.1f, 0.1f);
        case 8:
            return r.pick({1.0f, -1.0f, 0.0f});
        default:
            // Steps so close to 0 or 1 that a comparison with a tolerance would take them for it,
            // while the samples slowly drift away from the exact run.
            return r.pick({1e-7f, -1e-6f, 0.999999f, 1.0000001f});
    }
}

// An origin along an axis of S pixels, in pixels: inside, on the edges and
// outside the image (whole rows outside among them).
float span_origin(rng& r, float S) {
    const int32_t n = static_cast<int32_t>(S);
    switch (r.below(8)) {
        case 0:
        case 1:
            // For S = 5 the integer runs from -20 to 40, which gives quarter positions from -5 to
            // 10.
            return static_cast<float>(r.between(-20, 4 * n + 20)) * 0.25f;
        case 2:
            return static_cast<float>(r.between(-3, n + 2)) + 0.5f;
        case 3:
            return r.uniform(-S - 10.0f, 2.0f * S + 10.0f);
        case 4: {
            const float v[] = {-0.5f,           0.5f,     S - 0.5f,    S + 0.5f, 0.0f,    S,
                               0.5f - 0x1p-25f, -0.4999f, S + 0.4999f, -1.5f,    S + 1.5f};
            return r.pick(v);
        }
        case 5:
            return r.uniform(-1.0f, S + 1.0f);
        case 6: {
            const float v[] = {-1000.25f, 100000.0f, -100000.0f, 1048576.5f, -50.0f, S + 50.0f};
            return r.pick(v);
        }
        default:
            return static_cast<float>(r.between(-3, n + 3));
    }
}

int32_t span_start(rng& r) {
    switch (r.below(5)) {
        case 0:
        case 1:
            return 0;
        case 2:
            return r.between(-50, 50);
        case 3:
            return r.between(-1000, 1000);
        default:
            // Starts where the index as a float becomes coarse. From 8388600 a span of more than
            // eight samples crosses 2^23, beyond which floats have no fractions; from 16777216 on,
            // odd indices such as 16777217 have no float of their own.
            return r.pick({8388600, -8388610, 16777216, -100, 1000000});
    }
}

// Every sample of every group, the lanes past count included, at the
// position the span computes: the index as float, the step times it, plus
// the origin, each rounded.
bool span_inside(const span& a, float W, float H, int bits) {
    // Rounds up to whole groups: a count of 5 gives 2 groups, so eight samples are checked and not
    // five.
    const uint32_t groups = (a.count + 3) / 4;
    float t[4];
    // The addition is done unsigned and converted back, so a start near the int32 limit wraps
    // instead of overflowing a signed value.
    for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(a.start) + k));
    for (uint32_t g = 0; g < groups; ++g) {
        for (int k = 0; k < 4; ++k) {
            const float x = a.ox + a.dx * t[k], y = a.oy + a.dy * t[k];
            if (!inside(x, W, bits) || !inside(y, H, bits)) return false;
        }
        // The index advances by adding 4 to the float, not by converting a fresh integer. For
        // large indices the two can differ, so the order of operations here must stay as it is.
        for (float& v : t) v += 4.0f;
    }
    return true;
}

// A clamp_none axis (in pixels): the origin placed so that every sample
// lies in the range; a step too long for it is shortened.
void fit_axis(rng& r, const span& a, float S, int bits, float& o, float& d) {
    const bool linear = bits & 16;
    // The nearest range excludes S, so the upper end is held an eighth of a pixel below it to
    // leave room for rounding.
    const float lo = linear ? 0.5f : 0.0f, hi = linear ? S - 0.5f : S - 0.125f;
    const uint32_t groups = (a.count + 3) / 4;
    const float t0 = static_cast<float>(a.start), t1 = static_cast<float>(a.start + 4 * groups - 1);
    float a0 = std::fmin(d * t0, d * t1), a1 = std::fmax(d * t0, d * t1);
    if (a1 - a0 > hi - lo) {
        d = (hi - lo) / (t1 - t0) * r.unit() * (r.below(2) ? 1.0f : -1.0f);
        a0 = std::fmin(d * t0, d * t1);
        a1 = std::fmax(d * t0, d * t1);
    }
    // The origin is chosen so that the smallest offset a0 lands at or above lo and the largest,
    // a1, at or below hi. With a zero step both offsets are 0 and the origin is simply drawn from
    // lo to hi.
    o = r.uniform(lo - a0, hi - a1);
    if (r.below(2)) {
        // Half of the origins are rounded down to a quarter pixel, 3.37 to 3.25, so that exact
        // positions and ties occur. The rounded value is taken only if it still lies in the
        // permitted window.
        const float q = std::floor(o * 4.0f) * 0.25f;
        if (q >= lo - a0 && q <= hi - a1) o = q;
    }
}

span make_span(rng& r, float W, float H, int bits) {
    span a;
    a.start = span_start(r);
    a.count = 1 + r.below(max_count);
    float ox = span_origin(r, W), oy = span_origin(r, H);
    float dx = span_step(r, false), dy = span_step(r, true);
    // One span in eight exchanges its steps, so that it runs mostly along y.
    if (r.below(8) == 0) std::swap(dx, dy);
    if (clamp_none(bits)) {
        // Replaces the start drawn above with a small one. This and the count must be set before
        // fit_axis, which reads both to find how far the span reaches.
        a.start = r.between(-50, 50);
        fit_axis(r, a, W, bits, ox, dx);
        fit_axis(r, a, H, bits, oy, dy);
    }
    const bool normalized = bits & 8;
    // The fitting above is done in pixels; only now do the values take the sampler's unit. The
    // division rounds, which is why the finished span is tested again below.
    a.ox = normalized ? ox / W : ox;
    a.dx = normalized ? dx / W : dx;
    a.oy = normalized ? oy / H : oy;
    a.dy = normalized ? dy / H : dy;
    if (clamp_none(bits) && !span_inside(a, W, H, bits)) {
        a.ox = inside_coord(r, W, bits);
        a.oy = inside_coord(r, H, bits);
        // With zero steps each sample sits at the origin, and inside_coord has just placed that in
        // the range, so this fallback meets the clamp_none condition without another test.
        a.dx = a.dy = 0.0f;
    }
    return a;
}

void run_span(const std::string& name, bool trans, level l, digest& dg) {
    const tavn_slot* table = trans ? transposed(l) : interleaved(l);
    const int field = trans ? TAVN_T_READ_ARRAY_2D_FF : TAVN_I_READ_ARRAY_2D_FF;
    // output of max_count samples; what lies past the last group keeps its
    // filling, and the hash sees it
    alignas(64) float out[4 * max_count];
    const int n = calls_per_sampler(kind::two_d, float_samplers.size());
    each_image(kind::two_d, [&](image&, const image_desc& d, const shape& s, size_t si) {
        const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
        for (int b : float_samplers) {
            rng r(seed_of(name, si, static_cast<uint64_t>(b)));
            const tavn_slot f = table[field + b];
            for (int it = 0; it < n; ++it) {
                const span a = make_span(r, W, H, b);
                // The filling is a finite number. A NaN would be folded with other NaNs in the
                // hash, and a library that wrote a NaN over it would go unnoticed.
                for (float& v : out) v = from_bits(0x3C0FEED5u);
                // Only x and y carry values; the other two lanes are zero here, unlike the junk
                // given to the one-pixel reads.
                const tavn_float4 origin{a.ox, a.oy, 0.0f, 0.0f}, step{a.dx, a.dy, 0.0f, 0.0f};
                int32_t res;
                if (trans)
                    res = tavn_host::call_read_array_transposed(l, f, &d, a.start, a.count, out, out + max_count,
                                                                out + 2 * max_count, out + 3 * max_count, origin, step);
                else
                    res = tavn_host::call_read_array(l, f, &d, a.start, a.count, out, origin, step);
                ++dg.calls;
                dg.word(static_cast<uint32_t>(res));
                // Takes the whole buffer, whatever the count: samples within count, the remaining
                // lanes of the last group and the untouched filling behind it.
                dg.values(out, 4 * max_count);
            }
        }
    });
}

// ---- writes and the pixel conversion ----

// Every call writes inside the image, often its first or its last pixels;
// the hash takes the whole image after each call.
struct position {
    int32_t x, y, z;
};
position write_position(rng& r, const shape& s, int pixels) {
    switch (r.below(4)) {
        case 0:
            return {0, 0, 0};
        case 1:
            // The last place where a run of that many pixels fits: with a width of 17 and 8
            // pixels, x is 9. The width must be at least pixels, or x would be negative;
            // run_writes leaves out narrower shapes for that reason.
            return {s.w - pixels, s.h - 1, s.d - 1};
        default:
            return {r.between(0, s.w - pixels), r.between(0, s.h - 1), r.between(0, s.d - 1)};
    }
}

int32_t int_colour(rng& r) {
    switch (r.below(4)) {
        case 0:
            return r.between(-1000, 1000);
        // Integers that need rounding as floats. 16777217 and 16777219 are ties and go to 16777216
        // and 16777220, the even neighbours; 2147483584 rounds up to 2^31 while 2147483583 rounds
        // down to 2147483520.
        case 1:
            return r.pick({INT32_MIN, INT32_MAX, 16777216, 16777217, 16777219, -16777217, -1, 0, 2147483584, 2147483583,
                           33554435});
        default:
            return static_cast<int32_t>(r.u32());
    }
}

// One pixel in interleaved form. Red carries the value under test and the other three lanes are
// junk that must leave no trace in the image.
tavn_float4 colour(rng& r, uint32_t red) { return tavn_float4{from_bits(red), junk(r), junk(r), junk(r)}; }

using write_call = std::function<void(rng&, const image_desc&, const shape&)>;

void run_writes(const std::string& name, kind k, int pixels, const write_call& call, digest& dg) {
    // Writes have no sampler, so the count is divided among the shapes alone: 820 calls for each
    // of the ten 2D shapes and 2048 for each of the four 3D ones.
    const int n = calls_per_sampler(k, 1);
    each_image(k, [&](image& img, const image_desc& d, const shape& s, size_t si) {
        // Leaves the shape out without adding calls. Four-wide writes lose the 1-pixel width,
        // eight-wide ones also the width of 5, so their call counts are lower than those of single
        // writes.
        if (s.w < pixels) return;
        rng r(seed_of(name, si, 0));
        for (int it = 0; it < n; ++it) {
            call(r, d, s);
            ++dg.calls;
            // The image is not refilled between calls, so writes pile up, and a wrong pixel stays
            // in the later hashes until it is overwritten.
            dg.exact(img.data(), img.bytes());
        }
    });
}

void run_write(const std::string& name, int slot, level l, digest& dg) {
    const tavn_slot* t = transposed(l);
    const tavn_slot* il = interleaved(l);
    // The sign of slot chooses the table: an interleaved slot arrives negated. That works only for
    // an interleaved slot other than 0, which negation would leave in the transposed table.
    const tavn_slot f = slot >= 0 ? t[slot] : il[-slot];
    auto pos = [](rng& r, const shape& s, int n, bool three_d) {
        const position p = write_position(r, s, n);
        // In 2D the third lane is junk as well, so an implementation that looked at it would
        // compute a position elsewhere. The fourth is junk in both cases.
        return tavn_int4{p.x, p.y, three_d ? p.z : junk_int(r), junk_int(r)};
    };
    switch (slot) {
        case TAVN_T_WRITE_2D_FI:
        case TAVN_T_WRITE_3D_FI: {
            const bool three_d = slot == TAVN_T_WRITE_3D_FI;
            run_writes(
                name, three_d ? kind::three_d : kind::two_d, 1,
                [&](rng& r, const image_desc& d, const shape& s) {
                    // The colour is drawn in a statement of its own, before pos draws the
                    // position. Drawn inside the call, the two could swap places from one compiler
                    // to another.
                    const tavn_float4 c = colour(r, pixel_bits(r));
                    tavn_host::as<tavn_write_fi_fn>(f)(c, &d, pos(r, s, 1, three_d));
                },
                dg);
            break;
        }
        case TAVN_T_WRITE_2D_II:
        case TAVN_T_WRITE_3D_II: {
            const bool three_d = slot == TAVN_T_WRITE_3D_II;
            run_writes(
                name, three_d ? kind::three_d : kind::two_d, 1,
                [&](rng& r, const image_desc& d, const shape& s) {
                    const tavn_int4 c{int_colour(r), junk_int(r), junk_int(r), junk_int(r)};
                    tavn_host::as<tavn_write_ii_fn>(f)(c, &d, pos(r, s, 1, three_d));
                },
                dg);
            break;
        }
        case TAVN_T_WRITE_2D_UI:
        case TAVN_T_WRITE_3D_UI: {
            const bool three_d = slot == TAVN_T_WRITE_3D_UI;
            run_writes(
                name, three_d ? kind::three_d : kind::two_d, 1,
                [&](rng& r, const image_desc& d, const shape& s) {
                    const tavn_uint4 c{static_cast<uint32_t>(int_colour(r)), static_cast<uint32_t>(junk_int(r)),
                                       static_cast<uint32_t>(junk_int(r)), static_cast<uint32_t>(junk_int(r))};
                    tavn_host::as<tavn_write_ui_fn>(f)(c, &d, pos(r, s, 1, three_d));
                },
                dg);
            break;
        }
        case -TAVN_I_WRITE4_2D_FI:
        case TAVN_T_WRITE4_2D_FI: {
            const bool trans = slot >= 0;
            run_writes(
                name, kind::two_d, 4,
                [&](rng& r, const image_desc& d, const shape& s) {
                    tavn_float4 c[4];
                    if (trans) {
                        // In transposed form the first vector holds the red values of the four
                        // pixels and the other three vectors are junk. In interleaved form each
                        // vector is one pixel with red in its first lane.
                        c[0] = tavn_float4{from_bits(pixel_bits(r)), from_bits(pixel_bits(r)), from_bits(pixel_bits(r)),
                                           from_bits(pixel_bits(r))};
                        for (int k = 1; k < 4; ++k) c[k] = tavn_float4{junk(r), junk(r), junk(r), junk(r)};
                    } else {
                        for (tavn_float4& v : c) v = colour(r, pixel_bits(r));
                    }
                    tavn_host::call_write4(l, f, c[0], c[1], c[2], c[3], &d, pos(r, s, 4, false));
                },
                dg);
            break;
        }
        case -TAVN_I_WRITE8_2D_FI:
        case TAVN_T_WRITE8_2D_FI: {
            const bool trans = slot >= 0;
            run_writes(
                name, kind::two_d, 8,
                [&](rng& r, const image_desc& d, const shape& s) {
                    float v[4][8];
                    for (auto& row : v)
                        for (float& x : row) x = junk(r);
                    for (int k = 0; k < 8; ++k) {
                        if (trans)
                            v[0][k] = from_bits(pixel_bits(r));
                        else
                            v[k % 4][4 * (k / 4)] = from_bits(pixel_bits(r));
                    }
                    tavn_host::call_write8(l, f, v, &d, pos(r, s, 8, false));
                },
                dg);
            break;
        }
        case -TAVN_I_WRITE_ARRAY_2D_FI:
        case TAVN_T_WRITE_ARRAY_2D_FI: {
            const bool trans = slot >= 0;
            run_writes(
                name, kind::two_d, 1,
                [&](rng& r, const image_desc& d, const shape& s) {
                    // colours of 16 bytes (interleaved) or R values, 16-byte aligned
                    alignas(16) float source[4 * 64];
                    const int32_t x = r.below(3) ? r.between(0, s.w - 1) : r.pick({0, s.w - 1});
                    const int32_t y = r.between(0, s.h - 1);
                    // Two thirds of the calls take a random length, which may be 0; the others
                    // write up to the end of the row. With width 17 and x = 15 the count is at
                    // most 2.
                    const int32_t count = r.below(3) ? r.between(0, s.w - x) : s.w - x;
                    for (int k = 0; k < 4 * 64; ++k) source[k] = junk(r);
                    for (int k = 0; k < count; ++k) source[trans ? k : 4 * k] = from_bits(pixel_bits(r));
                    const int32_t res =
                        tavn_host::as<tavn_write_array_fn>(f)(&d, x, y, static_cast<uintptr_t>(count), source);
                    // Hashed here, before run_writes hashes the image of the same call.
                    dg.word(static_cast<uint32_t>(res));
                },
                dg);
            break;
        }
        // A slot without a case makes no calls, so its line would show a count of 0 and the hash's
        // starting value.
        default:
            break;
    }
}

void run_write8_array(level l, digest& dg) {
    const tavn_slot f = transposed(l)[TAVN_T_WRITE8_ARRAY_2D_FI];
    for (int it = 0; it < 128; ++it) {
        // Takes no arguments and touches no image here, so the return value is the whole result.
        const int32_t res = tavn_host::as<tavn_write8_array_fn>(f)();
        ++dg.calls;
        dg.word(static_cast<uint32_t>(res));
    }
}

void run_convert(level l, digest& dg) {
    const tavn_slot f = transposed(l)[TAVN_T_CONVERT_PIXEL];
    rng r(seed_of("convert_pixel", 0, 0));
    for (int it = 0; it < 8192; ++it) {
        // The second word is a neighbour that the conversion of one pixel has no use for; it
        // varies so that reading it would show.
        const uint32_t source[2] = {pixel_bits(r), r.u32()};
        uint32_t destination[2] = {0xDEADBEEFu, 0x0BADF00Du};
        tavn_host::as<tavn_convert_pixel_fn>(f)(source, destination);
        ++dg.calls;
        // Both words are hashed. The second keeps its filling unless something is written past the
        // first, and then the line changes.
        dg.exact(destination, sizeof destination);
    }
}

// ---- the families ----

struct family {
    std::string name;
    std::function<void(level, digest&)> run;
};

std::vector<family> families() {
    std::vector<family> out;
    auto pixel = [&](const char* name, int field, kind k, bool int_coords, result res,
                     const std::vector<int>* samplers) {
        const pixel_family p{field, k, int_coords, res, samplers};
        // Captures by value, because the parameters of this helper are gone when the family runs.
        // The name is a pointer to a string literal, which lasts for the whole program.
        out.push_back({name, [p, name](level l, digest& dg) { run_pixel(name, p, l, dg); }});
    };
    const std::vector<int>* fs = &float_samplers;
    const std::vector<int>* ns = &nearest_samplers;
    const std::vector<int>* is = &int_coord_samplers;
    // The order of these entries is the order of the output lines and of the words in the total,
    // so adding a family in the middle changes the total even if the other lines stay.
    pixel("read_1d_ff", TAVN_T_READ_1D_FF, kind::one_d, false, result::floats, fs);
    pixel("read_2d_fi", TAVN_T_READ_2D_FI, kind::two_d, true, result::floats, is);
    pixel("read_2d_ff", TAVN_T_READ_2D_FF, kind::two_d, false, result::floats, fs);
    pixel("read_3d_fi", TAVN_T_READ_3D_FI, kind::three_d, true, result::floats, is);
    pixel("read_3d_ff", TAVN_T_READ_3D_FF, kind::three_d, false, result::floats, fs);
    pixel("read_1d_arr_ff", TAVN_T_READ_1D_ARR_FF, kind::one_d_array, false, result::floats, fs);
    pixel("read_2d_arr_fi", TAVN_T_READ_2D_ARR_FI, kind::two_d_array, true, result::floats, is);
    pixel("read_2d_arr_ff", TAVN_T_READ_2D_ARR_FF, kind::two_d_array, false, result::floats, fs);
    pixel("read_2d_ii", TAVN_T_READ_2D_II, kind::two_d, true, result::ints, is);
    pixel("read_2d_if", TAVN_T_READ_2D_IF, kind::two_d, false, result::ints, ns);
    pixel("read_3d_ii", TAVN_T_READ_3D_II, kind::three_d, true, result::ints, is);
    pixel("read_3d_if", TAVN_T_READ_3D_IF, kind::three_d, false, result::ints, ns);
    pixel("read_2d_arr_ii", TAVN_T_READ_2D_ARR_II, kind::two_d_array, true, result::ints, is);
    pixel("read_2d_arr_if", TAVN_T_READ_2D_ARR_IF, kind::two_d_array, false, result::ints, ns);
    pixel("read_2d_ui", TAVN_T_READ_2D_UI, kind::two_d, true, result::uints, is);
    pixel("read_2d_uf", TAVN_T_READ_2D_UF, kind::two_d, false, result::uints, ns);
    pixel("read_3d_ui", TAVN_T_READ_3D_UI, kind::three_d, true, result::uints, is);
    pixel("read_3d_uf", TAVN_T_READ_3D_UF, kind::three_d, false, result::uints, ns);
    pixel("read_2d_arr_ui", TAVN_T_READ_2D_ARR_UI, kind::two_d_array, true, result::uints, is);
    pixel("read_2d_arr_uf", TAVN_T_READ_2D_ARR_UF, kind::two_d_array, false, result::uints, ns);

    auto add = [&](const char* name, std::function<void(level, digest&)> run) { out.push_back({name, run}); };
    add("read4_2d_ff", [](level l, digest& dg) { run_read4("read4_2d_ff", false, false, l, dg); });
    add("read4_2d_ff_transposed", [](level l, digest& dg) { run_read4("read4_2d_ff_transposed", false, true, l, dg); });
    add("read4_3d_ff", [](level l, digest& dg) { run_read4("read4_3d_ff", true, false, l, dg); });
    add("read4_3d_ff_transposed", [](level l, digest& dg) { run_read4("read4_3d_ff_transposed", true, true, l, dg); });
    add("read8_2d_ff", [](level l, digest& dg) { run_read8("read8_2d_ff", false, l, dg); });
    add("read8_2d_ff_transposed", [](level l, digest& dg) { run_read8("read8_2d_ff_transposed", true, l, dg); });
    add("read_array_2d_ff", [](level l, digest& dg) { run_span("read_array_2d_ff", false, l, dg); });
    add("read_array_2d_ff_transposed",
        [](level l, digest& dg) { run_span("read_array_2d_ff_transposed", true, l, dg); });

    // interleaved slots as negative numbers
    auto write = [&](const char* name, int slot) {
        out.push_back({name, [name, slot](level l, digest& dg) { run_write(name, slot, l, dg); }});
    };
    write("write_2d_fi", TAVN_T_WRITE_2D_FI);
    write("write_3d_fi", TAVN_T_WRITE_3D_FI);
    write("write_2d_ii", TAVN_T_WRITE_2D_II);
    write("write_3d_ii", TAVN_T_WRITE_3D_II);
    write("write_2d_ui", TAVN_T_WRITE_2D_UI);
    write("write_3d_ui", TAVN_T_WRITE_3D_UI);
    write("write4_2d_fi", -TAVN_I_WRITE4_2D_FI);
    write("write4_2d_fi_transposed", TAVN_T_WRITE4_2D_FI);
    write("write8_2d_fi", -TAVN_I_WRITE8_2D_FI);
    write("write8_2d_fi_transposed", TAVN_T_WRITE8_2D_FI);
    write("write_array_2d_fi", -TAVN_I_WRITE_ARRAY_2D_FI);
    write("write_array_2d_fi_transposed", TAVN_T_WRITE_ARRAY_2D_FI);
    add("write8_array_2d_fi_transposed", run_write8_array);
    add("convert_pixel", run_convert);
    return out;
}

}  // namespace

int main() {
    const tavn_host::library& lib = tavn_host::default_library();
    // Goes to stderr, so that the differing paths of two libraries do not appear in the outputs
    // being compared.
    std::fprintf(stderr, "library %s\n", lib.path().c_str());
#if defined(__i386__)
    std::printf("architecture i386\n");
#else
    std::printf("architecture x86_64\n");
#endif
    digest total;
    for (const family& f : families()) {
        for (level l : tavn_host::available_levels()) {
            // A new digest for each line, so a differing result shows in its own family and level
            // and does not spread to the lines after it, apart from the total.
            digest dg;
            f.run(l, dg);
            std::printf("%s %s %llu %016llx\n", f.name.c_str(), tavn_host::level_name(l),
                        static_cast<unsigned long long>(dg.calls), static_cast<unsigned long long>(dg.h));
            total.calls += dg.calls;
            // The 64-bit hash goes in as two words, low half first. The total covers the levels
            // run on this processor, so it is comparable only between runs with the same set of
            // levels.
            total.word(static_cast<uint32_t>(dg.h));
            total.word(static_cast<uint32_t>(dg.h >> 32));
        }
    }
    std::printf("total all %llu %016llx\n", static_cast<unsigned long long>(total.calls),
                static_cast<unsigned long long>(total.h));
    return 0;
}
