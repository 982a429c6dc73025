// Image writes and the pixel conversion, through the tables of every level:
// integer conversions against exact integer rounding in every rounding
// mode, bits of float writes, canaries around every written run in guarded
// memory, and the span write on every destination alignment.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "check.h"
#include "levels.h"
#include "ref_write.h"

using namespace check;
using tavn_host::guard;
using tavn_host::guarded_bytes;
using tavn_host::image;

namespace {

const char* name(level l) { return tavn_host::level_name(l); }

// ---- memory with canaries ----

uint32_t canary(size_t word) { return static_cast<uint32_t>(word * 0x9E3779B1u) ^ 0x5A5A5A5Au; }

// The value depends on the word's index, so a pixel copied to the wrong place shows as well as a
// stray store. Only whole words are filled: a region of 402 bytes gets 100 canaries and its last 2
// bytes keep what they held, which is why expected memory starts from a snapshot taken after the
// fill.
void fill_canaries(void* p, size_t bytes) {
    for (size_t w = 0; w < bytes / 4; ++w) {
        const uint32_t c = canary(w);
        std::memcpy(static_cast<char*>(p) + 4 * w, &c, 4);
    }
}

std::vector<uint8_t> snapshot(const void* p, size_t bytes) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + bytes);
}

void put_bits(std::vector<uint8_t>& mem, size_t offset, uint32_t bits) { std::memcpy(&mem[offset], &bits, 4); }

// First differing 4-byte word, or -1.
long first_difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    // Both vectors must have the same length, since only got's size bounds the loop. The byte
    // index is rounded down to its word, so a difference in byte 6 is reported as 4.
    for (size_t k = 0; k < got.size(); ++k)
        if (got[k] != want[k]) return static_cast<long>(k & ~size_t{3});
    return -1;
}
// offset must be a real position, not the -1 of first_difference. The callers stream the result
// into gtest checks, which evaluate the message only on failure.
std::string word_at(const std::vector<uint8_t>& m, long offset) {
    uint32_t w = 0;
    // A region whose size is no multiple of 4 can end inside this word; the min keeps the copy
    // within the vector, and the missing bytes stay zero.
    std::memcpy(&w, &m[offset], std::min<size_t>(4, m.size() - offset));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", w);
    return buf;
}

// Random garbage for lanes that must not matter: NaNs and ordinary values.
float junk(std::mt19937& rng) {
    // About a third are quiet NaNs with a random payload, a third any bits at all, and a third
    // whole numbers from -1000 to 1000. A lane that leaks into the result is thus likely to change
    // it visibly.
    switch (rng() % 3) {
        case 0:
            return from_bits(0x7FC00000u | (rng() & 0x3FFFFF));
        case 1:
            return from_bits(rng());
        default:
            return static_cast<float>(static_cast<int32_t>(rng() % 2001) - 1000);
    }
}

// A pattern for a float write: specials or any bits.
uint32_t float_pattern(std::mt19937& rng) {
    static const uint32_t specials[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u,
                                        0xFFC00000u, 0x7F800001u, 0xFFBFFFFFu, 0x7FC12345u, 0x00000001u,
                                        0x807FFFFFu, 0x3F800000u, 0x7F7FFFFFu};
    if (rng() % 4 == 0) return specials[rng() % (sizeof specials / sizeof specials[0])];
    return rng();
}

// ---- callers of the table slots ----

tavn_int4 pos(int32_t x, int32_t y, int32_t z = 0, int32_t w = 0) { return tavn_int4{x, y, z, w}; }

// ---- integer conversions ----

struct int_case {
    int32_t v;
    float want;
};
struct uint_case {
    uint32_t v;
    float want;
};

const float two24 = 16777216.0f, two31 = 2147483648.0f, two32 = 4294967296.0f;

// A float has a 24-bit significand, so integers are exact up to 2^24; from there the spacing is 2,
// from 2^25 it is 4, and just below 2^31 it is 128. A tie goes to the neighbour with an even
// significand: 16777219 lies between 16777218 and 16777220 and becomes the latter.
const int_case int_cases[] = {
    {0, 0.0f},
    {-1, -1.0f},
    {1, 1.0f},
    {16777216, two24},
    {16777217, two24},         // tie to even, down
    {16777219, two24 + 4.0f},  // tie to even, up
    {16777218, two24 + 2.0f},
    {-16777217, -two24},
    {-16777219, -two24 - 4.0f},
    {INT32_MAX, two31},
    {INT32_MIN, -two31},
    {INT32_MIN + 1, -two31},
    {2147483520, 2147483520.0f},  // largest float below 2^31
    {2147483584, two31},          // tie between it and 2^31: even is 2^31
    {2147483583, 2147483520.0f},
    {-2147483584, -two31},
    {33554435, 33554436.0f},  // 2^25 + 3, spacing 4: nearer above
    {33554433, 33554432.0f},
};

