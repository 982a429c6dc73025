/*
 * Works out the expected results of image-array reads and of float to integer conversions. An
 * array read settles its x, y and layer indices first, gives border_color if x or y is out, and
 * otherwise fills a colour from one pixel. The colour overloads of the conversions apply the
 * scalar ones to each channel and keep raw 32-bit words.
 */
#include "ref_int.h"

#include <cmath>
#include <cstring>

namespace ref {

int32_t layer_clamp(float z, float S) {
    // With S = 4, a z of 9 gives 3 and a z of -2 gives 0. Limiting before the cast keeps the value
    // within int32_t.
    float r = min_(rint_(z), S + -1.0f);
    r = max_(r, 0.0f);
    return static_cast<int32_t>(r);
}

color read_nearest_array(const image_desc& d, int bits, float x, float y, float z) {
    sampler s = sampler_of(bits);
    nearest_axis ax = nearest_index(s.addr, s.normalized, x, d.size[0]);
    nearest_axis ay = nearest_index(s.addr, s.normalized, y, d.size[1]);
    if (ax.out || ay.out) return border_color();
    return channel_fill(pixel(d, ax.i, ay.i, layer_clamp(z, d.size[2])));
}

color read_array_int_coord(const image_desc& d, int addr, int32_t x, int32_t y, int32_t z) {
    int32_t layer = z;
    if (addr != clamp_none) layer = layer_clamp(static_cast<float>(z), d.size[2]);
    // clamp_none skips the float step above, so this integer limit is what holds its layer.
    if (layer > d.max_index[2]) layer = d.max_index[2];
    if (layer < 0) layer = 0;
    int32_t idx[2] = {x, y};
    for (int k = 0; k < 2; ++k) {
        if (addr == clamp && (idx[k] < 0 || idx[k] > d.max_index[k])) return border_color();
        if (addr == clamp_edge) idx[k] = idx[k] > d.max_index[k] ? d.max_index[k] : (idx[k] < 0 ? 0 : idx[k]);
    }
    return channel_fill(pixel(d, idx[0], idx[1], layer));
}

int32_t int_convert(float v) {
    if (std::isnan(v)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    // The largest float below 2^31 is 2147483520, so rounding cannot leave int32_t. 2.5 gives 2
    // when rounding to nearest and 3 when rounding up.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(v)));  // the thread's mode
}

uint32_t uint_convert(float v) {
    if (std::isnan(v) || v <= -2147483648.0f) return 0x80000000u;
    if (std::isinf(v)) return 0x80000000u;
    // Negative values wrap by way of int64_t: -1.5 truncates to -1 and becomes 0xFFFFFFFF.
    if (v < 2147483648.0f) return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(static_cast<double>(v))));
    // from 2^31 on: v brought into [2^31, 2^32) by a power of two
    int e;
    // 5e9 is m * 2^33, so m * 2^32 gives 2.5e9.
    double m = std::frexp(static_cast<double>(v), &e);  // [0.5, 1)
    return static_cast<uint32_t>(std::ldexp(m, 32));
}

icolor int_convert(const color& c) {
    icolor r;
    for (int k = 0; k < 4; ++k) r.v[k] = static_cast<uint32_t>(int_convert(c.v[k]));
    return r;
}
icolor uint_convert(const color& c) {
    icolor r;
    for (int k = 0; k < 4; ++k) r.v[k] = uint_convert(c.v[k]);
    return r;
}

}  // namespace ref
