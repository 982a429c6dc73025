/*
 * Runs the four-wide 2D reads of a level and holds their results to a reference, lane by lane. A
 * read goes from call or call_transposed through a table slot to as_colors, which gives both
 * layouts one form; agree then compares it and words the failure. both_layouts_agree chains these
 * steps, and permuted_agree reorders the lanes before handing over to it. fill supplies pixel
 * values to read.
 */
#include "read4_check.h"

#include <cstdio>

namespace read4 {

namespace {

tavn_float4 vec(const float v[4]) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

}  // namespace

ref::colors4 as_colors(const colors4& c) {
    ref::colors4 r{};
    for (int k = 0; k < 4; ++k) r.c[k] = check::to_color(c.color[k]);
    return r;
}

// The first index of plane is the channel and the second the lane, so the copy swaps them:
// plane[2][1] becomes channel 2 of lane 1.
ref::colors4 as_colors(const planes4& p) {
    ref::colors4 r{};
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 4; ++ch) r.c[k].v[ch] = p.plane[ch][k];
    return r;
}

ref::colors4 call(level l, int bits, const image_desc& d, const lanes& in) {
    return as_colors(
        tavn_host::call_read4(l, check::interleaved(l)[TAVN_I_READ4_2D_FF + bits], &d, vec(in.x), vec(in.y)));
}

ref::colors4 call_transposed(level l, int bits, const image_desc& d, const lanes& in) {
    return as_colors(
        tavn_host::call_read4_transposed(l, check::transposed(l)[TAVN_T_READ4_2D_FF + bits], &d, vec(in.x), vec(in.y)));
}

::testing::AssertionResult agree(const ref::colors4& got, const ref::colors4& want, bool nan_any, level l, int slot,
                                 const lanes& in) {
    for (int k = 0; k < 4; ++k) {
        // Only the free flags of want count; those of got are not looked at.
        if (want.free[k]) continue;
        const bool ok = nan_any ? check::same_bits_nan_any(got.c[k], want.c[k]) : check::same_bits(got.c[k], want.c[k]);
        if (ok) continue;
        char buf[400];
        // Nine significant digits tell any two finite floats apart; the hex bits add what decimal
        // text loses, such as a NaN's payload.
        std::snprintf(buf, sizeof buf,
                      "%s slot %d lane %d\n  x = (%.9g %.9g %.9g %.9g) [%08x %08x %08x %08x]\n  y = (%.9g %.9g %.9g "
                      "%.9g) [%08x %08x %08x %08x]\n",
                      tavn_host::level_name(l), slot, k, in.x[0], in.x[1], in.x[2], in.x[3], check::bits_of(in.x[0]),
                      check::bits_of(in.x[1]), check::bits_of(in.x[2]), check::bits_of(in.x[3]), in.y[0], in.y[1],
                      in.y[2], in.y[3], check::bits_of(in.y[0]), check::bits_of(in.y[1]), check::bits_of(in.y[2]),
                      check::bits_of(in.y[3]));
        return ::testing::AssertionFailure()
               << buf << "  got  " << check::show(got.c[k]) << "\n  want " << check::show(want.c[k]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult both_layouts_agree(level l, int bits, const image_desc& d, const lanes& in,
                                              const ref::colors4& want, bool nan_any) {
    const ref::colors4 a = call(l, bits, d, in);
    if (auto r = agree(a, want, nan_any, l, TAVN_I_READ4_2D_FF + bits, in); !r) return r;
    const ref::colors4 t = call_transposed(l, bits, d, in);
    if (auto r = agree(t, want, nan_any, l, TAVN_T_READ4_2D_FF + bits, in); !r) return r;
    // the transposed pack is the interleaved one transposed, free lanes too
    ref::colors4 a_all = a;
    // With the flags cleared on this copy, agree skips no lane, and the interleaved result takes
    // the place of the reference.
    for (bool& f : a_all.free) f = false;
    return agree(t, a_all, nan_any, l, TAVN_T_READ4_2D_FF + bits, in);
}

void fill(tavn_host::image& img, std::mt19937& rng, bool specials) {
    std::uniform_int_distribution<int> pick(0, 15);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // For x = 3, y = 2 and a draw of 128 this is 1 + 3 + 2000 + 0.5 = 2004.5. The value
            // ranges of two rows cannot overlap while the width is at most 1000.
            float v = 1.0f + x + 1000.0f * y + std::uniform_int_distribution<int>(0, 255)(rng) / 256.0f;
            // pick is drawn only when specials is set, so the two settings use up the generator
            // differently. Of its 16 outcomes, 11 keep v as it is.
            if (specials) switch (pick(rng)) {
                    case 0:
                        v = -0.0f;
                        break;
                    case 1:
                        v = (rng() & 1) ? INFINITY : -INFINITY;
                        break;
                    case 2:
                        // The lowest bit is forced on so that the payload is nonzero whatever is
                        // drawn.
                        v = check::from_bits(0x7FC00000u | (rng() & 0x3FFFFF) | 1u);
                        break;
                    case 3:
                        // The mask clears the eight exponent bits and keeps the sign and the
                        // fraction.
                        v = check::from_bits(rng() & 0x807FFFFFu);
                        break;  // subnormal or zero
                    case 4:
                        v = -v;
                        break;
                    default:
                        break;
                }
            img.set(x, y, 0, v);
        }
}

::testing::AssertionResult permuted_agree(level l, int bits, const image_desc& d, const lanes& in,
                                          const ref::colors4& want, const int p[4], bool nan_any) {
    lanes q;
    ref::colors4 pw{};
    for (int k = 0; k < 4; ++k) {
        q.x[k] = in.x[p[k]];
        q.y[k] = in.y[p[k]];
        // want is reordered, not computed again, so p must name each lane once: read4_linear
        // depends on whether the taps of all four lanes coincide, and a repeated index could
        // change that.
        pw.c[k] = want.c[p[k]];
        pw.free[k] = want.free[p[k]];
    }
    return both_layouts_agree(l, bits, d, q, pw, nan_any);
}

}  // namespace read4
