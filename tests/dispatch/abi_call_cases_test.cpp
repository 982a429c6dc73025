// Every family's slots called by hand, as a compiled kernel calls them:
// argument registers and stack bytes are placed by the convention (scalars
// in argument order, four-lane vectors in the vector registers, eight on
// x86-64 and four on i386, the rest in memory in argument order at their
// alignment; eight lanes in one 256-bit register at the AVX level, in
// memory on x86-64 and as two register halves on i386 at the SSE levels),
// the slot is called from assembly (host/call_frame.h) and the result
// registers are read back and compared with the reference. Registers and
// stack bytes that carry no argument hold a marker, so a function that
// reads or returns through the wrong place shows. Null slots (families not
// built yet) are skipped.
#include <call_frame.h>

#include <array>
#include <cstring>
#include <vector>

#include "check.h"
#include "levels.h"
#include "ref_int.h"
#include "ref_linear.h"
#include "ref_read4.h"
#include "samplers.h"

using check::bits_of;
using check::level;

namespace {

// Chooses between the x86-64 and i386 rules throughout the file: how many argument registers
// call() fills, how wide a scalar is, and whether the callee pops the hidden result pointer.
constexpr bool is64 = sizeof(void*) == 8;
constexpr uint32_t marker = 0x7FA5A5A5;  // a NaN no read computes

// ---- the convention ----

enum class kind { scalar32, word, vec4, vec8 };  // word: a pointer or pointer-sized integer
// An argument before it is placed. How much of bytes counts depends on k: pointer size for
// scalar32 and word, 16 for vec4, 32 for vec8. The constructors below keep the two in step, and
// call() copies by kind alone.
struct arg {
    kind k;
    std::array<unsigned char, 32> bytes{};
};
arg word(const void* p) {
    arg a{kind::word};
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    std::memcpy(a.bytes.data(), &v, sizeof v);
    return a;
}
arg word(uintptr_t v) { return word(reinterpret_cast<const void*>(v)); }
arg i32(int32_t v) {
    arg a{kind::scalar32};
    // the upper half of an x86-64 register carrying it is undefined: junk
    // there must not change the result
    const uint64_t w = 0xA5A5A5A500000000u | static_cast<uint32_t>(v);
    // On i386 only the low four bytes are copied, which on a little-endian machine are v itself,
    // so the junk exists only on x86-64. There a value of 1 travels as 0xA5A5A5A500000001.
    std::memcpy(a.bytes.data(), &w, sizeof(void*));
    return a;
}
template <class V>
arg vec(const V& v) {
    // The kind is derived from the size alone, so a type of another width has to fail here and not
    // be passed as a vec8.
    static_assert(sizeof v == 16 || sizeof v == 32);
    arg a{sizeof v == 16 ? kind::vec4 : kind::vec8};
    std::memcpy(a.bytes.data(), &v, sizeof v);
    return a;
}

// What a call leaves behind: the first four vector registers at full 256-bit width, the integer
// result, and the number of argument bytes the callee removed from the stack.
struct outcome {
    unsigned char vec[4][32];
    uintptr_t ret;
    int popped;
};

// Calls f with args (after the hidden result pointer `block`, if any).
outcome call(level l, tavn_slot f, const std::vector<arg>& args, void* block = nullptr) {
    tavn_host_call c;
    // Fills general registers and stack with 0xA5 before anything is placed. The vector registers
    // are then overwritten lane by lane with the NaN marker, so the fill has to come before both
    // that loop and the arguments.
    std::memset(&c, 0xA5, sizeof c);
    for (auto& r : c.vec)
        for (int k = 0; k < 8; ++k) std::memcpy(r + 4 * k, &marker, 4);
    c.fn = f;
    const bool avx = tavn_host::has_avx(l);
    const int vregs = is64 ? 8 : 4;
    // Vector and general registers are counted separately, so a pointer between two vectors uses
    // up no vector register. In a write the colour takes vector register 0 and the position
    // register 1, although the descriptor stands between them.
    int v = 0, g = 0;
    size_t sp = 0;
    // Appends to the stack area, first rounding sp up to the alignment, which must be a power of
    // two. After one i386 pointer sp is 4, so a vec4 goes to (4 + 15) & ~15 = 16, and bytes 4 to
    // 15 keep the fill.
    const auto memory = [&](const void* p, size_t n, size_t align) {
        sp = (sp + align - 1) & ~(align - 1);
        EXPECT_LE(sp + n, sizeof c.stack);
        std::memcpy(c.stack + sp, p, n);
        sp += n;
    };
    // On x86-64 the first six scalars go to registers and later ones to memory; on i386 they all
    // go to memory. The transposed span read has seven, so its last plane pointer is passed on the
    // stack.
    const auto scalar = [&](const arg& a) {
        if (is64 && g < 6)
            std::memcpy(&c.gpr[g++], a.bytes.data(), 8);
        else
            memory(a.bytes.data(), sizeof(void*), sizeof(void*));
    };
    // The hidden pointer has to be placed before the visible arguments. It takes the first scalar
    // position and moves the descriptor to the second register, or to stack offset 4 on i386.
    if (block) scalar(word(block));
    for (const arg& a : args) {
        switch (a.k) {
            case kind::scalar32:
            case kind::word:
                scalar(a);
                break;
            case kind::vec4:
                // Once the registers run out, v stays at vregs, so later vectors also go to
                // memory. That happens on i386 to the position that follows four colour vectors.
                if (v < vregs)
                    std::memcpy(c.vec[v++], a.bytes.data(), 16);
                else
                    memory(a.bytes.data(), 16, 16);
                break;
            case kind::vec8:
                // At the AVX level an eight-lane vector uses up one register, the same as a
                // four-lane one, so both kinds share the counter v.
                if (avx && v < vregs) {
                    std::memcpy(c.vec[v++], a.bytes.data(), 32);
                } else if (!avx && !is64 && v + 2 <= vregs) {
                    // Both halves go in registers or neither does; the v + 2 test prevents a split
                    // between register and memory. With four registers, two eight-lane vectors fit
                    // and a third goes to the stack whole.
                    std::memcpy(c.vec[v++], a.bytes.data(), 16);
                    std::memcpy(c.vec[v++], a.bytes.data() + 16, 16);
                } else {
                    // Reached on x86-64 at the SSE levels, where no vector register is used up, so
                    // a vec4 that follows still gets register 0. Also reached when the registers
                    // are full.
                    memory(a.bytes.data(), 32, 32);
                }
                break;
        }
    }
    // the whole area, markers past the arguments included: no callee may
    // find a previous call's arguments there
    c.stack_bytes = sizeof c.stack;
    // The same has_avx test decides the placement above, the stub here and the unpacking in
    // pack16(). The three have to agree, or results would be read from lanes the call never
    // filled.
    if (avx)
        tavn_host_call_avx(&c);
    else
        tavn_host_call_sse(&c);
    outcome o;
    std::memcpy(o.vec, c.vec, sizeof o.vec);
    // On x86-64 gpr[0] also carried the first scalar argument on the way in; after the call it is
    // read as the integer result.
    o.ret = c.gpr[0];
    o.popped = c.popped;
    return o;
}

// The sixteen floats of a four-wide result: xmm0-3, or ymm0-1 at AVX.
std::array<uint32_t, 16> pack16(level l, const outcome& o) {
    std::array<uint32_t, 16> r;
    // Float 9 shows the two packings: at AVX it is lane 1 of register 1 (9 / 8, 9 % 8), at SSE
    // lane 1 of register 2 (9 / 4, 9 % 4).
    for (int k = 0; k < 16; ++k)
        std::memcpy(&r[k], tavn_host::has_avx(l) ? &o.vec[k / 8][4 * (k % 8)] : &o.vec[k / 4][4 * (k % 4)], 4);
    return r;
}
std::array<uint32_t, 4> xmm0(const outcome& o) {
    std::array<uint32_t, 4> r;
    std::memcpy(r.data(), o.vec[0], 16);
    return r;
}

// ---- expected values ----

std::array<uint32_t, 4> bits4(const ref::color& c) {
    return {bits_of(c.v[0]), bits_of(c.v[1]), bits_of(c.v[2]), bits_of(c.v[3])};
}
std::array<uint32_t, 4> bits4(const ref::icolor& c) { return {c.v[0], c.v[1], c.v[2], c.v[3]}; }

// The sixteen floats a four-wide read returns for colours c (lanes marked
// free left as the call gave them).
std::array<uint32_t, 16> layout16(const ref::colors4& c, bool transposed, const std::array<uint32_t, 16>& got) {
    // Starting from the actual result makes free lanes compare equal to themselves, so only the
    // others can fail. Channel 1 of pixel 2 is float 4 * 1 + 2 = 6 when transposed and 4 * 2 + 1 =
    // 9 when interleaved.
    std::array<uint32_t, 16> r = got;
    for (int k = 0; k < 4; ++k)
        if (!c.free[k])
            for (int ch = 0; ch < 4; ++ch) r[transposed ? 4 * ch + k : 4 * k + ch] = bits_of(c.c[k].v[ch]);
    return r;
}

// Bit 16 of the sampler index selects linear filtering. The tests also use bit 8, for normalized
// coordinates. The low bits are passed to the reference unchanged.
ref::colors4 read4_ref(const image_desc& d, int bits, const float x[4], const float y[4]) {
    return (bits & 16) ? ref::read4_linear(d, bits, x, y) : ref::read4_nearest(d, bits, x, y);
}
// Builds the four-wide 3D reference from single reads. No lane is marked free here, so all sixteen
// floats get compared.
ref::colors4 read4_3d_ref(const image_desc& d, int bits, const float x[4], const float y[4], const float z[4]) {
    ref::colors4 c{};
    for (int k = 0; k < 4; ++k)
        c.c[k] = (bits & 16) ? ref::read_trilinear(d, bits, x[k], y[k], z[k])
                             : ref::read_nearest_3d(d, bits, x[k], y[k], z[k]);
    return c;
}

// A 16 x 8 x 4 image in which each pixel has its own value, from 1 to 896, all exact as floats;
// pixel (5, 2, 0) holds 38. A read that swaps axes or lanes therefore gives a visibly different
// number.
struct images {
    tavn_host::image img{16, 8, 4};
    image_desc d2, d3;
    images() {
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) img.set(x, y, z, 1.0f + x + 16.0f * y + 256.0f * z);
        d2 = img.desc_2d();
        d3 = img.desc_3d();
    }
};
// Built on first use and shared by the read tests, which get it as const. The write tests build
// their own image for each case, because they change it.
const images& imgs() {
    static const images i;
    return i;
}

