/*
 * Computes the expected colour of a one-pixel linear read, and prepares images and comparisons for
 * its tests. Each coordinate becomes two taps and a weight; plane blends them along x and then y,
 * row_clamp does so along x alone, and the trilinear read blends two planes along z. A read with a
 * clamped tap outside the image takes a separate path that blends whole colours. The check
 * functions fill images, decide whether a read may be made or compared, and compare colours.
 */
#include "ref_linear.h"

#include <cmath>
#include <cstring>

#include "check.h"

namespace ref {

namespace {

// A tap of a plane at (i, j) of slice or layer z: border_color when out.
color tap(const image_desc& d, int32_t i, int32_t j, int32_t z) {
    if (i < 0 || j < 0) return border_color();
    return channel_fill(pixel(d, i, j, z));
}

// One plane (2D image, layer or slice z). border: the read is on its border
// path. wrapped_rows: the 2D read's repeat rule for wrapped x taps.
color plane(const image_desc& d, const linear_axis& ax, const linear_axis& ay, int32_t z, bool border,
            bool wrapped_rows) {
    // Off the border path single values are blended along x and made into colours afterwards. On
    // it every tap is a whole colour from the start, because border_color may be one of them.
    if (!border) {
        auto row = [&](int32_t j) {
            float q = pixel(d, ax.i0, j, z);
            // When skip() holds, the second tap is neither read nor blended.
            if (!ax.skip()) q = lerp(q, pixel(d, ax.i1, j, z), ax.w);
            return channel_fill(q);
        };
        color top = row(ay.i0);
        // With wrapped_rows set, x taps that wrap, such as 7 and then 0 on a width of 8, keep the
        // y blend even when the y taps would let it be skipped.
        if (ay.skip() && !(wrapped_rows && ax.i1 < ax.i0)) return top;
        return lerp(top, row(ay.i1), ay.w);
    }
    auto row = [&](int32_t j) {
        // A row outside the image is border_color as a whole, so its x taps are not looked at.
        if (j < 0) return border_color();
        color p = tap(d, ax.i0, j, z);
        if (!ax.skip()) p = lerp(p, tap(d, ax.i1, j, z), ax.w);
        return p;
    };
    color top = row(ay.i0);
    if (ay.skip()) return top;
    return lerp(top, row(ay.i1), ay.w);
}

// A negative index marks a tap as outside. Callers combine this with a test for clamp, the one
// mode that takes the border path.
bool out(const linear_axis& a) { return a.i0 < 0 || a.i1 < 0; }

linear_axis axis(const image_desc& d, const sampler& s, float v, int k) {
    return linear_taps(s.addr, s.normalized, v, d.size[k], d.max_index[k]);
}

// Clamp-to-border along x on row j of layer z.
color row_clamp(const image_desc& d, const linear_axis& ax, int32_t j, int32_t z) {
    const bool out0 = ax.i0 < 0, out1 = ax.i1 < 0;
    if (!out0 && !out1) {
        float q = pixel(d, ax.i0, j, z);
        if (!ax.skip()) q = lerp(q, pixel(d, ax.i1, j, z), ax.w);
        return channel_fill(q);
    }
    // At least one tap is out here. If the taps also coincide there is nothing left to blend with
    // the border.
    if (ax.skip()) return border_color();
    if (!out0) return lerp(channel_fill(pixel(d, ax.i0, j, z)), border_color(), ax.w);
    // The operands keep tap order, so the weight still belongs to the second tap: with i0 out and
    // i1 = 0, a weight of 0.25 takes a quarter of pixel 0 and the rest from the border.
    if (!out1) return lerp(border_color(), channel_fill(pixel(d, ax.i1, j, z)), ax.w);
    return border_color();
}

}  // namespace

int32_t layer_clamp(const image_desc& d, float layer) {
    float r = rint_(layer);
    r = min_(r, d.size[2] - 1.0f);
    // The lower limit comes last, so the index is never negative.
    r = max_(r, 0.0f);
    return static_cast<int32_t>(r);
}

color read_bilinear_2d(const image_desc& d, int bits, float x, float y) {
    const sampler s = sampler_of(bits);
    const linear_axis ax = axis(d, s, x, 0), ay = axis(d, s, y, 1);
    return plane(d, ax, ay, 0, s.addr == clamp && (out(ax) || out(ay)), s.addr == clamp_repeat);
}

color read_bilinear_array(const image_desc& d, int bits, float x, float y, float layer) {
    const sampler s = sampler_of(bits);
    const linear_axis ax = axis(d, s, x, 0), ay = axis(d, s, y, 1);
    // Unlike the 2D read, an array read passes false for wrapped_rows, so coinciding y taps end
    // the blend even if x wraps.
    return plane(d, ax, ay, layer_clamp(d, layer), s.addr == clamp && (out(ax) || out(ay)), false);
}

color read_linear_1d(const image_desc& d, int bits, float x, float y) {
    const sampler s = sampler_of(bits);
    return row_clamp(d, axis(d, s, x, 0), axis(d, s, y, 1).i0, 0);
}

color read_linear_1d_array(const image_desc& d, int bits, float x, float layer) {
    const sampler s = sampler_of(bits);
    // The row is fixed at 0; the second coordinate selects only the layer.
    return row_clamp(d, axis(d, s, x, 0), 0, layer_clamp(d, layer));
}

color read_trilinear(const image_desc& d, int bits, float x, float y, float z) {
    const sampler s = sampler_of(bits);
    const linear_axis ax = axis(d, s, x, 0), ay = axis(d, s, y, 1), az = axis(d, s, z, 2);
    // One axis being out puts both slices on the border path, even a slice whose own index is
    // inside.
    const bool border = s.addr == clamp && (out(ax) || out(ay) || out(az));
    auto slice = [&](int32_t k) { return border && k < 0 ? border_color() : plane(d, ax, ay, k, border, false); };
    color p = slice(az.i0);
    // The second slice is not read when the z taps coincide.
    if (az.skip()) return p;
    return lerp(p, slice(az.i1), az.w);
}

bool clamp_none_inside(bool normalized, float s, float S) {
    const float c = normalized ? s * S : s;
    // A NaN fails both comparisons and so counts as outside. With S = 8, a normalized 1.0 scales
    // to 8 and is outside too.
    return c >= 0.0f && c < S;
}

}  // namespace ref