// From 2^31 up the spacing is 256 and the top bit is set, so a plain signed conversion would see a
// negative number. 0x80000081 also catches halving that drops the low bit: 0x40000040 is a tie,
// rounds to 2^30 and doubles to 2^31, whereas the right answer is 2^31 + 256.
const uint_case uint_cases[] = {
    {0u, 0.0f},
    {1u, 1.0f},
    {16777217u, two24},
    {16777219u, two24 + 4.0f},
    {0x7FFFFFFFu, two31},
    {0x80000000u, two31},
    {0x80000001u, two31},
    {0x80000080u, two31},           // 2^31 + 128: tie, even is 2^31
    {0x80000081u, two31 + 256.0f},  // just above the tie
    {0x80000180u, two31 + 512.0f},  // tie, even is above
    {0x8000017Fu, two31 + 256.0f},
    {0xFFFFFFFFu, two32},
    {0xFFFFFF80u, two32},  // tie between 2^32 - 256 and 2^32
    {0xFFFFFF7Fu, two32 - 256.0f},
    {0xFFFFFF00u, two32 - 256.0f},
    {0xC0000040u, 3221225472.0f},  // 3 * 2^30 + 64, below the tie
    {0xC0000080u, 3221225472.0f},  // tie, even below
    {0xC0000180u, 3221225984.0f},  // tie, even above
};

// One value converted through the ii or ui write of 2D (or 3D) images.
float write_int(level l, bool unsigned_, bool three_d, uint32_t v, std::mt19937& rng) {
    // Each call gets a fresh image and writes the last pixel of row 1; in 3D that is also in the
    // last slice, so the pixel ends the image on its guarded side. The random lanes and the -7 in
    // the fourth position lane must have no effect.
    image img(3, 2, 2, guard::after);
    const image_desc d = three_d ? img.desc_3d() : img.desc_2d();
    const tavn_slot* t = transposed(l);
    const uint32_t g = rng(), b = rng(), a = rng();
    if (unsigned_) {
        const int slot = three_d ? TAVN_T_WRITE_3D_UI : TAVN_T_WRITE_2D_UI;
        tavn_host::as<tavn_write_ui_fn>(t[slot])(tavn_uint4{v, g, b, a}, &d, pos(2, 1, three_d ? 1 : 0, -7));
    } else {
        const int slot = three_d ? TAVN_T_WRITE_3D_II : TAVN_T_WRITE_2D_II;
        tavn_host::as<tavn_write_ii_fn>(t[slot])(tavn_int4{static_cast<int32_t>(v), static_cast<int32_t>(g),
                                                           static_cast<int32_t>(b), static_cast<int32_t>(a)},
                                                 &d, pos(2, 1, three_d ? 1 : 0, -7));
    }
    return img.get(2, 1, three_d ? 1 : 0);
}

class WriteConversion : public check::by_level {};
TAVN_LEVEL_SUITE(WriteConversion);

TEST_P(WriteConversion, IntegerEdgeCasesOnEveryLevel) {
    const level l = GetParam();
    std::mt19937 rng(11);
    for (bool three_d : {false, true}) {
        for (const int_case& c : int_cases) {
            const float got = write_int(l, false, three_d, static_cast<uint32_t>(c.v), rng);
            EXPECT_EQ(bits_of(got), bits_of(c.want))
                << name(l) << (three_d ? " 3D" : " 2D") << " int " << c.v << " got " << got << " want " << c.want;
            // The reference is checked against the same hand-written table, because the random
            // tests below take their expected values from it.
            EXPECT_EQ(bits_of(c.want), bits_of(ref::int_to_float(c.v, ref::rounding::nearest_even)));
        }
        for (const uint_case& c : uint_cases) {
            const float got = write_int(l, true, three_d, c.v, rng);
            EXPECT_EQ(bits_of(got), bits_of(c.want))
                << name(l) << (three_d ? " 3D" : " 2D") << " uint " << c.v << " got " << got << " want " << c.want;
            EXPECT_EQ(bits_of(c.want), bits_of(ref::int_to_float(c.v, ref::rounding::nearest_even)));
        }
    }
}