// Coordinates inside the image, in pixels; normalized samplers get them
// divided by the (power-of-two) extents, exactly.
struct lanes4 {
    float v[4];
};
// S must be the image extent along this axis. With S = 16, 2.75 becomes 0.171875, and the
// reference receives the same float as the slot.
lanes4 scaled(const float (&px)[4], bool normalized, float S) {
    lanes4 r;
    for (int k = 0; k < 4; ++k) r.v[k] = normalized ? px[k] / S : px[k];
    return r;
}
tavn_float4 as_vec(const lanes4& l) { return tavn_float4{l.v[0], l.v[1], l.v[2], l.v[3]}; }

// The first row scatters its points over the image; the second is four neighbouring pixel centres
// in one image row. The eight-wide test joins both rows into one call.
const float px_x[2][4] = {{1.25f, 2.75f, 5.5f, 14.5f}, {3.5f, 4.5f, 5.5f, 6.5f}};
const float px_y[2][4] = {{1.5f, 3.25f, 6.75f, 2.0f}, {2.5f, 2.5f, 2.5f, 2.5f}};
const float px_z[4] = {0.5f, 1.5f, 2.25f, 3.5f};

std::string where(level l, const char* family, int slot) {
    return std::string(tavn_host::level_name(l)) + " " + family + " slot " + std::to_string(slot);
}