namespace check {

void poison(tavn_host::image& img) {
    const uint32_t nan_bits = 0x7FC0DEADu;
    char* p = static_cast<char*>(img.data());
    // This overwrites the pixels along with the padding, so it has to run before the image is
    // filled.
    for (size_t k = 0; k + 4 <= img.bytes(); k += 4) std::memcpy(p + k, &nan_bits, 4);
}

void fill_random(tavn_host::image& img, std::mt19937& rng, bool specials) {
    // Outcomes 0 to 19 all reach the default case; with specials set, 5 of 25 outcomes are
    // special, one pixel in five on average.
    std::uniform_int_distribution<int> pick(0, specials ? 24 : 19);
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                uint32_t b;
                float v;
                switch (pick(rng)) {
                    case 20:
                        b = 0x80000000u;
                        break;  // -0.0
                    case 21:
                        // Adding 1 keeps the fraction from being zero, which would make the value
                        // 0.0.
                        b = 0x00000001u + (rng() & 0xFFFF);
                        break;  // subnormal
                    case 22:
                        // The bit set below the exponent keeps this a NaN even when the drawn bits
                        // are all zero; without it that draw would be an infinity.
                        b = 0x7FA00000u | (rng() & 0xFFFF);
                        break;  // NaN with payload
                    case 23:
                        b = 0x7F800000u;
                        break;  // +inf
                    case 24:
                        b = 0xFF800000u;
                        break;  // -inf
                    default:
                        v = std::uniform_real_distribution<float>(-100.0f, 100.0f)(rng);
                        std::memcpy(&b, &v, 4);
                }
                img.set_bits(x, y, z, b);
            }
}

bool same_colour(const ref::color& a, const ref::color& b, bool zeros_any) {
    for (int k = 0; k < 4; ++k) {
        if (std::isnan(a.v[k]) && std::isnan(b.v[k])) continue;
        if (zeros_any && a.v[k] == 0.0f && b.v[k] == 0.0f) continue;
        // Comparing bits rather than values is what tells -0.0 from 0.0 when zeros_any is not set.
        if (bits_of(a.v[k]) != bits_of(b.v[k])) return false;
    }
    return true;
}

bool callable(int bits, const float* s, const float* S, int axes) {
    const ref::sampler smp = ref::sampler_of(bits);
    if (smp.addr != ref::clamp_none) return true;
    // s and S must each hold at least axes entries; one coordinate outside rules out the whole
    // read.
    for (int k = 0; k < axes; ++k)
        if (!ref::clamp_none_inside(smp.normalized, s[k], S[k])) return false;
    return true;
}

bool comparable(int bits, const float* s, int axes) {
    const ref::sampler smp = ref::sampler_of(bits);
    for (int k = 0; k < axes; ++k)
        if (ref::colour_is_free(smp.addr, s[k])) return false;
    return true;
}

}  // namespace check