// Values that stress rounding: ties and their neighbours at every scale,
// powers of two and their neighbours, and plain random bits.
uint32_t rounding_input(std::mt19937& rng) {
    // top is the highest set bit of the value to build. Bit 32 has no place in a uint32_t, so both
    // branches that use top treat 32 apart.
    const int top = 24 + static_cast<int>(rng() % 9);  // highest set bit 24..32 (32 = any)
    switch (rng() % 4) {
        case 0: {  // near a tie of the float spacing at this scale
            if (top >= 32) return rng();
            // With top = 24, drop is 1 and half is 1: base is an even number of at least 2^24 and
            // base + half is odd, halfway between two floats. With top = 31, drop is 8 and half is
            // 128. The last term then moves the result by -2 to 2, to hit the tie and both of its
            // sides.
            const int drop = top - 23;  // bits below the 24-bit significand
            const uint32_t half = 1u << (drop - 1);
            // Setting bit 31 before the shift fixes the highest set bit at top, and clearing the
            // low drop bits makes base an exact float.
            const uint32_t base = ((rng() | 0x80000000u) >> (31 - top)) & ~((1u << drop) - 1);
            return base + half + static_cast<uint32_t>(static_cast<int32_t>(rng() % 5) - 2);
        }
        case 1: {  // near a power of two
            // 2^32 wraps to 0, so top = 32 gives values from 0xFFFFFFFC through 0 to 4.
            const uint32_t p = top >= 32 ? 0u : 1u << top;
            return p + static_cast<uint32_t>(static_cast<int32_t>(rng() % 9) - 4);
        }
        case 2:
            return rng() >> (rng() % 32);
        default:
            return rng();
    }
}

// All writes of one mode and signedness are done first and checked only after the old mode is
// back. Each k has its own pixel, so the results can wait in the image, and the reference is told
// the rounding mode by argument instead of being run under it.
TEST_P(WriteConversion, IntegerWritesFollowTheRoundingMode) {
    const level l = GetParam();
    struct mode {
        int fe;
        ref::rounding r;
        const char* name;
    } modes[] = {{FE_TONEAREST, ref::rounding::nearest_even, "nearest"},
                 {FE_DOWNWARD, ref::rounding::downward, "downward"},
                 {FE_UPWARD, ref::rounding::upward, "upward"},
                 {FE_TOWARDZERO, ref::rounding::toward_zero, "toward zero"}};
    // even k: 2D write to (k, 1); odd k: 3D write to (k, 0, 1)
    const int n = 3000;
    image img(n, 2, 2, guard::after);
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
    std::mt19937 rng(12);

    const tavn_slot* t = transposed(l);
    for (const mode& m : modes)
        for (bool unsigned_ : {false, true}) {
            std::vector<uint32_t> in(n);
            for (uint32_t& v : in) {
                v = rounding_input(rng);
                if (!unsigned_ && (rng() & 1)) v = 0u - v;  // negative side too
            }
            const int saved = std::fegetround();
            ASSERT_EQ(std::fesetround(m.fe), 0);
            for (int k = 0; k < n; ++k) {
                const bool odd = k & 1;
                const image_desc* d = odd ? &d3 : &d2;
                const tavn_int4 p = odd ? pos(k, 0, 1) : pos(k, 1);
                if (unsigned_)
                    tavn_host::as<tavn_write_ui_fn>(t[odd ? TAVN_T_WRITE_3D_UI : TAVN_T_WRITE_2D_UI])(
                        tavn_uint4{in[k], 1, 2, 3}, d, p);
                else
                    tavn_host::as<tavn_write_ii_fn>(t[odd ? TAVN_T_WRITE_3D_II : TAVN_T_WRITE_2D_II])(
                        tavn_int4{static_cast<int32_t>(in[k]), 1, 2, 3}, d, p);
            }
            std::fesetround(saved);
            int failures = 0;
            for (int k = 0; k < n && failures < 10; ++k) {
                // int64_t holds both ranges. The signed case goes through int32_t first:
                // 0xFFFFFFFF is 4294967295 for the unsigned write and -1 for the signed one.
                const int64_t v = unsigned_ ? static_cast<int64_t>(in[k]) : static_cast<int32_t>(in[k]);
                const float want = ref::int_to_float(v, m.r);
                const uint32_t got = (k & 1) ? img.bits(k, 0, 1) : img.bits(k, 1);
                if (got != bits_of(want)) {
                    ++failures;
                    ADD_FAILURE() << name(l) << " " << m.name << ((k & 1) ? " 3D" : " 2D")
                                  << (unsigned_ ? " uint " : " int ") << v << " got " << from_bits(got) << " want "
                                  << want;
                }
            }
        }
}

// ---- float writes keep bits; only the addressed pixels change ----

// One write of a random kind at a random place of a guarded image; the
// expected memory is the canaries with the run's R values put in.
struct write_kind {
    const char* name;
    int pixels;  // 1, 4, 8
    bool three_d;
};
// The index into this table is the kind number k. The switch in perform, the ranges in stored and
// in OnlyTheAddressedPixelsChange and the list in StoreTheBitsUnchanged use the same numbers, so
// an entry moved or inserted here must be followed in all of them.
const write_kind kinds[] = {
    {"write_2d_fi", 1, false},        {"write_3d_fi", 1, true},        {"write_2d_ii", 1, false},
    {"write_3d_ii", 1, true},         {"write_2d_ui", 1, false},       {"write_3d_ui", 1, true},
    {"write4 interleaved", 4, false}, {"write4 transposed", 4, false}, {"write8 interleaved", 8, false},
    {"write8 transposed", 8, false},
};