// ---- reads ----

class Abi : public check::by_level {};
TAVN_LEVEL_SUITE(Abi);

// Calls the one-pixel slots, all taken from the transposed table. A family's constant is the slot
// of its first sampler, and the sampler or addressing index is added to it.
TEST_P(Abi, OnePixelReads) {
    const level l = GetParam();
    const image_desc& d = imgs().d2;
    const tavn_slot* t = check::transposed(l);
    // 9, 25 and 28 have bit 8 set and take normalized coordinates; 18, 25 and 28 have bit 16 set
    // and filter linearly. Only 0, 2 and 9 therefore reach the integer-result slots below.
    for (int bits : {0, 2, 9, 18, 25, 28}) {
        const bool n = bits & 8;
        // Both forms name the same point: 5.25 / 16 = 0.328125 and 2.75 / 8 = 0.34375, each exact
        // in a float.
        const float x = n ? 5.25f / 16 : 5.25f, y = n ? 2.75f / 8 : 2.75f;
        const tavn_float4 coord{x, y, 0.0f, 0.0f};
        const ref::color want =
            (bits & 16) ? ref::read_bilinear_2d(d, bits, x, y) : ref::read_nearest_2d(d, bits, x, y);
        const outcome o = call(l, t[TAVN_T_READ_2D_FF + bits], {word(&d), vec(coord)});
        EXPECT_EQ(xmm0(o), bits4(want)) << where(l, "read_2d_ff", bits);
        EXPECT_EQ(o.popped, 0);
        if (bits & 16) continue;
        for (bool is_signed : {true, false}) {
            const int slot = (is_signed ? TAVN_T_READ_2D_IF : TAVN_T_READ_2D_UF) + bits;
            // Integer slots have no separate reference read: the expected words are the float
            // reference colour put through the matching conversion.
            const ref::icolor wi = is_signed ? ref::int_convert(want) : ref::uint_convert(want);
            EXPECT_EQ(xmm0(call(l, t[slot], {word(&d), vec(coord)})), bits4(wi)) << where(l, "read_2d_if/uf", slot);
        }
    }
    // 3D: z in lane 2 of the one coordinate vector
    const image_desc& d3 = imgs().d3;
    for (int bits : {1, 10, 17, 26}) {
        const bool n = bits & 8;
        const float x = n ? 5.25f / 16 : 5.25f, y = n ? 2.75f / 8 : 2.75f, z = n ? 2.25f / 4 : 2.25f;
        const ref::color want =
            (bits & 16) ? ref::read_trilinear(d3, bits, x, y, z) : ref::read_nearest_3d(d3, bits, x, y, z);
        const outcome o = call(l, t[TAVN_T_READ_3D_FF + bits], {word(&d3), vec(tavn_float4{x, y, z, 0.0f})});
        EXPECT_EQ(xmm0(o), bits4(want)) << where(l, "read_3d_ff", bits);
        EXPECT_EQ(o.popped, 0);
    }
    // Mode 0 gets a z inside the image, while modes 1 and 2 get z = -1, so what they do outside
    // the image is compared with the reference too.
    for (int addr : {0, 1, 2}) {
        const tavn_int4 coord{6, 5, addr == 0 ? 2 : -1, 0};
        const ref::color want = ref::read_int_coord(d3, addr, 3, coord[0], coord[1], coord[2]);
        EXPECT_EQ(xmm0(call(l, t[TAVN_T_READ_3D_FI + addr], {word(&d3), vec(coord)})), bits4(want))
            << where(l, "read_3d_fi", addr);
    }
    for (int addr : {0, 1, 2}) {
        const tavn_int4 coord{7, addr == 0 ? 3 : -2, 0, 0};
        // One reference read serves three slots: the float slot returns it directly, and the
        // signed and unsigned ones return its conversions.
        const ref::color want = ref::read_int_coord(d, addr, 2, coord[0], coord[1], 0);
        EXPECT_EQ(xmm0(call(l, t[TAVN_T_READ_2D_FI + addr], {word(&d), vec(coord)})), bits4(want))
            << where(l, "read_2d_fi", addr);
        EXPECT_EQ(xmm0(call(l, t[TAVN_T_READ_2D_II + addr], {word(&d), vec(coord)})), bits4(ref::int_convert(want)))
            << where(l, "read_2d_ii", addr);
        EXPECT_EQ(xmm0(call(l, t[TAVN_T_READ_2D_UI + addr], {word(&d), vec(coord)})), bits4(ref::uint_convert(want)))
            << where(l, "read_2d_ui", addr);
    }
}

