// Seeded random differential runs of the 22 nearest one-pixel reads of
// each level against the scalar reference, bit for bit, on images fenced
// by guard pages on either side, in every rounding mode too.
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "check.h"
#include "levels.h"
#include "read_calls.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

// Prints the bit pattern in place of the decimal value, since decimal output blurs NaN payloads
// and neighbouring floats. 1.0f comes out as 3f800000; eight digits and the terminator fit the
// 16-byte buffer.
std::string hex(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", bits_of(v));
    return b;
}

// Pixels of any bits: random words, with negative zero, infinities, NaN
// payloads and subnormals mixed in.
void fill_any_bits(image& img, std::mt19937& rng) {
    // In order: negative zero, both infinities, a quiet NaN with a payload, a negative signalling
    // NaN and the smallest subnormal. Passing such pixels through float arithmetic can alter their
    // bits, which the bit-for-bit comparison would then show.
    const uint32_t specials[] = {0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC01234u, 0xFFA00001u, 0x00000001u};
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                uint32_t b = rng();
                // About one pixel in sixteen becomes special. The low four bits decide whether,
                // and the bits above them decide which, so the choice does not depend on the test:
                // b = 0x20 passes, and 2 % 6 picks negative infinity.
                if (b % 16 == 0) b = specials[(b >> 4) % std::size(specials)];
                img.set_bits(x, y, z, b);
            }
}

// A random image: small extents (1 included), padded pitches, fenced on
// one side.
struct random_image {
    // Held by pointer because the image can be built only after the constructor body has drawn its
    // extents and pitches.
    std::unique_ptr<image> img;
    random_image(std::mt19937& rng, int dims, guard side) {
        auto extent = [&] { return std::uniform_int_distribution<int>(1, 9)(rng); };
        const int w = extent(), h = extent(), d = dims == 3 ? extent() : 1;
        // Pitches are in bytes at 4 per pixel, with 0 to 2 pixels of padding: w = 5 with 2 extra
        // gives a 28-byte row.
        const size_t row = static_cast<size_t>(w + rng() % 3) * 4;
        // The slice gets its own padding, so it need not be a whole number of rows. With h = 3 and
        // 28-byte rows it is 84, 88 or 92 bytes, and a read that derives the slice from row pitch
        // times height lands on the wrong pixel.
        const size_t slice = row * static_cast<size_t>(h) + 4 * (rng() % 3);
        img = std::make_unique<image>(w, h, d, side, row, slice);
        fill_any_bits(*img, rng);
    }
};

// Junk in every lane and field that the image kind does not use.
image_desc with_unused_junk(image_desc d, int dims, std::mt19937& rng) {
    // Lanes 2 and 3 are overwritten for 2D and lane 3 alone for 3D. The descriptor is taken by
    // value, so the caller's clean copy stays valid for the reference and for drawing coordinates.
    for (int k = dims; k < 4; ++k) {
        d.max_index[k] = static_cast<int32_t>(rng());
        d.size[k] = from_bits(rng());
    }
    if (dims == 2) d.slice_pitch = rng();
    return d;
}

// Under clamp_none the caller keeps c > -1.0 on every used axis (NaN and
// large values are capped to the last pixel).
bool within_caller_limit(int bits, float s, float W) {
    // The limit applies to the coordinate in pixels, so normalized input is scaled first: with W =
    // 4, s = -0.25 gives exactly -1.0 and is refused, while s = -0.2 gives -0.8 and passes. NaN
    // needs its own test because it compares false with everything.
    const float c = (bits & 8) ? W * s : s;
    return std::isnan(c) || c > -1.0f;
}

// A coordinate of each used axis, kept within the caller's limit.
void draw(coords& gen, int bits, const image_desc& d, int dims, float s[3], bool specials) {
    for (int k = 0; k < dims; ++k) {
        // Redraws until the limit holds, under clamp_none only; for the other address modes the
        // first draw stands. Entries of s from dims upward are left untouched, so a caller that
        // reads them must initialize them.
        do s[k] = gen.any(bits & 8, d.size[k], specials);
        while ((bits & 7) == ref::clamp_none && !within_caller_limit(bits, s[k], d.size[k]));
    }
}

