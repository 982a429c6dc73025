// Eight-wide reads: each half is the four-wide read of its own lanes, bit
// for bit, whatever the other half holds; the block is 32-byte aligned and
// fully written; the fields mirror the four-wide fields.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "check.h"
#include "levels.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

struct layout {
    bool transposed;
    int field4, field8;
    const char* name;
};
const layout layouts[] = {{false, TAVN_I_READ4_2D_FF, TAVN_I_READ8_2D_FF, "interleaved"},
                          {true, TAVN_T_READ4_2D_FF, TAVN_T_READ8_2D_FF, "transposed"}};

const tavn_slot* table(level l, const layout& lay) { return lay.transposed ? transposed(l) : interleaved(l); }

// The 32 floats of a block in a fixed order: for each half, its 16 floats
// as the four-wide read returns them.
using block = std::array<uint32_t, 32>;

block split(const void* raw, bool transposed) {
    const float* f = static_cast<const float*>(raw);
    block out{};
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 16; ++k)
            // interleaved: halves are bytes 0-63 and 64-127; transposed: plane
            // P of half h at floats 8P + 4h
            out[16 * half + k] = bits_of(transposed ? f[8 * (k / 4) + 4 * half + k % 4] : f[16 * half + k]);
    return out;
}

block read8(level l, const layout& lay, int b, const image_desc& d, const float x[8], const float y[8]) {
    const tavn_slot f = table(l, lay)[lay.field8 + b];
    if (lay.transposed) {
        const planes8 r = tavn_host::call_read8_transposed(l, f, &d, x, y);
        return split(&r, true);
    }
    const colors8 r = tavn_host::call_read8(l, f, &d, x, y);
    return split(&r, false);
}

// The reference composition: the four-wide read of lanes 0-3, then of 4-7.
block two_read4(level l, const layout& lay, int b, const image_desc& d, const float x[8], const float y[8]) {
    const tavn_slot f = table(l, lay)[lay.field4 + b];
    block out{};
    for (int half = 0; half < 2; ++half) {
        const tavn_float4 hx = {x[4 * half], x[4 * half + 1], x[4 * half + 2], x[4 * half + 3]};
        const tavn_float4 hy = {y[4 * half], y[4 * half + 1], y[4 * half + 2], y[4 * half + 3]};
        float r[16];
        if (lay.transposed) {
            const planes4 p = tavn_host::call_read4_transposed(l, f, &d, hx, hy);
            std::memcpy(r, &p, 64);
        } else {
            const colors4 c = tavn_host::call_read4(l, f, &d, hx, hy);
            std::memcpy(r, &c, 64);
        }
        for (int k = 0; k < 16; ++k) out[16 * half + k] = bits_of(r[k]);
    }
    return out;
}

std::string show_lanes(const float v[8]) {
    std::string s;
    char b[32];
    for (int k = 0; k < 8; ++k) {
        std::snprintf(b, sizeof b, "%s%.9g", k ? ", " : "", v[k]);
        s += b;
    }
    return s;
}

std::string diff(const block& got, const block& want) {
    std::string s;
    char b[64];
    for (int k = 0; k < 32; ++k)
        if (got[k] != want[k]) {
            std::snprintf(b, sizeof b, " [%d] %08x want %08x", k, got[k], want[k]);
            s += b;
        }
    return s;
}

// Coordinates inside the caller's limits of every sampler: nearest
// clamp_none keeps c > -1, linear clamp_none keeps c in [0.5, W - 0.5].
float coordinate(coords& gen, int b, float W) {
    const bool normalized = b & 8, linear = b & 16;
    if ((b & 7) != 0) return gen.any(normalized, W);
    if (linear) {
        const float c = gen.uniform(0.5f, W - 0.5f);
        return normalized ? std::fmax(0.6f, std::fmin(c, W - 0.6f)) / W : c;
    }
    return normalized ? gen.uniform(-0.9f, W + 2.0f) / W : gen.uniform(-0.9f, W + 2.0f);
}