TEST_P(Abi, FourWideReadsReturnInRegisters) {
    const level l = GetParam();
    for (bool transposed : {false, true})
        for (int bits : samplers::all) {
            // The table and the slot constant must come from the same layout, because TAVN_T_ and
            // TAVN_I_ constants index different tables.
            const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
            const bool n = bits & 8;
            for (int half = 0; half < 2; ++half) {
                const lanes4 x = scaled(px_x[half], n, 16), y = scaled(px_y[half], n, 8), z = scaled(px_z, n, 4);
                // 2D: xmm2 and xmm3 carry no argument and come back as results
                const int s2 = (transposed ? TAVN_T_READ4_2D_FF : TAVN_I_READ4_2D_FF) + bits;
                const outcome o = call(l, t[s2], {word(&imgs().d2), vec(as_vec(x)), vec(as_vec(y))});
                const auto got = pack16(l, o);
                EXPECT_EQ(got, layout16(read4_ref(imgs().d2, bits, x.v, y.v), transposed, got))
                    << where(l, "read4_2d_ff", s2);
                EXPECT_EQ(o.popped, 0);
                const int s3 = (transposed ? TAVN_T_READ4_3D_FF : TAVN_I_READ4_3D_FF) + bits;
                // A null 3D slot is skipped only after the 2D checks for the same sampler and half
                // have run.
                if (!t[s3]) continue;
                // Here xmm2 brings in z and is also part of the result, so the callee has to use z
                // before it writes its third vector.
                const outcome o3 = call(l, t[s3], {word(&imgs().d3), vec(as_vec(x)), vec(as_vec(y)), vec(as_vec(z))});
                const auto got3 = pack16(l, o3);
                EXPECT_EQ(got3, layout16(read4_3d_ref(imgs().d3, bits, x.v, y.v, z.v), transposed, got3))
                    << where(l, "read4_3d_ff", s3);
                EXPECT_EQ(o3.popped, 0);
            }
        }
}