// Reads s[2] only for 3D, so a 2D caller may leave it unset.
ref::color nearest_reference(const image_desc& d, int dims, int bits, const float s[3]) {
    return dims == 2 ? ref::read_nearest_2d(d, bits, s[0], s[1]) : ref::read_nearest_3d(d, bits, s[0], s[1], s[2]);
}

// Counts every mismatch but lets only the first 20 print. Callers test more() after the comparison
// has failed, so count stays exact and the final check of it against zero also covers the
// mismatches that were not printed.
struct failure_log {
    int count = 0;
    bool more() { return ++count <= 20; }
};

class NearestRandom : public check::by_level {};
TAVN_LEVEL_SUITE(NearestRandom);

TEST_P(NearestRandom, FloatCoordinatesOnEveryLevel) {
    const level l = GetParam();
    // The generators are seeded inside the test and nothing drawn depends on the level, so each
    // level meets the same images and coordinates.
    std::mt19937 rng(0x6e656172u);
    coords gen(0x31u);
    failure_log log;
    for (int round = 0; round < 160; ++round) {
        const int dims = round % 2 ? 3 : 2;
        // Parity picks the dimensions and the next bit picks the guard side, so four successive
        // rounds pair 2D and 3D with both sides, 40 rounds for each pairing.
        random_image ri(rng, dims, round % 4 < 2 ? guard::after : guard::before);
        const image_desc clean = dims == 2 ? ri.img->desc_2d() : ri.img->desc_3d();
        // The tested read gets the junk descriptor while the reference and the coordinate draws
        // use the clean one, so a read that looks at an unused field shows up as a mismatch or a
        // fault.
        const image_desc d = with_unused_junk(clean, dims, rng);
        const int field = dims == 2 ? TAVN_T_READ_2D_FF : TAVN_T_READ_3D_FF;
        for (int bits : samplers::nearest) {
            for (int n = 0; n < 60; ++n) {
                float s[3];
                draw(gen, bits, clean, dims, s, true);
                bool free_colour = false;
                // One axis with a free colour is enough to make the whole result free, and the
                // reference is then not consulted.
                for (int k = 0; k < dims; ++k) free_colour |= ref::colour_is_free(bits & 7, s[k]);
                ref::color want = ref::border_color();
                if (!free_colour) want = nearest_reference(clean, dims, bits, s);
                // unused lanes hold anything, NaN included
                const tavn_float4 coord = {s[0], s[1], dims == 3 ? s[2] : from_bits(rng()), from_bits(rng())};
                {
                    // The call comes before the free-colour exit on purpose: even when the result
                    // is not compared, the read must stay within the image, and the guard page can
                    // only catch a read that is made.
                    const tavn_float4 got = tavn_host::as<tavn_read_ff_fn>(transposed(l)[field + bits])(&d, coord);
                    if (free_colour) continue;  // only: no fault outside the image
                    if (!same_bits(to_color(got), want) && log.more())
                        ADD_FAILURE() << tavn_host::level_name(l) << " slot " << field + bits << " image "
                                      << ri.img->width() << "x" << ri.img->height() << "x" << ri.img->depth() << " s=("
                                      << s[0] << ", " << s[1] << ", " << (dims == 3 ? s[2] : 0.0f) << ") bits "
                                      << hex(s[0]) << " " << hex(s[1]) << " got " << show(to_color(got)) << " want "
                                      << show(want);
                }
            }
        }
    }
    EXPECT_EQ(log.count, 0);
}

