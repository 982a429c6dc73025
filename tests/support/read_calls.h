// Calls of the one-pixel reads through a table slot, results as bits, and
// the shapes and pixel values the array and integer-read tests share.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>

#include "check.h"
#include "ref_int.h"

namespace calls {

using check::level;

inline ref::color ff(const tavn_slot* t, int slot, const image_desc* d, float x, float y, float z, float w = 0.0f) {
    return check::to_color(tavn_host::as<tavn_read_ff_fn>(t[slot])(d, tavn_float4{x, y, z, w}));
}
inline ref::color fi(const tavn_slot* t, int slot, const image_desc* d, int32_t x, int32_t y, int32_t z,
                     int32_t w = 0) {
    return check::to_color(tavn_host::as<tavn_read_fi_fn>(t[slot])(d, tavn_int4{x, y, z, w}));
}
inline ref::icolor bits4(tavn_int4 v) {
    return ref::icolor{{uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3])}};
}
inline ref::icolor bits4(tavn_uint4 v) { return ref::icolor{{v[0], v[1], v[2], v[3]}}; }
// Signed (int_result) or unsigned read at float coordinates.
inline ref::icolor xf(bool is_signed, const tavn_slot* t, int slot, const image_desc* d, float x, float y, float z,
                      float w = 0.0f) {
    tavn_float4 c{x, y, z, w};
    return is_signed ? bits4(tavn_host::as<tavn_read_if_fn>(t[slot])(d, c))
                     : bits4(tavn_host::as<tavn_read_uf_fn>(t[slot])(d, c));
}
inline ref::icolor xi(bool is_signed, const tavn_slot* t, int slot, const image_desc* d, int32_t x, int32_t y,
                      int32_t z, int32_t w = 0) {
    tavn_int4 c{x, y, z, w};
    return is_signed ? bits4(tavn_host::as<tavn_read_ii_fn>(t[slot])(d, c))
                     : bits4(tavn_host::as<tavn_read_ui_fn>(t[slot])(d, c));
}

inline bool same(const ref::icolor& a, const ref::icolor& b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }
inline std::string show(const ref::icolor& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%08x %08x %08x %08x]", c.v[0], c.v[1], c.v[2], c.v[3]);
    return buf;
}

// Pixel (x, y, layer) holds a value that names it.
inline float tag(int x, int y, int z) { return 1.0f + x + 16.0f * y + 256.0f * z; }
inline void fill_tags(tavn_host::image& img) {
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.set(x, y, z, tag(x, y, z));
}

// Whether a clamp_none float read at s stays inside the caller's limit.
inline bool clamp_none_ok(bool normalized, float s, float W) {
    float c = normalized ? W * s : s;
    return c > -1.0f;
}

}  // namespace calls