// Performs kind k with R values r[0..pixels-1] (bits) at (x, y, z).
void perform(level l, int k, const image_desc* d, int32_t x, int32_t y, int32_t z, const uint32_t* r,
             std::mt19937& rng) {
    const tavn_slot* t = transposed(l);
    const tavn_slot* il = interleaved(l);
    const tavn_int4 p = pos(x, y, z, static_cast<int32_t>(rng()));
    // Only the first lane carries the value to be stored. The other three get junk, so that their
    // use would show in the pixel.
    auto colour = [&](uint32_t bits) { return tavn_float4{from_bits(bits), junk(rng), junk(rng), junk(rng)}; };
    switch (k) {
        case 0:
            tavn_host::as<tavn_write_fi_fn>(t[TAVN_T_WRITE_2D_FI])(colour(r[0]), d, p);
            break;
        case 1:
            tavn_host::as<tavn_write_fi_fn>(t[TAVN_T_WRITE_3D_FI])(colour(r[0]), d, p);
            break;
        case 2:
            tavn_host::as<tavn_write_ii_fn>(t[TAVN_T_WRITE_2D_II])(
                tavn_int4{static_cast<int32_t>(r[0]), static_cast<int32_t>(rng()), 0, -1}, d, p);
            break;
        case 3:
            tavn_host::as<tavn_write_ii_fn>(t[TAVN_T_WRITE_3D_II])(
                tavn_int4{static_cast<int32_t>(r[0]), static_cast<int32_t>(rng()), 0, -1}, d, p);
            break;
        case 4:
            tavn_host::as<tavn_write_ui_fn>(t[TAVN_T_WRITE_2D_UI])(
                tavn_uint4{r[0], static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), 7}, d, p);
            break;
        case 5:
            tavn_host::as<tavn_write_ui_fn>(t[TAVN_T_WRITE_3D_UI])(
                tavn_uint4{r[0], static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), 7}, d, p);
            break;
        case 6:
            tavn_host::call_write4(l, il[TAVN_I_WRITE4_2D_FI], colour(r[0]), colour(r[1]), colour(r[2]), colour(r[3]),
                                   d, p);
            break;
        case 7: {
            // Transposed: the first argument holds the R values of all four pixels and the other
            // three are whole channels, so they are junk in every lane. In the interleaved case
            // above, each argument is one pixel's colour.
            const tavn_float4 rp{from_bits(r[0]), from_bits(r[1]), from_bits(r[2]), from_bits(r[3])};
            tavn_host::call_write4(l, t[TAVN_T_WRITE4_2D_FI], rp, colour(rng()), colour(rng()), colour(rng()), d, p);
            break;
        }
        case 8: {
            float v[4][8];
            for (auto& row : v)
                for (float& f : row) f = junk(rng);
            // Each row holds two colours, pixel j in lanes 0 to 3 and pixel 4 + j in lanes 4 to 7;
            // the R of pixel 5 is therefore in v[1][4].
            for (int j = 0; j < 4; ++j) {
                v[j][0] = from_bits(r[j]);
                v[j][4] = from_bits(r[4 + j]);
            }
            tavn_host::call_write8(l, il[TAVN_I_WRITE8_2D_FI], v, d, p);
            break;
        }
        default: {
            float v[4][8];
            for (auto& row : v)
                for (float& f : row) f = junk(rng);
            // Here a row is a channel: row 0 has the eight R values in pixel order and rows 1 to 3
            // stay junk.
            for (int j = 0; j < 8; ++j) v[0][j] = from_bits(r[j]);
            tavn_host::call_write8(l, t[TAVN_T_WRITE8_2D_FI], v, d, p);
            break;
        }
    }
}

// What the pixel holds after writing bits b with kind k.
uint32_t stored(int k, uint32_t b) {
    // Kinds 2 to 5 convert, and nearest-even applies because the test using this does not change
    // the rounding mode. The cast decides the value: bits 0xFFFFFFFF become -1.0 as kind 2 and
    // 2^32 as kind 4.
    if (k == 2 || k == 3) return bits_of(ref::int_to_float(static_cast<int32_t>(b), ref::rounding::nearest_even));
    if (k == 4 || k == 5) return bits_of(ref::int_to_float(b, ref::rounding::nearest_even));
    return b;
}

class FloatWrites : public check::by_level {};
TAVN_LEVEL_SUITE(FloatWrites);