TEST_P(NearestRandom, IntegerCoordinatesOnEveryLevel) {
    const level l = GetParam();
    std::mt19937 rng(0x696e74u);
    coords gen(0x32u);
    failure_log log;
    for (int round = 0; round < 160; ++round) {
        const int dims = round % 2 ? 3 : 2;
        random_image ri(rng, dims, round % 4 < 2 ? guard::after : guard::before);
        const image_desc clean = dims == 2 ? ri.img->desc_2d() : ri.img->desc_3d();
        const image_desc d = with_unused_junk(clean, dims, rng);
        const int field = dims == 2 ? TAVN_T_READ_2D_FI : TAVN_T_READ_3D_FI;
        for (int addr = 0; addr < 3; ++addr) {
            for (int n = 0; n < 60; ++n) {
                // Zeroed so that the reference sees z = 0 for 2D, while the tested read gets
                // random bits in that lane.
                int32_t i[3] = {0, 0, 0};
                // Under clamp_none the indices stay within 0 to max_index, so no draw leaves the
                // image. The other two modes take theirs from the generator, which is given the
                // extent, max_index + 1.
                for (int k = 0; k < dims; ++k)
                    i[k] = addr == ref::clamp_none ? std::uniform_int_distribution<int32_t>(0, clean.max_index[k])(rng)
                                                   : gen.integer(clean.max_index[k] + 1);
                const ref::color want = ref::read_int_coord(clean, addr, dims, i[0], i[1], i[2]);
                const tavn_int4 coord = {i[0], i[1], dims == 3 ? i[2] : static_cast<int32_t>(rng()),
                                         static_cast<int32_t>(rng())};

                const tavn_float4 got = tavn_host::as<tavn_read_fi_fn>(transposed(l)[field + addr])(&d, coord);
                if (!same_bits(to_color(got), want) && log.more())
                    ADD_FAILURE() << tavn_host::level_name(l) << " slot " << field + addr << " (" << i[0] << ", "
                                  << i[1] << ", " << i[2] << ") got " << show(to_color(got)) << " want " << show(want);
            }
        }
    }
    EXPECT_EQ(log.count, 0);
}

// Floor and nearest rounding of coordinates ignore the thread's rounding
// mode: in every mode each read matches the reference run in that mode, and
// with power-of-two extents (exact products) mirrored repeat, and repeat
// at s >= 0, read the very pixel of the default mode.
TEST_P(NearestRandom, RoundingModes) {
    const level l = GetParam();
    std::mt19937 rng(0x726f756eu);
    coords gen(0x33u);
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    failure_log log;
    for (int round = 0; round < 24; ++round) {
        const int dims = round % 2 ? 3 : 2;
        // Extents are 1, 2, 4 or 8, which makes scaling a normalized coordinate a pure exponent
        // change.
        const int w = 1 << (rng() % 4), h = 1 << (rng() % 4), dd = dims == 3 ? 1 << (rng() % 4) : 1;
        image img(w, h, dd, round % 4 < 2 ? guard::after : guard::before);
        fill_any_bits(img, rng);
        const image_desc d = dims == 2 ? img.desc_2d() : img.desc_3d();
        const int field = dims == 2 ? TAVN_T_READ_2D_FF : TAVN_T_READ_3D_FF;
        for (int bits : samplers::nearest) {
            for (int n = 0; n < 40; ++n) {
                // Zeroed because s[2] goes into coord and into the sign test below even for 2D,
                // where draw does not set it.
                float s[3] = {0, 0, 0};
                draw(gen, bits, d, dims, s, false);
                const tavn_float4 coord = {s[0], s[1], s[2], 0.0f};
                // Must be computed before the mode loop, while the thread is still in its default
                // rounding mode, as it is the fixed value that mode-independent reads are held to.
                const ref::color by_default = nearest_reference(d, dims, bits, s);
                bool mode_free = (bits & 7) == ref::clamp_mirrored_repeat;
                // Repeat of a small negative s depends on the mode: -2^-30 wraps to 1 - 2^-30,
                // which a float cannot hold, so it rounds either to 1.0 or to the float just
                // below, and these select different pixels.
                if ((bits & 7) == ref::clamp_repeat) mode_free = s[0] >= 0 && s[1] >= 0 && s[2] >= 0;

                const tavn_read_ff_fn f = tavn_host::as<tavn_read_ff_fn>(transposed(l)[field + bits]);
                for (int mode : modes) {
                    // Only the read and its reference run in the changed mode. It is put back to
                    // nearest before the comparison and the printing, so the next coordinates are
                    // also drawn in the default mode.
                    std::fesetround(mode);
                    const tavn_float4 got = f(&d, coord);
                    const ref::color want = nearest_reference(d, dims, bits, s);
                    std::fesetround(FE_TONEAREST);
                    // Each read must match the reference of the same mode; where the pixel may not
                    // depend on the mode, it must also match the default result. The second check
                    // catches a case where read and reference drift together.
                    const bool ok =
                        same_bits(to_color(got), want) && (!mode_free || same_bits(to_color(got), by_default));
                    if (!ok && log.more())
                        ADD_FAILURE() << tavn_host::level_name(l) << " slot " << field + bits << " mode " << mode
                                      << " s=(" << s[0] << ", " << s[1] << ", " << s[2] << ") got "
                                      << show(to_color(got)) << " want " << show(want) << " default "
                                      << show(by_default);
                }
            }
        }
    }
    EXPECT_EQ(log.count, 0);
}

