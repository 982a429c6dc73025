// The plain scalar reads the four-wide benchmarks time the library against:
// one sample at a time, each reading only the taps it blends, no vectors.
#pragma once

#include <tavn/tavn.h>

#include <cmath>
#include <cstdint>

namespace bench {

struct rgba {
    float v[4];
};

struct plain {
    const image_desc* d;

    float px(int i, int j) const {
        return *reinterpret_cast<const float*>(static_cast<const char*>(d->data) +
                                               static_cast<intptr_t>(j) * static_cast<intptr_t>(d->row_pitch) +
                                               4 * static_cast<intptr_t>(i));
    }
    float px(int i, int j, int k) const {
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

    rgba read(int bits, float x, float y) const {
        const int addr = bits & 7;
        const bool norm = bits & 8;
        if (!(bits & 16)) {
            bool out = false;
            const int i = nearest(addr, norm, x, d->size[0], out), j = nearest(addr, norm, y, d->size[1], out);
            if (out || ((i | j) < 0 && addr == 1)) return rgba{{0, 0, 0, 0}};
            return rgba{{px(i, j), 0, 0, 1}};
        }
        const taps tx = linear(addr, norm, x, d->size[0], d->max_index[0]);
        const taps ty = linear(addr, norm, y, d->size[1], d->max_index[1]);
        const auto tap = [&](int i, int j) {
            return (i < 0 || j < 0) && addr == 1 ? rgba{{0, 0, 0, 0}} : rgba{{px(i, j), 0, 0, 1}};
        };
        return along(ty, [&](int j) { return along(tx, [&](int i) { return tap(i, j); }); });
    }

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
};

}  // namespace bench