// NaN payloads (quiet and signalling), zeros, subnormals and infinities go
// to memory as they are, through every float write.
TEST_P(FloatWrites, StoreTheBitsUnchanged) {
    const level l = GetParam();
    const uint32_t patterns[] = {0x80000000u, 0x00000000u, 0x7F800001u, 0x7FBFFFFFu, 0xFF800001u, 0x7FC00001u,
                                 0xFFC12345u, 0x00000001u, 0x807FFFFFu, 0x7F800000u, 0xFF800000u, 0x7F7FFFFFu};
    std::mt19937 rng(18);
    image img(16, 2, 2, guard::after);
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
    for (uint32_t b : patterns)
        for (int k : {0, 1, 6, 7, 8, 9}) {
            uint32_t r[8];
            // The other pixels get patterns from a starting point that depends on b. r[0] is set
            // afterwards, so that each pattern is tested in the first pixel whatever the rotation
            // gave.
            for (int j = 0; j < 8; ++j) r[j] = patterns[(j + b) % (sizeof patterns / sizeof patterns[0])];
            r[0] = b;
            fill_canaries(img.data(), img.bytes());
            perform(l, k, kinds[k].three_d ? &d3 : &d2, 3, 1, kinds[k].three_d ? 1 : 0, r, rng);
            for (int j = 0; j < kinds[k].pixels; ++j)
                EXPECT_EQ(img.bits(3 + j, 1, kinds[k].three_d ? 1 : 0), r[j])
                    << name(l) << " " << kinds[k].name << " pixel " << j;
        }
    // and through both span writes
    for (bool tr : {false, true}) {
        std::vector<uint8_t> src(16 * 12);
        for (int j = 0; j < 12; ++j) std::memcpy(&src[(tr ? 4 : 16) * j], &patterns[j], 4);
        fill_canaries(img.data(), img.bytes());
        const int32_t res = tavn_host::as<tavn_write_array_fn>(tr ? transposed(l)[TAVN_T_WRITE_ARRAY_2D_FI]
                                                                  : interleaved(l)[TAVN_I_WRITE_ARRAY_2D_FI])(
            &d2, 1, 1, 12, src.data());
        EXPECT_EQ(res, 1);
        for (int j = 0; j < 12; ++j) EXPECT_EQ(img.bits(1 + j, 1), patterns[j]) << name(l) << " span " << j;
    }
}

class Writes : public check::by_level {};
TAVN_LEVEL_SUITE(Writes);

TEST_P(Writes, OnlyTheAddressedPixelsChange) {
    const level l = GetParam();
    std::mt19937 rng(13);
    struct shape {
        int w, h, z;
        guard side;
        size_t row_pitch, slice_pitch;
    } shapes[] = {{9, 3, 2, guard::after, 0, 0},
                  {9, 3, 2, guard::before, 0, 0},
                  {11, 2, 3, guard::after, 4 * 11 + 12, 0},
                  {8, 2, 2, guard::before, 4 * 8 + 4, 4 * 8 * 3 + 8}};
    for (const shape& s : shapes) {
        image img(s.w, s.h, s.z, s.side, s.row_pitch, s.slice_pitch);
        const image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
        // 120 runs give each of the ten kinds 12 turns, six flush against an edge and six at a
        // random place, because iter % 20 below 10 covers one full round of kinds.
        for (int iter = 0; iter < 120; ++iter) {
            const int k = iter % 10;
            const write_kind& kind = kinds[k];
            // every other run sits flush against the guard page
            int32_t x, y, z = 0;
            const bool flush = iter % 20 < 10;
            if (flush && s.side == guard::after) {
                x = s.w - kind.pixels;
                y = s.h - 1;
                z = kind.three_d ? s.z - 1 : 0;
            } else if (flush) {
                x = y = z = 0;
            } else {
                // The + 1 lets the run end at the last pixel. The widest kinds cover 8 pixels, so
                // each shape must be at least 8 wide; at exactly 8, x can only be 0 for them.
                x = static_cast<int32_t>(rng() % (s.w - kind.pixels + 1));
                y = static_cast<int32_t>(rng() % s.h);
                z = kind.three_d ? static_cast<int32_t>(rng() % s.z) : 0;
            }
            uint32_t r[8];
            for (uint32_t& b : r) b = (k >= 2 && k <= 5) ? rounding_input(rng) : float_pattern(rng);
            fill_canaries(img.data(), img.bytes());
            // Expected memory starts as a copy of the canaries and only the run's pixels are
            // patched, so a stray store between rows or slices shows too. With a row pitch of 36
            // and a slice pitch of 104, pixel (2, 1, 1) is at 104 + 36 + 8 = 148.
            std::vector<uint8_t> want = snapshot(img.data(), img.bytes());
            for (int j = 0; j < kind.pixels; ++j)
                put_bits(want, z * img.slice_pitch() + y * img.row_pitch() + 4 * (x + j), stored(k, r[j]));
            perform(l, k, kind.three_d ? &d3 : &d2, x, y, z, r, rng);
            const std::vector<uint8_t> got = snapshot(img.data(), img.bytes());
            const long at = first_difference(got, want);
            EXPECT_EQ(at, -1) << name(l) << " " << kind.name << " at (" << x << ", " << y << ", " << z
                              << ") first difference at byte " << at << " got " << word_at(got, at) << " want "
                              << word_at(want, at);
        }
    }
}