// The result is 32 floats, returned through a hidden pointer to a block owned by the caller. The
// test checks the returned address, the stack clean-up and the block contents.
TEST_P(Abi, EightWideReadsFillTheBlockAndReturnItsAddress) {
    const level l = GetParam();
    for (bool transposed : {false, true})
        for (int bits : samplers::all) {
            const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
            const int slot = (transposed ? TAVN_T_READ8_2D_FF : TAVN_I_READ8_2D_FF) + bits;
            const bool n = bits & 8;
            float x[8], y[8];
            ref::colors4 want[2];
            for (int half = 0; half < 2; ++half) {
                const lanes4 hx = scaled(px_x[half], n, 16), hy = scaled(px_y[half], n, 8);
                std::memcpy(x + 4 * half, hx.v, 16);
                std::memcpy(y + 4 * half, hy.v, 16);
                // The reference works four lanes at a time, so the eight lanes are computed as two
                // halves with the same coordinates that are copied into x and y.
                want[half] = read4_ref(imgs().d2, bits, hx.v, hy.v);
            }
            tavn_float8 vx, vy;
            std::memcpy(&vx, x, 32);
            std::memcpy(&vy, y, 32);
            alignas(32) float block[32];
            // Floats the callee fails to write keep this fill and show up in the comparison below.
            std::memset(block, 0xA5, sizeof block);
            const outcome o = call(l, t[slot], {word(&imgs().d2), vec(vx), vec(vy)}, block);
            EXPECT_EQ(o.ret, reinterpret_cast<uintptr_t>(block)) << where(l, "read8_2d_ff", slot);
            // the callee removes the hidden pointer on i386
            EXPECT_EQ(o.popped, is64 ? 0 : 4) << where(l, "read8_2d_ff", slot);
            for (int half = 0; half < 2; ++half)
                for (int k = 0; k < 4; ++k) {
                    if (want[half].free[k]) continue;
                    for (int ch = 0; ch < 4; ++ch) {
                        // For half 1, pixel 2, channel 1 the float is 8 + 4 + 2 = 14 when
                        // transposed, in eight-float planes, and 16 + 8 + 1 = 25 when interleaved.
                        const int at = transposed ? 8 * ch + 4 * half + k : 16 * half + 4 * k + ch;
                        EXPECT_EQ(bits_of(block[at]), bits_of(want[half].c[k].v[ch]))
                            << where(l, "read8_2d_ff", slot) << " float " << at;
                    }
                }
        }
}

