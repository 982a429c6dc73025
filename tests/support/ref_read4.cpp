/*
 * Computes the expected colours of the four-wide 2D reads and of the one-pixel bilinear read. The
 * four-wide functions first ask lane_is_free whether a lane has a fixed colour and leave the
 * colour of a free lane zeroed. The linear one works out the taps of all lanes before it blends
 * any, since its shortcuts depend on all four. read_linear_2d decides its shortcuts from its own
 * taps alone.
 */
#include "ref_read4.h"

#include <cmath>

namespace ref {

namespace {

float scaled(const sampler& s, float v, float S) { return s.normalized ? v * S : v; }

color tap(const image_desc& d, int addr, int32_t i, int32_t j) {
    // Only clamp turns a negative index into border_color; under the other modes the index goes to
    // pixel as it is.
    if (addr == clamp && (i < 0 || j < 0)) return border_color();
    return channel_fill(pixel(d, i, j));
}

}  // namespace

bool lane_is_free(const image_desc& d, int bits, float x, float y) {
    const sampler s = sampler_of(bits);
    if (colour_is_free(s.addr, x) || colour_is_free(s.addr, y)) return true;
    // A finite coordinate can still overflow when scaled: 1e38 on a width of 16 exceeds the
    // largest float and becomes infinite, so the scaled value is what gets tested.
    if (s.linear && s.addr == clamp)
        return !std::isfinite(scaled(s, x, d.size[0])) || !std::isfinite(scaled(s, y, d.size[1]));
    return false;
}

colors4 read4_nearest(const image_desc& d, int bits, const float x[4], const float y[4]) {
    colors4 r{};
    for (int k = 0; k < 4; ++k) {
        r.free[k] = lane_is_free(d, bits, x[k], y[k]);
        if (!r.free[k]) r.c[k] = read_nearest_2d(d, bits, x[k], y[k]);
    }
    return r;
}

colors4 read4_linear(const image_desc& d, int bits, const float x[4], const float y[4]) {
    const sampler s = sampler_of(bits);
    linear_axis ax[4], ay[4];
    bool xfz = true, yfz = true;
    for (int k = 0; k < 4; ++k) {
        ax[k] = linear_taps(s.addr, s.normalized, x[k], d.size[0], d.max_index[0]);
        ay[k] = linear_taps(s.addr, s.normalized, y[k], d.size[1], d.max_index[1]);
        // Free lanes count here too, so a free lane whose taps differ turns the shortcut off for
        // the other three.
        xfz = xfz && ax[k].skip();
        yfz = yfz && ay[k].skip();
    }
    colors4 r{};
    for (int k = 0; k < 4; ++k) {
        r.free[k] = lane_is_free(d, bits, x[k], y[k]);
        if (r.free[k]) continue;
        color top = tap(d, s.addr, ax[k].i0, ay[k].i0);
        // A lane whose own x taps coincide is still blended if any other lane's do not.
        if (!xfz) top = lerp(top, tap(d, s.addr, ax[k].i1, ay[k].i0), ax[k].w);
        if (!yfz) {
            color bottom = tap(d, s.addr, ax[k].i0, ay[k].i1);
            if (!xfz) bottom = lerp(bottom, tap(d, s.addr, ax[k].i1, ay[k].i1), ax[k].w);
            // The y blend comes after both x blends; the order matters because each float
            // operation rounds.
            top = lerp(top, bottom, ay[k].w);
        }
        r.c[k] = top;
    }
    return r;
}

color read_linear_2d(const image_desc& d, int bits, float x, float y) {
    const sampler s = sampler_of(bits);
    const linear_axis ax = linear_taps(s.addr, s.normalized, x, d.size[0], d.max_index[0]);
    const linear_axis ay = linear_taps(s.addr, s.normalized, y, d.size[1], d.max_index[1]);
    const bool any_out = s.addr == clamp && (ax.i0 < 0 || ax.i1 < 0 || ay.i0 < 0 || ay.i1 < 0);
    if (!any_out) {
        // plain path: values first, then (value, 0, 0, 1)
        const auto row = [&](int32_t j) {
            const float q0 = pixel(d, ax.i0, j);
            return ax.skip() ? q0 : lerp(q0, pixel(d, ax.i1, j), ax.w);
        };
        const color T = channel_fill(row(ay.i0));
        const bool wrapped_x = s.addr == clamp_repeat && ax.i1 < ax.i0;
        // T stands for both rows, since the y taps coincide. The blend is still carried out when x
        // wraps under repeat, as plane does for the 2D read with wrapped_rows.
        if (ay.skip()) return wrapped_x ? lerp(T, T, ay.w) : T;
        return lerp(T, channel_fill(row(ay.i1)), ay.w);
    }
    // border path: whole colours
    const auto row = [&](int32_t j) {
        // An outside row gives border_color without reading any pixel.
        if (j < 0) return border_color();
        const color c0 = tap(d, s.addr, ax.i0, j);
        return ax.skip() ? c0 : lerp(c0, tap(d, s.addr, ax.i1, j), ax.w);
    };
    const color top = row(ay.i0);
    return ay.skip() ? top : lerp(top, row(ay.i1), ay.w);
}

}  // namespace ref