// Runs `body` for every served sampler of both layouts; a missing eight-
// or four-wide read fails (and is not called).
template <class F>
void for_each_served(level l, F body) {
    for (const layout& lay : layouts)
        for (int b : samplers::all) {
            const tavn_slot f8 = table(l, lay)[lay.field8 + b], f4 = table(l, lay)[lay.field4 + b];
            if (!f8 || !f4) {
                ADD_FAILURE() << tavn_host::level_name(l) << " " << lay.name << " bits " << b << ": no "
                              << (f8 ? "four" : "eight") << "-wide read";
                continue;
            }
            body(l, lay, b);
        }
}

class Read8 : public check::by_level {};
TAVN_LEVEL_SUITE(Read8);

// Each half equals its own four-wide read: scattered lanes, a row run in
// one half and scattered lanes in the other, a run that crosses lanes 3
// and 4, and halves that repeat each other.
TEST_P(Read8, HalvesAreTheirFourWideReads) {
    const level l = GetParam();
    std::mt19937 rng(0x72656138u);
    coords gen(0x38u);
    image after(11, 7, 1, guard::after), before(11, 7, 1, guard::before);
    fill_distinct(after);
    fill_distinct(before);
    int failures = 0;
    for_each_served(l, [&](level l, const layout& lay, int b) {
        for (const image* img : {&after, &before}) {
            const image_desc d = img->desc_2d();
            const float W = d.size[0], H = d.size[1], norm = (b & 8) ? 1.0f : 0.0f;
            auto scale = [&](float c, float S) { return norm ? c / S : c; };
            for (int n = 0; n < 48; ++n) {
                float x[8], y[8];
                for (int k = 0; k < 8; ++k) {
                    x[k] = coordinate(gen, b, W);
                    y[k] = coordinate(gen, b, H);
                }
                const int shape = n % 4;
                const float row = static_cast<float>(rng() % 7) + 0.5f;
                const float x0 = static_cast<float>(rng() % 3) + 0.5f;
                if (shape == 1 || shape == 2) {  // a row run in one half
                    const int h = shape - 1;
                    for (int k = 0; k < 4; ++k) {
                        x[4 * h + k] = scale(x0 + k, W);
                        y[4 * h + k] = scale(row, H);
                    }
                } else if (shape == 3) {  // one run of eight across the halves
                    for (int k = 0; k < 8; ++k) {
                        x[k] = scale(x0 + k + 0.25f * (b & 16 ? 1 : 0), W);
                        y[k] = scale(row, H);
                    }
                }
                const block got = read8(l, lay, b, d, x, y), want = two_read4(l, lay, b, d, x, y);
                if (got != want && ++failures <= 10)
                    ADD_FAILURE() << tavn_host::level_name(l) << " " << lay.name << " bits " << b << " x=("
                                  << show_lanes(x) << ") y=(" << show_lanes(y) << ")" << diff(got, want);
                // lanes 4-7 equal to 0-3 give two equal halves
                float xx[8], yy[8];
                for (int k = 0; k < 8; ++k) {
                    xx[k] = x[k % 4];
                    yy[k] = y[k % 4];
                }
                const block twice = read8(l, lay, b, d, xx, yy);
                for (int k = 0; k < 16; ++k)
                    if (twice[k] != twice[16 + k] && ++failures <= 10)
                        ADD_FAILURE() << tavn_host::level_name(l) << " " << lay.name << " bits " << b
                                      << " repeated halves differ at " << k;
            }
        }
    });
    EXPECT_EQ(failures, 0);
}