TEST_P(Abi, SpanReads) {
    const level l = GetParam();
    const image_desc& d = imgs().d2;
    for (bool transposed : {false, true})
        for (int bits : samplers::all) {
            const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
            const int slot = (transposed ? TAVN_T_READ_ARRAY_2D_FF : TAVN_I_READ_ARRAY_2D_FF) + bits;
            if (!t[slot]) continue;
            const bool n = bits & 8;
            const float ox = n ? 1.25f / 16 : 1.25f, oy = n ? 2.5f / 8 : 2.5f, dx = n ? 1.0f / 16 : 1.0f;
            const int32_t start = 1;
            const uintptr_t count = 6;  // two groups
            // Two groups of four samples with four channels are 32 floats, so the interleaved
            // output fills out[0] exactly; the transposed output uses the first eight floats of
            // each plane.
            alignas(16) float out[4][32];
            std::memset(out, 0xA5, sizeof out);
            std::vector<arg> args = {word(&d), i32(start), word(count)};
            if (transposed)
                for (auto& p : out) args.push_back(word(p));
            else
                args.push_back(word(out[0]));
            // The origin and the step come last in argument order but still go in vector registers
            // 0 and 1, since the scalars before them use none.
            args.push_back(vec(tavn_float4{ox, oy, 0.0f, 0.0f}));
            args.push_back(vec(tavn_float4{dx, 0.0f, 0.0f, 0.0f}));
            const outcome o = call(l, t[slot], args);
            // The status is a 32-bit value, so only the low half of the x86-64 register is
            // compared.
            EXPECT_EQ(static_cast<int32_t>(o.ret), 0) << where(l, "read_array_2d_ff", slot);
            EXPECT_EQ(o.popped, 0);
            // Both groups are checked in full: eight samples for a count of 6, so the last group
            // has to be written whole.
            for (int g = 0; g < 2; ++g) {
                float x[4], y[4];
                // Sample i lies at origin + step * (start + i). In pixels the last one is 1.25 + 1
                // * (1 + 7) = 9.25.
                for (int k = 0; k < 4; ++k) x[k] = ox + dx * static_cast<float>(start + 4 * g + k), y[k] = oy;
                const ref::colors4 want = read4_ref(d, bits, x, y);
                for (int k = 0; k < 4; ++k) {
                    if (want.free[k]) continue;
                    for (int ch = 0; ch < 4; ++ch) {
                        const float got = transposed ? out[ch][4 * g + k] : out[0][16 * g + 4 * k + ch];
                        EXPECT_EQ(bits_of(got), bits_of(want.c[k].v[ch]))
                            << where(l, "read_array_2d_ff", slot) << " sample " << 4 * g + k;
                    }
                }
            }
        }
}

// ---- writes ----

