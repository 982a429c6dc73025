// The plain scalar baselines the library is timed against, one for every
// family: one sample at a time, each reading only the taps it blends, no
// vectors and nothing of the library's. Colours come back as RGBA whatever
// the library's layout.
#pragma once

#include <tavn/tavn.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bench {

struct rgba {
    float v[4];
};
// an integer-result colour, signed or unsigned, as its bits
struct bits4 {
    uint32_t v[4];
};

struct plain {
    const image_desc* d;

    float px(int i, int j, int k = 0) const {
        return *reinterpret_cast<const float*>(
            static_cast<const char*>(d->data) + static_cast<intptr_t>(k) * static_cast<intptr_t>(d->slice_pitch) +
            static_cast<intptr_t>(j) * static_cast<intptr_t>(d->row_pitch) + 4 * static_cast<intptr_t>(i));
    }
    static int trunc_(float v) { return (v > -2147483904.0f && v < 2147483648.0f) ? static_cast<int>(v) : INT32_MIN; }
    static float mn(float a, float b) { return a < b ? a : b; }
    static float mx(float a, float b) { return a > b ? a : b; }
    static float fold(int addr, float s) {
        if (addr == 3) return s - std::floor(s);
        const float h = std::rint(0.5f * s);
        return std::fabs(s - (h + h));
    }
    static int nearest(int addr, bool norm, float s, float W, bool& out) {
        float c;
        switch (addr) {
            case 0:
                c = norm ? W * s : s;
                return trunc_(mn(c, W - 1.0f));
            case 1:
                c = norm ? W * s : s;
                out = out || !(c >= 0.0f && c < W);
                return trunc_(c);
            case 2: {
                c = norm ? W * mx(mn(s, 1.0f), 0.0f) : mx(mn(s, W), 0.0f);
                const int i = trunc_(c);
                return c >= W ? i - 1 : i;
            }
            case 3:
                c = W * fold(3, s);
                return c == W ? 0 : trunc_(c);
            default: {
                c = W * fold(4, s);
                const int i = trunc_(c);
                return c == W ? i - 1 : i;
            }
        }
    }
    struct taps {
        int i0, i1;
        float w;
    };
    static taps linear(int addr, bool norm, float s, float S, int M) {
        float c;
        switch (addr) {
            case 0:
            case 1:
                c = norm ? s * S : s;
                break;
            case 2:
                c = norm ? mx(mn(s, 1.0f), 0.0f) * S : mx(mn(s, S), 0.0f);
                break;
            default:
                c = fold(addr, s) * S;
        }
        const float u = c - 0.5f, fl = std::floor(u);
        taps t{trunc_(fl), 0, u - fl};
        t.i1 = fl != u ? t.i0 + 1 : t.i0;
        switch (addr) {
            case 1:
                t.i0 = t.i0 > M ? -1 : t.i0, t.i1 = t.i1 > M ? -1 : t.i1;
                break;
            case 2:
            case 4:
                t.i0 = t.i0 < 0 ? 0 : t.i0, t.i1 = t.i1 > M ? M : t.i1;
                break;
            case 3:
                if (t.i0 < 0) t.i0 += M + 1;
                if (t.i1 < 0) t.i1 += M + 1;
                if (t.i1 > M) t.i1 -= M + 1;
                break;
        }
        return t;
    }
    static rgba blend(rgba a, const rgba& b, float w) {
        for (int c = 0; c < 4; ++c) a.v[c] = a.v[c] + w * (b.v[c] - a.v[c]);
        return a;
    }
    // An axis whose taps coincide takes one tap and no blend.
    template <class Tap>
    static rgba along(const taps& t, Tap tap) {
        const rgba r = tap(t.i0);
        return t.i0 == t.i1 ? r : blend(r, tap(t.i1), t.w);
    }

    // 2D, or layer k of a 2D array
    rgba read_layer(int bits, float x, float y, int k) const {
        const int addr = bits & 7;
        const bool norm = bits & 8;
        if (!(bits & 16)) {
            bool out = false;
            const int i = nearest(addr, norm, x, d->size[0], out), j = nearest(addr, norm, y, d->size[1], out);
            if (out || ((i | j) < 0 && addr == 1)) return rgba{{0, 0, 0, 0}};
            return rgba{{px(i, j, k), 0, 0, 1}};
        }
        const taps tx = linear(addr, norm, x, d->size[0], d->max_index[0]);
        const taps ty = linear(addr, norm, y, d->size[1], d->max_index[1]);
        const auto tap = [&](int i, int j) {
            return (i < 0 || j < 0) && addr == 1 ? rgba{{0, 0, 0, 0}} : rgba{{px(i, j, k), 0, 0, 1}};
        };
        return along(ty, [&](int j) { return along(tx, [&](int i) { return tap(i, j); }); });
    }
    rgba read(int bits, float x, float y) const { return read_layer(bits, x, y, 0); }

