/*
 * Scalar building blocks of the reference reads: arithmetic with fixed rounding and NaN behaviour,
 * the mapping of a coordinate to pixel indices for each addressing mode, and the pixel fetch. The
 * read functions decode the sampler bits, map each axis on its own, then fetch one pixel or return
 * the border colour. The fetches do no range check, so the index functions carry that duty.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ref {

color channel_fill(float value) { return color{{value, 0.0f, 0.0f, 1.0f}}; }
color border_color() { return color{{0.0f, 0.0f, 0.0f, 0.0f}}; }
float lerp(float a, float b, float w) {
    volatile float d = b - a;  // one rounding per operation, no fusing
    volatile float p = w * d;
    return a + p;
}
color lerp(const color& a, const color& b, float w) {
    color r;
    for (int k = 0; k < 4; ++k) r.v[k] = lerp(a.v[k], b.v[k], w);
    return r;
}

// With a NaN on either side the second operand is returned, so operand order matters: max_(min_(s,
// W), 0.0f) sends a NaN s to W, the far edge.
float min_(float a, float b) { return a < b ? a : b; }
float max_(float a, float b) { return a > b ? a : b; }

int32_t trunc_(float v) {
    // -2147483904 is the next float below -2^31, so -2^31 itself still converts. Written as a
    // negation, the test catches NaN as well.
    if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

float floor_(float v) { return std::floor(v); }

float rint_(float v) {
    if (!std::isfinite(v)) return v;
    double d = v, fl = std::floor(d), frac = d - fl;  // exact in double
    double r = fl;
    // Ties go to the even neighbour whatever the rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // copysign keeps the sign of a zero result, so -0.3 gives -0.0.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(fl, 2.0) != 0.0)) r = fl + 1.0;
    return std::copysign(static_cast<float>(r), v);
}

nearest_axis nearest_index(int addr, bool normalized, float s, float W) {
    switch (addr) {
        // Only the upper side is held, where a NaN also ends up; a coordinate must not lie before
        // the image.
        case clamp_none: {
            float c = normalized ? W * s : s;
            return {trunc_(min_(c, W + -1.0f)), false};
        }
        case clamp_edge: {
            float c = normalized ? W * max_(min_(s, 1.0f), 0.0f) : max_(min_(s, W), 0.0f);
            int32_t i = trunc_(c);
            // c reaches W itself at the far edge, for example at s = 1 when normalized, and
            // belongs to the last pixel.
            if (c >= W) i -= 1;
            return {i, false};
        }
        case clamp: {
            float c = normalized ? W * s : s;
            int32_t i = trunc_(c);
            // The test is on c because truncation hides the near edge: -0.5 truncates to index 0
            // but lies outside.
            bool in = (0.0f <= c) && (c < W) && i >= 0;
            return {i, !in};
        }
        case clamp_repeat: {
            float f = s - floor_(s);
            float c = W * f;
            // For a tiny negative s such as -1e-9, s - floor(s) rounds to 1, which would be index
            // W; it wraps to 0.
            return {c == W ? 0 : trunc_(c), false};
        }
        default: {
            // h + h is the nearest even integer, and the distance to it is the mirrored position:
            // s = 1.25 gives h = 1 and m = 0.75.
            float h = rint_(0.5f * s);
            float m = std::fabs(s - (h + h));
            float c = W * m;
            int32_t i = trunc_(c);
            if (c == W) i -= 1;
            return {i, false};
        }
    }
}

linear_axis linear_taps(int addr, bool normalized, float s, float S, int32_t M) {
    float c;
    switch (addr) {
        case clamp_none:
        case clamp:
            c = normalized ? s * S : s;
            break;
        case clamp_edge:
            c = normalized ? max_(min_(s, 1.0f), 0.0f) * S : max_(min_(s, S), 0.0f);
            break;
        case clamp_repeat:
            c = (s - floor_(s)) * S;
            break;
        default: {
            float h = rint_(0.5f * s);
            c = std::fabs(s - (h + h)) * S;
        }
    }
    float u = c + -0.5f;
    float fl = floor_(u);
    linear_axis t;
    // The weight is taken before the taps are held. For clamp_edge at c = 0.2, u = -0.3 gives
    // weight 0.7 although both taps end up at pixel 0.
    t.w = u - fl;
    t.i0 = trunc_(fl);
    t.i1 = (fl != u || std::isnan(u)) ? static_cast<int32_t>(static_cast<uint32_t>(t.i0) + 1u) : t.i0;
    switch (addr) {
        case clamp_none: {  // taps held to the image, a NaN's at pixel 0
            // Held in double, since fl can lie beyond the int32 range.
            auto held = [M](double i) { return static_cast<int32_t>(std::min(std::max(i, 0.0), double(M))); };
            t.i0 = std::isnan(u) ? 0 : held(fl);
            t.i1 = std::isnan(u) ? 0 : held(fl != u ? double(fl) + 1.0 : double(fl));
            break;
        }
        case clamp:
            if (t.i0 > M) t.i0 = -1;
            // Taps before the image are negative already, so afterwards a negative index marks a
            // tap outside on either side.
            if (t.i1 > M) t.i1 = -1;
            break;
        case clamp_edge:
        case clamp_mirrored_repeat:
            if (t.i0 < 0) t.i0 = 0;
            if (t.i1 > M) t.i1 = M;
            break;
        case clamp_repeat:
            // With S = 4, c = 0.2 gives taps -1 and 0, which become 3 and 0; c = 3.8 gives 3 and
            // 4, which become 3 and 0.
            if (t.i0 < 0) t.i0 += M + 1;
            if (t.i1 < 0) t.i1 += M + 1;
            if (t.i1 > M) t.i1 -= M + 1;
            break;
        default:
            break;
    }
    return t;
}

bool colour_is_free(int addr, float s) {
    // For these modes s - floor(s) or its mirrored form is NaN at an infinite or NaN s, so no
    // position follows from it.
    return (addr == clamp_repeat || addr == clamp_mirrored_repeat) && !std::isfinite(s);
}

float pixel(const image_desc& d, int32_t x, int32_t y, int32_t z) {
    // Pitches are in bytes and multiplied in pointer width, so large images do not overflow 32
    // bits.
    const char* p = static_cast<const char*>(d.data) + static_cast<intptr_t>(z) * static_cast<intptr_t>(d.slice_pitch) +
                    static_cast<intptr_t>(y) * static_cast<intptr_t>(d.row_pitch) + static_cast<intptr_t>(x) * 4;
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Pixel bits straight into a colour: a float returned on i386 passes the
// x87 stack, which quiets a signalling NaN.
color pixel_color(const image_desc& d, int32_t x, int32_t y, int32_t z) {
    const char* p = static_cast<const char*>(d.data) + static_cast<intptr_t>(z) * static_cast<intptr_t>(d.slice_pitch) +
                    static_cast<intptr_t>(y) * static_cast<intptr_t>(d.row_pitch) + static_cast<intptr_t>(x) * 4;
    color c = channel_fill(0.0f);
    std::memcpy(&c.v[0], p, 4);
    return c;
}

// The value 18 gives address mode 2, unnormalized, and true for the last field.
sampler sampler_of(int bits) { return sampler{bits & 7, (bits & 8) != 0, ((bits >> 4) & 3) == 1}; }

color read_nearest_2d(const image_desc& d, int bits, float x, float y) {
    sampler s = sampler_of(bits);
    nearest_axis ax = nearest_index(s.addr, s.normalized, x, d.size[0]);
    nearest_axis ay = nearest_index(s.addr, s.normalized, y, d.size[1]);
    if (ax.out || ay.out) return border_color();
    return pixel_color(d, ax.i, ay.i, 0);
}

color read_nearest_3d(const image_desc& d, int bits, float x, float y, float z) {
    sampler s = sampler_of(bits);
    nearest_axis ax = nearest_index(s.addr, s.normalized, x, d.size[0]);
    nearest_axis ay = nearest_index(s.addr, s.normalized, y, d.size[1]);
    nearest_axis az = nearest_index(s.addr, s.normalized, z, d.size[2]);
    if (ax.out || ay.out || az.out) return border_color();
    return pixel_color(d, ax.i, ay.i, az.i);
}

color read_int_coord(const image_desc& d, int addr, int dims, int32_t x, int32_t y, int32_t z) {
    int32_t idx[3] = {x, y, z};
    for (int k = 0; k < dims; ++k) {
        // Modes other than these two pass the index through, so it must be inside the image.
        if (addr == clamp && (idx[k] < 0 || idx[k] > d.max_index[k])) return border_color();
        if (addr == clamp_edge) idx[k] = idx[k] > d.max_index[k] ? d.max_index[k] : (idx[k] < 0 ? 0 : idx[k]);
    }
    return pixel_color(d, idx[0], idx[1], dims == 3 ? idx[2] : 0);
}

}  // namespace ref