struct write_image {
    tavn_host::image img{16, 4, 2};
    // These initializers call img, so img has to stay declared before them.
    image_desc d2 = img.desc_2d(), d3 = img.desc_3d();
    // The background is -1, a value none of the cases writes, so a stray or missing store can be
    // told from the expected pixels.
    write_image() {
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 16; ++x) img.set(x, y, z, -1.0f);
    }
    // pixels (x, y, z) .. (x + n - 1, y, z) hold want[0 .. n-1] and no other
    // pixel changed
    ::testing::AssertionResult holds(int x, int y, int z, const std::vector<float>& want) const {
        for (int zz = 0; zz < 2; ++zz)
            for (int yy = 0; yy < 4; ++yy)
                for (int xx = 0; xx < 16; ++xx) {
                    // With an empty want this is false for all pixels, and the check then requires
                    // the whole image to be still background.
                    const bool in = zz == z && yy == y && xx >= x && xx < x + static_cast<int>(want.size());
                    const float w = in ? want[xx - x] : -1.0f;
                    if (bits_of(img.get(xx, yy, zz)) != bits_of(w))
                        return ::testing::AssertionFailure() << "pixel (" << xx << ", " << yy << ", " << zz
                                                             << ") = " << img.get(xx, yy, zz) << ", want " << w;
                }
        return ::testing::AssertionSuccess();
    }
};