    // An array's layer: its number rounded to the nearest, kept within the stack.
    int layer(float z) const { return static_cast<int>(mx(mn(std::nearbyint(z), d->size[2] - 1.0f), 0.0f)); }
    rgba read_array(int bits, float x, float y, float z) const { return read_layer(bits, x, y, layer(z)); }

    rgba read(int bits, float x, float y, float z) const {
        const int addr = bits & 7;
        const bool norm = bits & 8;
        if (!(bits & 16)) {
            bool out = false;
            const int i = nearest(addr, norm, x, d->size[0], out), j = nearest(addr, norm, y, d->size[1], out),
                      k = nearest(addr, norm, z, d->size[2], out);
            if (out || ((i | j | k) < 0 && addr == 1)) return rgba{{0, 0, 0, 0}};
            return rgba{{px(i, j, k), 0, 0, 1}};
        }
        const taps t[3] = {linear(addr, norm, x, d->size[0], d->max_index[0]),
                           linear(addr, norm, y, d->size[1], d->max_index[1]),
                           linear(addr, norm, z, d->size[2], d->max_index[2])};
        const auto tap = [&](int i, int j, int k) {
            return (i < 0 || j < 0 || k < 0) && addr == 1 ? rgba{{0, 0, 0, 0}} : rgba{{px(i, j, k), 0, 0, 1}};
        };
        return along(t[2], [&](int k) {
            return along(t[1], [&](int j) { return along(t[0], [&](int i) { return tap(i, j, k); }); });
        });
    }

    // Integer coordinates: clamp_none takes them as they are, clamp finds
    // them out past either end, clamp_edge moves them onto the edge. A 2D
    // read takes z as the layer, unchecked (0 for a 2D image).
    rgba read_int(int addr, int dims, int x, int y, int z) const {
        int c[3] = {x, y, z};
        for (int a = 0; a < dims; ++a) {
            const int M = d->max_index[a];
            if (addr == 1 && (c[a] < 0 || c[a] > M)) return rgba{{0, 0, 0, 0}};
            if (addr == 2) c[a] = c[a] < 0 ? 0 : c[a] > M ? M : c[a];
        }
        return rgba{{px(c[0], c[1], c[2]), 0, 0, 1}};
    }
    // An array at integer coordinates: the layer kept within the stack.
    rgba read_array_int(int addr, int x, int y, int z) const {
        int k = addr == 0 ? z : layer(static_cast<float>(z));
        k = k > d->max_index[2] ? d->max_index[2] : k;
        return read_int(addr, 2, x, y, k < 0 ? 0 : k);
    }

    // A span of a 2D image: sample e at origin + step * e, each read alone.
    void span(int bits, const float origin[2], const float step[2], int count, rgba* out) const {
        for (int e = 0; e < count; ++e) {
            const float t = static_cast<float>(e);
            out[e] = read(bits, origin[0] + step[0] * t, origin[1] + step[1] * t);
        }
    }
};

// Signed results: NaN and the low end -2^31, the high end 2^31 - 1, else the nearest.
inline int32_t int_convert(float v) {
    if (std::isnan(v) || v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(std::nearbyint(v));
}
// Unsigned results: from 2^31 on the fraction under the top bit, below it
// the truncation wrapped, NaN and the low end 0x80000000.
inline uint32_t uint_convert(float v) {
    if (v >= 2147483648.0f) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return (b << 8) | 0x80000000u;
    }
    if (!(v > -2147483648.0f)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}
inline bits4 to_int(const rgba& c) {
    bits4 r;
    for (int k = 0; k < 4; ++k) r.v[k] = static_cast<uint32_t>(int_convert(c.v[k]));
    return r;
}
inline bits4 to_uint(const rgba& c) {
    bits4 r;
    for (int k = 0; k < 4; ++k) r.v[k] = uint_convert(c.v[k]);
    return r;
}

// A span write without the library: each pixel's R from its colour, one
// 4-byte store at a time.
__attribute__((noinline)) inline void write_span(float* dst, const rgba* src, int count) {
#pragma clang loop vectorize(disable) interleave(disable)
    for (int k = 0; k < count; ++k) std::memcpy(dst + k, &src[k].v[0], 4);
}

}  // namespace bench