// ---- span writes ----

// A source of count elements: interleaved colours with junk in G, B, A.
std::vector<uint8_t> make_source(uint64_t count, bool transposed, std::vector<uint32_t>& r, std::mt19937& rng) {
    // A transposed source is R values alone, 4 bytes each, so the inner loop below does not run
    // for it. r receives the bits the destination should hold; with count 0 both vectors end up
    // empty and nothing is indexed.
    const size_t stride = transposed ? 4 : 16;
    std::vector<uint8_t> s(stride * count);
    r.resize(count);
    for (uint64_t k = 0; k < count; ++k) {
        r[k] = float_pattern(rng);
        std::memcpy(&s[stride * k], &r[k], 4);
        for (size_t j = 4; j < stride; j += 4) {
            const float g = junk(rng);
            std::memcpy(&s[stride * k + j], &g, 4);
        }
    }
    return s;
}

int32_t span(level l, bool transposed_, const image_desc* d, intptr_t x, intptr_t y, uintptr_t count, const void* src) {
    const tavn_slot f =
        transposed_ ? transposed(l)[TAVN_T_WRITE_ARRAY_2D_FI] : interleaved(l)[TAVN_I_WRITE_ARRAY_2D_FI];
    return tavn_host::as<tavn_write_array_fn>(f)(d, x, y, count, src);
}

// A destination region with canaries whose span start lies at a chosen
// byte offset from a 16-byte boundary; pitch 66 puts rows off the 4-byte
// grid as well.
struct span_dest {
    static constexpr size_t row_pitch = 66;
    // Leaves slack for a shift of up to 15 bytes and canaries on both sides. At the largest shift
    // data starts at byte 31, and row 1 with its 64 pixels ends at 31 + 66 + 256 = 353 of the 402
    // bytes.
    static constexpr size_t bytes = 2 * 16 + row_pitch + 4 * 4 + 4 * 64 + 2 * 16;
    guarded_bytes mem{bytes, guard::after};
    image_desc d{};
    size_t run_offset = 0;  // byte offset of pixel (x, y) from mem.data()
    span_dest(unsigned misalign, intptr_t x, intptr_t y) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(mem.data()) + 16;
        const uintptr_t pixel_off = y * row_pitch + 4 * x;
        // Moves data up by 0 to 15 bytes until the run's first pixel, not data itself, has the
        // wanted remainder. For pixel (3, 1), pixel_off is 66 + 12 = 78; if base + 78 leaves 10
        // modulo 16 and misalign is 4, the shift is (4 - 10) & 15 = 10, and 10 + 10 = 20 leaves 4.
        const uintptr_t data = base + ((misalign - (base + pixel_off)) & 15u);
        d = tavn_host::make_desc(reinterpret_cast<void*>(data), 64, 2, 1, row_pitch, 0);
        run_offset = data + pixel_off - reinterpret_cast<uintptr_t>(mem.data());
    }
    uintptr_t run_address() const { return reinterpret_cast<uintptr_t>(mem.data()) + run_offset; }
};

class SpanWrite : public check::by_level {};
TAVN_LEVEL_SUITE(SpanWrite);