// The image keeps one float per pixel, so only the first channel of a colour is stored. The other
// lanes carry different numbers, so storing the wrong lane or plane shows.
TEST_P(Abi, Writes) {
    const level l = GetParam();
    const tavn_float4 junk{99.0f, 98.0f, 97.0f, 96.0f};
    const tavn_slot* t = check::transposed(l);
    const tavn_slot* il = check::interleaved(l);
    {
        write_image w;
        call(l, t[TAVN_T_WRITE_2D_FI], {vec(tavn_float4{3.5f, 9, 9, 9}), word(&w.d2), vec(tavn_int4{2, 1, 0, 0})});
        EXPECT_TRUE(w.holds(2, 1, 0, {3.5f})) << where(l, "write_2d_fi", TAVN_T_WRITE_2D_FI);
    }
    {
        write_image w;
        call(l, t[TAVN_T_WRITE_3D_II], {vec(tavn_int4{-7, 9, 9, 9}), word(&w.d3), vec(tavn_int4{5, 3, 1, 0})});
        EXPECT_TRUE(w.holds(5, 3, 1, {-7.0f})) << where(l, "write_3d_ii", TAVN_T_WRITE_3D_II);
    }
    {
        write_image w;
        call(l, t[TAVN_T_WRITE_2D_UI],
             {vec(tavn_uint4{0xFFFFFFFFu, 9, 9, 9}), word(&w.d2), vec(tavn_int4{0, 2, 0, 0})});
        // 0xFFFFFFFF does not fit a float's 24-bit significand and rounds to 2^32. Treated as
        // signed it would give -1.
        EXPECT_TRUE(w.holds(0, 2, 0, {4294967296.0f})) << where(l, "write_2d_ui", TAVN_T_WRITE_2D_UI);
    }
    for (bool transposed : {false, true}) {
        // four colours (or planes) in the vector registers, the descriptor
        // and then the position
        write_image w;
        const int slot = transposed ? TAVN_T_WRITE4_2D_FI : TAVN_I_WRITE4_2D_FI;
        std::vector<arg> args;
        if (transposed) {
            // Only the first plane reaches the image, one lane per pixel; the other three carry
            // junk.
            args = {vec(tavn_float4{20, 21, 22, 23}), vec(junk), vec(junk), vec(junk)};
        } else {
            for (int k = 0; k < 4; ++k) args.push_back(vec(tavn_float4{10.0f + k, 99, 99, 99}));
        }
        args.push_back(word(&w.d2));
        // On i386 the four vectors before it have used up xmm0-3, so the position goes to stack
        // offset 16, behind the descriptor at 0.
        args.push_back(vec(tavn_int4{3, 2, 0, 0}));
        const outcome o = call(l, (transposed ? t : il)[slot], args);
        EXPECT_EQ(o.popped, 0);
        EXPECT_TRUE(
            w.holds(3, 2, 0, transposed ? std::vector<float>{20, 21, 22, 23} : std::vector<float>{10, 11, 12, 13}))
            << where(l, "write4_2d_fi", slot);
    }
    for (bool transposed : {false, true}) {
        write_image w;
        const int slot = transposed ? TAVN_T_WRITE8_2D_FI : TAVN_I_WRITE8_2D_FI;
        std::vector<arg> args;
        std::vector<float> want;
        for (int k = 0; k < 8; ++k) want.push_back(transposed ? 40.0f + k : 30.0f + k);
        for (int v = 0; v < 4; ++v) {
            tavn_float8 e;
            for (int k = 0; k < 8; ++k) e[k] = 90.0f + k;
            if (transposed && v == 0)
                for (int k = 0; k < 8; ++k) e[k] = 40.0f + k;
            // Interleaved vector v holds pixel v in lanes 0 to 3 and pixel v + 4 in lanes 4 to 7.
            // For v = 2 that puts 32 in lane 0 and 36 in lane 4, matching want[2] and want[6].
            if (!transposed) e[0] = 30.0f + v, e[4] = 34.0f + v;
            args.push_back(vec(e));
        }
        args.push_back(word(&w.d2));
        // Its place varies most here: xmm4 on x86-64 at AVX, xmm0 at SSE, and the stack on i386.
        // On i386 at SSE two vectors fill bytes 0 to 63, the descriptor is at 64 and the position
        // at 80.
        args.push_back(vec(tavn_int4{6, 1, 0, 0}));
        const outcome o = call(l, (transposed ? t : il)[slot], args);
        EXPECT_EQ(o.popped, 0);
        EXPECT_TRUE(w.holds(6, 1, 0, want)) << where(l, "write8_2d_fi", slot);
    }
    for (bool transposed : {false, true}) {
        write_image w;
        const int slot = transposed ? TAVN_T_WRITE_ARRAY_2D_FI : TAVN_I_WRITE_ARRAY_2D_FI;
        alignas(16) float src[12] = {50, 0, 0, 1, 51, 0, 0, 1, 52, 0, 0, 1};
        // The old values stay behind the new ones, so a transposed write that stepped four floats
        // per pixel would store 60, 51, 52 and fail.
        if (transposed) src[0] = 60, src[1] = 61, src[2] = 62;
        const outcome o = call(l, (transposed ? t : il)[slot],
                               {word(&w.d2), word(uintptr_t{4}), word(uintptr_t{3}), word(uintptr_t{3}), word(src)});
        // The expected status is 1 here, while the span reads expect 0.
        EXPECT_EQ(static_cast<int32_t>(o.ret), 1) << where(l, "write_array_2d_fi", slot);
        EXPECT_TRUE(w.holds(4, 3, 0, transposed ? std::vector<float>{60, 61, 62} : std::vector<float>{50, 51, 52}))
            << where(l, "write_array_2d_fi", slot);
    }
    {
        write_image w;
        // Called without arguments, so its registers and stack hold only fill; it has to return 1
        // without following any of it.
        EXPECT_EQ(static_cast<int32_t>(call(l, t[TAVN_T_WRITE8_ARRAY_2D_FI], {}).ret), 1);
        EXPECT_TRUE(w.holds(0, 0, 0, {}));
        // As a float this pattern is a NaN, which never compares equal to itself, so source and
        // result are kept and compared as integers.
        const uint32_t src = 0xFFC01234u;
        uint32_t dst = 0;
        call(l, t[TAVN_T_CONVERT_PIXEL], {word(&src), word(&dst)});
        EXPECT_EQ(dst, src) << where(l, "convert_pixel", TAVN_T_CONVERT_PIXEL);
    }
}

}  // namespace