// 1D images through field 0: y = 0.0 at any height, and height 1 with row
// pitch 0 and y anywhere in [0, 1): the result is that of x alone.
TEST_P(NearestRandom, OneDimensionalImagesThroughFieldZero) {
    const level l = GetParam();
    std::mt19937 rng(0x31640000u);
    coords gen(0x34u);
    failure_log log;
    for (int round = 0; round < 20; ++round) {
        const int w = std::uniform_int_distribution<int>(1, 12)(rng);
        const int h = 1 + static_cast<int>(rng() % 6);
        image img(w, h, 1, round % 2 ? guard::after : guard::before);
        fill_any_bits(img, rng);
        const image_desc one_row = img.desc_1d();  // height 1, row pitch 0
        const image_desc tall = img.desc_2d();     // the rows below row 0 hold other pixels
        for (int bits : samplers::nearest) {
            for (int n = 0; n < 50; ++n) {
                float x;
                do x = gen.any(bits & 8, one_row.size[0]);
                while ((bits & 7) == ref::clamp_none && !within_caller_limit(bits, x, one_row.size[0]));
                // Here a free colour skips the read altogether, unlike in the float test above, as
                // only the equality of the three calls with the reference is of interest.
                if (ref::colour_is_free(bits & 7, x)) continue;
                const ref::color want = ref::read_nearest_2d(one_row, bits, x, 0.0f);
                const float y_in_row = gen.uniform(0.0f, 1.0f);
                // The tall image is read at y = 0.0 only, since any other y could select a lower
                // row: normalized 0.7 at height 6 is 4.2, row 4. At height 1 the same 0.7 stays in
                // row 0, normalized or not.
                const struct {
                    const image_desc* d;
                    float y;
                } calls[] = {{&tall, 0.0f}, {&one_row, 0.0f}, {&one_row, y_in_row}};
                for (const auto& c : calls) {
                    const tavn_float4 got = tavn_host::as<tavn_read_ff_fn>(transposed(l)[TAVN_T_READ_1D_FF + bits])(
                        c.d, tavn_float4{x, c.y, from_bits(rng()), from_bits(rng())});
                    if (!same_bits(to_color(got), want) && log.more())
                        ADD_FAILURE() << tavn_host::level_name(l) << " slot " << bits << " width " << w << " height "
                                      << c.d->size[1] << " x=" << x << " y=" << c.y << " got " << show(to_color(got))
                                      << " want " << show(want);
                }
            }
        }
    }
    EXPECT_EQ(log.count, 0);
}

const int rounding_modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

struct mode_scope {
    // The member initializer runs before the constructor body, so this holds the mode from before
    // the change, and the destructor returns to it however the scope is left.
    int saved = std::fegetround();
    explicit mode_scope(int m) { std::fesetround(m); }
    ~mode_scope() { std::fesetround(saved); }
};