TEST_P(SpanWrite, EveryAlignmentCountAndSource) {
    const level l = GetParam();
    std::mt19937 rng(14);
    struct place {
        intptr_t x, y;
    } places[] = {{0, 0}, {3, 1}};
    for (bool tr : {false, true})
        for (unsigned misalign = 0; misalign < 16; ++misalign)
            for (const place& pl : places)
                for (uint64_t count = 0; count <= 13; ++count) {
                    span_dest dst(misalign, pl.x, pl.y);
                    std::vector<uint32_t> r;
                    const std::vector<uint8_t> src = make_source(count, tr, r, rng);
                    // The number of source bytes the span may read is worked out from the run's
                    // address as well as from count and layout. The guarded copy below is given
                    // just that size, so in variant 0 a read past it faults. The number must not
                    // exceed what make_source produced, since the memcpy takes that many bytes
                    // from src.
                    const uint64_t readable = ref::span_source_bytes(dst.run_address(), count, tr);
                    // the source against either guard page: flush after
                    // the bytes it may read, or at 0, 4, 8 or 2 past
                    // the page before it
                    for (int variant = 0; variant < 5; ++variant) {
                        const bool after = variant == 0;
                        // Variants 1 to 4 give offsets 0, 4, 8 and 2; the last puts the source off
                        // the 4-byte grid.
                        const size_t off = after ? 0 : (variant == 4 ? 2 : 4 * (variant - 1));
                        guarded_bytes sb(readable, after ? guard::after : guard::before, off);
                        char* s = static_cast<char*>(sb.data());
                        if (readable) std::memcpy(s, src.data(), readable);

                        // The variant before this one left its values here, so the canaries must
                        // be laid again for a missing store to show.
                        fill_canaries(dst.mem.data(), span_dest::bytes);
                        std::vector<uint8_t> want = snapshot(dst.mem.data(), span_dest::bytes);
                        for (uint64_t k = 0; k < count; ++k) put_bits(want, dst.run_offset + 4 * k, r[k]);
                        const int32_t res = span(l, tr, &dst.d, pl.x, pl.y, count, s);
                        const std::vector<uint8_t> got = snapshot(dst.mem.data(), span_dest::bytes);
                        const long at = first_difference(got, want);
                        EXPECT_EQ(res, 1);
                        ASSERT_EQ(at, -1)
                            << name(l) << (tr ? " transposed" : " interleaved") << " d % 16 = " << misalign << " count "
                            << count << " source variant " << variant << " difference at byte " << at << " got "
                            << word_at(got, at) << " want " << word_at(want, at);
                    }
                }
}

// The span ends as after count one-pixel writes of the same level.
TEST_P(SpanWrite, EqualsOnePixelWritesOnRandomSpans) {
    const level l = GetParam();
    std::mt19937 rng(15);
    for (bool tr : {false, true})
        for (int iter = 0; iter < 300; ++iter) {
            const int w = 1 + static_cast<int>(rng() % 70);
            // Every seventh image gets 2 extra bytes a row, which puts row 1 off the 4-byte grid
            // of row 0. Both images share size and pitch, so the same offset means the same pixel
            // in each, even when their guard pages are on different sides.
            const size_t pitch = 4 * w + 4 * (rng() % 3) + (iter % 7 == 0 ? 2 : 0);
            image a(w, 3, 1, iter & 1 ? guard::after : guard::before, pitch);
            image b(w, 3, 1, guard::after, pitch);
            // count runs from 0 to w and x from 0 to w - count, so the run stays in its row; a
            // full-width span starts at 0.
            const uint64_t count = rng() % (w + 1);
            const intptr_t x = static_cast<intptr_t>(rng() % (w - count + 1));
            const intptr_t y = static_cast<intptr_t>(rng() % 3);
            std::vector<uint32_t> r;
            const std::vector<uint8_t> src = make_source(count, tr, r, rng);
            // a source in plain memory at a random offset
            std::vector<uint8_t> holder(src.size() + 32);
            const size_t off = rng() % 16;
            if (!src.empty()) std::memcpy(holder.data() + off, src.data(), src.size());
            fill_canaries(a.data(), a.bytes());
            fill_canaries(b.data(), b.bytes());
            const image_desc da = a.desc_2d(), db = b.desc_2d();
            ASSERT_EQ(span(l, tr, &da, x, y, count, holder.data() + off), 1);
            for (uint64_t k = 0; k < count; ++k)
                tavn_host::as<tavn_write_fi_fn>(transposed(l)[TAVN_T_WRITE_2D_FI])(
                    tavn_float4{from_bits(r[k]), 0, 0, 0}, &db, pos(static_cast<int32_t>(x + k), y));
            const std::vector<uint8_t> ga = snapshot(a.data(), a.bytes()), gb = snapshot(b.data(), b.bytes());
            const long at = first_difference(ga, gb);
            ASSERT_EQ(at, -1) << name(l) << (tr ? " transposed" : " interleaved") << " w " << w << " pitch " << pitch
                              << " x " << x << " y " << y << " count " << count << " byte " << at;
        }
}