// Under clamp to border an outside lane is (0, 0, 0, 0), A included, in
// both layouts.
TEST_P(Read8, OutsideLanesAreTransparentBlack) {
    const level l = GetParam();
    image img(6, 5, 1, guard::after);
    fill_distinct(img);
    const image_desc d = img.desc_2d();
    for_each_served(l, [&](level l, const layout& lay, int b) {
        if ((b & 7) != 1) return;
        const float n = (b & 8) ? 1.0f / 6.0f : 1.0f, m = (b & 8) ? 1.0f / 5.0f : 1.0f;
        const float x[8] = {1.5f * n, 2.5f * n, 3.5f * n, 4.5f * n, -3.0f * n, 9.0f * n, 2.5f * n, -50.0f * n};
        const float y[8] = {1.5f * m, 1.5f * m, 2.5f * m, 2.5f * m, 2.5f * m, 1.5f * m, 40.0f * m, 1.5f * m};
        const block got = read8(l, lay, b, d, x, y);
        for (int lane = 4; lane < 8; ++lane)
            for (int ch = 0; ch < 4; ++ch) {
                // position of (lane, channel) in the block order of split()
                const int k = 16 + (lay.transposed ? 4 * ch + lane - 4 : 4 * (lane - 4) + ch);
                EXPECT_EQ(got[k], 0u) << tavn_host::level_name(l) << " " << lay.name << " bits " << b << " lane "
                                      << lane << " channel " << ch;
            }
    });
}

// The result block: written through the caller's 32-byte aligned pointer,
// all 128 bytes, nothing around it (the block sits against a guard page).
TEST_P(Read8, BlockIsAlignedAndFullyWritten) {
    const level l = GetParam();
    image img(9, 4, 1, guard::before);
    fill_distinct(img);
    const image_desc d = img.desc_2d();
    const uint32_t untouched = 0x7F800001u;  // a signalling NaN no pixel here holds
    for_each_served(l, [&](level l, const layout& lay, int b) {
        for (guard side : {guard::after, guard::before}) {
            tavn_host::guarded_bytes mem(128, side);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(mem.data()) % 32, 0u);
            uint32_t* words = static_cast<uint32_t*>(mem.data());
            for (int k = 0; k < 32; ++k) words[k] = untouched;
            const float s = (b & 8) ? 1.0f / 9.0f : 1.0f, t = (b & 8) ? 0.25f : 1.0f;
            const float x[8] = {0.5f * s, 1.5f * s, 2.5f * s, 3.5f * s, 4.5f * s, 5.5f * s, 6.5f * s, 7.5f * s};
            const float y[8] = {1.5f * t, 1.5f * t, 1.5f * t, 1.5f * t, 2.5f * t, 2.5f * t, 0.5f * t, 3.5f * t};
            // the prvalue initializes the guarded block itself: it is the
            // hidden result pointer of the call
            if (lay.transposed)
                ::new (mem.data())
                    planes8(tavn_host::call_read8_transposed(l, table(l, lay)[lay.field8 + b], &d, x, y));
            else
                ::new (mem.data()) colors8(tavn_host::call_read8(l, table(l, lay)[lay.field8 + b], &d, x, y));
            for (int k = 0; k < 32; ++k)
                EXPECT_NE(words[k], untouched)
                    << tavn_host::level_name(l) << " " << lay.name << " bits " << b << " float " << k << " not written";
            EXPECT_EQ(split(mem.data(), lay.transposed), two_read4(l, lay, b, d, x, y));
        }
    });
}

// The eight-wide fields follow the four-wide fields of the same table: an
// illegal mode where they hold one (the very same function), a read where
// they serve the sampler.
TEST_P(Read8, FieldsMirrorTheFourWideFields) {
    const level l = GetParam();
    for (const layout& lay : layouts) {
        const tavn_slot* t =
            lay.transposed ? tavn_host::default_library().transposed(l) : tavn_host::default_library().interleaved(l);
        for (int b = 0; b < 256; ++b) {
            const bool serves =
                std::find(std::begin(samplers::all), std::end(samplers::all), b) != std::end(samplers::all);
            const tavn_slot f4 = t[lay.field4 + b], f8 = t[lay.field8 + b];
            if (serves) {
                EXPECT_NE(f8, nullptr) << tavn_host::level_name(l) << " " << lay.name << " bits " << b;
                EXPECT_NE(f8, f4) << tavn_host::level_name(l) << " " << lay.name << " bits " << b;
            } else {
                EXPECT_NE(f4, nullptr) << tavn_host::level_name(l) << " " << lay.name << " bits " << b;
                EXPECT_EQ(f8, f4) << tavn_host::level_name(l) << " " << lay.name << " bits " << b;
            }
        }
    }
}

}  // namespace