// Coordinates that stress the per-axis rules: the generator's edges plus
// tiny, subnormal and huge magnitudes of either sign.
float stress_coordinate(coords& gen, bool norm, float W) {
    switch (gen.u32() % 4) {
        case 0: {
            // Magnitudes run from 2^-40 to just under 2^40: a fraction step of 32 with exponent 3
            // gives 1.5 * 8 = 12.
            const float m = std::ldexp(1.0f + float(gen.u32() % 64) / 64.0f, int(gen.u32() % 80) - 40);
            return gen.u32() & 1 ? -m : m;
        }
        case 1:
            // The remainder keeps the 23 mantissa bits and leaves the exponent zero, so the value
            // is a subnormal or a zero, and the other term adds a random sign.
            return from_bits((gen.u32() % 0x00800000u) | (gen.u32() & 0x80000000u));
        default:
            return gen.any(norm, W);
    }
}

// Nearest reads of 2D, 3D and 2D-array images in every rounding mode: every
// level against the reference evaluated in the same mode, on images flush
// against a guard page on either side.
TEST_P(NearestRandom, EveryKindUnderStressCoordinatesInEveryRoundingMode) {
    const level l = GetParam();
    coords gen(0x5eed7001);
    for (guard side : {guard::after, guard::before}) {
        // The extents 5, 3 and 4 are repeated as literals in the coordinate draws and limit checks
        // below, so they must change together.
        image img(5, 3, 4, side);
        fill_distinct(img);
        const image_desc d2 = img.desc_2d(), d3 = img.desc_3d(), da = img.desc_array();
        for (int mode : rounding_modes) {
            // Covers the whole loop body, so coordinates are generated in this mode too, and the
            // previous mode returns before the next one is set.
            mode_scope scope(mode);
            for (int i = 0; i < 3000; ++i) {
                // Indexes 0 to 7, which relies on the table holding at least eight entries.
                const int b = samplers::nearest[gen.u32() % 8];
                const bool norm = b & 8;
                const float x = stress_coordinate(gen, norm, 5), y = stress_coordinate(gen, norm, 3),
                            z = stress_coordinate(gen, norm, 4);
                const bool none = (b & 7) == ref::clamp_none;
                // The clamp_none limit is checked on x and y here and on z only for the 3D read.
                // The array read reuses ok2 and free2, so its z is passed with any value.
                const bool ok2 = !none || (calls::clamp_none_ok(norm, x, 5) && calls::clamp_none_ok(norm, y, 3));
                const bool ok3 = ok2 && (!none || calls::clamp_none_ok(norm, z, 4));
                const bool free2 = ref::colour_is_free(b & 7, x) || ref::colour_is_free(b & 7, y);
                const bool free3 = free2 || ref::colour_is_free(b & 7, z);

                const tavn_slot* t = transposed(l);
                struct {
                    int field;
                    const image_desc* d;
                    bool ok, free;
                    ref::color want;
                } reads[] = {
                    {TAVN_T_READ_2D_FF, &d2, ok2, free2, ref::color{}},
                    {TAVN_T_READ_3D_FF, &d3, ok3, free3, ref::color{}},
                    {TAVN_T_READ_2D_ARR_FF, &da, ok2, free2, ref::color{}},
                };
                // The reference runs only where the call is allowed and the colour is defined;
                // otherwise the placeholder stays and is never compared.
                reads[0].want = ok2 && !free2 ? ref::read_nearest_2d(d2, b, x, y) : ref::color{};
                reads[1].want = ok3 && !free3 ? ref::read_nearest_3d(d3, b, x, y, z) : ref::color{};
                reads[2].want = ok2 && !free2 ? ref::read_nearest_array(da, b, x, y, z) : ref::color{};
                for (const auto& r : reads) {
                    // The two exits differ: a coordinate outside the caller's limit must not reach
                    // the read at all, while a free colour still makes the call, to catch a fault,
                    // and skips just the comparison.
                    if (!r.ok) continue;
                    ref::color got = calls::ff(t, r.field + b, r.d, x, y, z, from_bits(gen.u32()));
                    if (r.free) continue;
                    EXPECT_TRUE(same_bits(got, r.want))
                        << tavn_host::level_name(l) << " mode " << mode << " slot " << r.field + b << " (" << x << ", "
                        << y << ", " << z << ") got " << show(got) << " want " << show(r.want);
                }
            }
        }
    }
}

}  // namespace