// Runs flush against the image's guard pages at both ends.
TEST_P(SpanWrite, RunsFlushAgainstGuardPages) {
    const level l = GetParam();
    std::mt19937 rng(16);
    for (bool tr : {false, true})
        for (guard side : {guard::after, guard::before})
            for (uint64_t count = 1; count <= 13; ++count) {
                image img(13, 2, 1, side);
                fill_canaries(img.data(), img.bytes());
                std::vector<uint32_t> r;
                const std::vector<uint8_t> src = make_source(count, tr, r, rng);
                // With the guard page after, the run ends on the last pixel of the last row; with
                // it before, the run starts on the first pixel. A count of 13 fills the row in
                // both cases.
                const intptr_t x = side == guard::after ? static_cast<intptr_t>(13 - count) : 0;
                const intptr_t y = side == guard::after ? 1 : 0;
                const image_desc d = img.desc_2d();
                std::vector<uint8_t> want = snapshot(img.data(), img.bytes());
                for (uint64_t k = 0; k < count; ++k) put_bits(want, y * img.row_pitch() + 4 * (x + k), r[k]);
                EXPECT_EQ(span(l, tr, &d, x, y, count, src.data()), 1);
                EXPECT_EQ(first_difference(snapshot(img.data(), img.bytes()), want), -1)
                    << name(l) << (tr ? " transposed" : " interleaved") << " count " << count;
            }
}

TEST_P(SpanWrite, CountZeroReadsAndWritesNothing) {
    const level l = GetParam();
    guarded_bytes fence(16, guard::after);
    const void* unreadable = static_cast<const char*>(fence.data()) + 16;  // inside the guard page
    for (bool tr : {false, true})
        for (unsigned misalign : {0u, 4u, 6u}) {
            span_dest dst(misalign, 1, 1);
            fill_canaries(dst.mem.data(), span_dest::bytes);
            const std::vector<uint8_t> before = snapshot(dst.mem.data(), span_dest::bytes);
            // An empty span still reports 1. The source points at the guard page, so even one load
            // made ahead of the count test would fault.
            EXPECT_EQ(span(l, tr, &dst.d, 1, 1, 0, unreadable), 1) << name(l);
            EXPECT_EQ(first_difference(snapshot(dst.mem.data(), span_dest::bytes), before), -1) << name(l);
        }
}

// ---- the eight-wide span writes and the pixel conversion ----

class EightWideSpanWrite : public check::by_level {};
TAVN_LEVEL_SUITE(EightWideSpanWrite);

TEST_P(EightWideSpanWrite, ReturnsOneAndTouchesNothing) {
    const level l = GetParam();
    guarded_bytes fence(16, guard::after);
    const void* unreadable = static_cast<const char*>(fence.data()) + 16;
    image img(8, 2, 1, guard::after);
    fill_canaries(img.data(), img.bytes());
    const std::vector<uint8_t> before = snapshot(img.data(), img.bytes());

    // The slot is called through its own type with no arguments, then as a span write whose
    // descriptor and source both point into the guard page, where loading from either would fault.
    // Both calls must return 1 and leave the canaries whole.
    const tavn_slot f = transposed(l)[TAVN_T_WRITE8_ARRAY_2D_FI];
    EXPECT_EQ(tavn_host::as<tavn_write8_array_fn>(f)(), 1) << name(l);
    // whatever a host passes there is left unread
    EXPECT_EQ(tavn_host::as<tavn_write_array_fn>(f)(static_cast<const image_desc*>(unreadable), 0, 0, 8, unreadable), 1)
        << name(l);

    EXPECT_EQ(first_difference(snapshot(img.data(), img.bytes()), before), -1);
}

class PixelConversion : public check::by_level {};
TAVN_LEVEL_SUITE(PixelConversion);

TEST_P(PixelConversion, CopiesAnyPattern) {
    const level l = GetParam();
    std::mt19937 rng(17);
    // source and destination are 4 bytes flush against a guard page each
    guarded_bytes src_after(4, guard::after), src_before(4, guard::before);
    guarded_bytes dst_after(4, guard::after), dst_before(4, guard::before);

    const auto convert = tavn_host::as<tavn_convert_pixel_fn>(transposed(l)[TAVN_T_CONVERT_PIXEL]);
    for (int k = 0; k < 4000; ++k) {
        // The first 32 patterns keep the quiet bit, 0x00400000, clear: apart from minus infinity
        // at k = 0 they are signalling NaNs, such as 0x7F800002 at k = 1 and 0xFF820000 at k = 2.
        // A copy that went through float arithmetic would set that bit.
        const uint32_t bits = k < 32 ? (k & 1 ? 0x7F800001u + k : 0xFF800000u | (k << 16)) : float_pattern(rng);
        // The two low bits of k pair each side of the source with each side of the destination, so
        // four successive rounds cover every combination of guard pages.
        void* src = (k & 1) ? src_after.data() : src_before.data();
        void* dst = (k & 2) ? dst_after.data() : dst_before.data();
        std::memcpy(src, &bits, 4);
        // The complement differs from bits in every byte, so a copy that is skipped or cut short
        // shows.
        const uint32_t old = ~bits;
        std::memcpy(dst, &old, 4);
        convert(src, dst);
        uint32_t got;
        std::memcpy(&got, dst, 4);
        ASSERT_EQ(got, bits) << name(l);
    }
}

}  // namespace
