/*
 * Supplies tests with the levels to run, bitwise colour comparison and random coordinates. Tests
 * loop over the level list, fetch a level's function table and compare the colours it yields as
 * raw bits. The coordinate generators draw from one engine, so a seed repeats a sequence only
 * while the calls keep their order.
 */
#include "check.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace check {

const std::vector<level>& levels() {
    static const std::vector<level> l = tavn_host::available_levels();
    return l;
}
const tavn_slot* transposed(level l) { return tavn_host::default_library().transposed(l); }
const tavn_slot* interleaved(level l) { return tavn_host::default_library().interleaved(l); }

ref::color to_color(tavn_float4 v) { return ref::color{{v[0], v[1], v[2], v[3]}}; }

std::string show(const ref::color& c) {
    char buf[200];
    // Nine significant digits identify any finite float; the hex words also tell NaN payloads
    // apart.
    std::snprintf(buf, sizeof buf, "(%.9g, %.9g, %.9g, %.9g) [%08x %08x %08x %08x]", c.v[0], c.v[1], c.v[2], c.v[3],
                  bits_of(c.v[0]), bits_of(c.v[1]), bits_of(c.v[2]), bits_of(c.v[3]));
    return buf;
}

bool same_bits(const ref::color& a, const ref::color& b) {
    // Comparing bits separates +0.0 from -0.0 and lets a NaN match one with the same payload,
    // unlike ==.
    for (int k = 0; k < 4; ++k)
        if (bits_of(a.v[k]) != bits_of(b.v[k])) return false;
    return true;
}
bool same_bits_nan_any(const ref::color& a, const ref::color& b) {
    for (int k = 0; k < 4; ++k) {
        if (std::isnan(a.v[k]) && std::isnan(b.v[k])) continue;
        if (bits_of(a.v[k]) != bits_of(b.v[k])) return false;
    }
    return true;
}

float coords::unnormalized(float W, bool specials) {
    // Picks 11 to 13 are NaN and the infinities, so a limit of 10 leaves them out.
    std::uniform_int_distribution<int> pick(0, specials ? 13 : 10);
    std::uniform_int_distribution<int> px(-2, static_cast<int>(W) + 2);
    const float inf = std::numeric_limits<float>::infinity();
    float base;
    switch (pick(rng)) {
        case 0:
            return px(rng) + 0.5f;  // centre
        case 1:
            return static_cast<float>(px(rng));  // whole
        case 2:
            return std::nextafter(static_cast<float>(px(rng)), -inf);  // below whole
        case 3:
            return std::nextafter(px(rng) + 0.5f, inf);  // above centre
        case 4:
            return std::nextafter(px(rng) + 0.5f, -inf);  // below centre
        case 5:
            // The float just below 0.5: less half a pixel it is -2^-25, and its fraction above -1,
            // 1 - 2^-25, is a tie that rounds to 1.0f.
            return 0.5f - std::ldexp(1.0f, -25);  // weight rounds to 1
        case 6:
            return uniform(-1.0f, W + 1.0f);
        case 7:
            return uniform(-4.0f * W, 4.0f * W);
        case 8:
            base = std::ldexp(1.0f, std::uniform_int_distribution<int>(20, 40)(rng));
            return (rng() & 1) ? base : -base;  // huge
        case 9:
            return (rng() & 1) ? -0.0f : W;
        case 10:
            return uniform(0.5f, W - 0.5f);
        case 11:
            return std::numeric_limits<float>::quiet_NaN();
        case 12:
            return inf;
        default:
            return -inf;
    }
}

float coords::normalized(float W, bool specials) {
    float u = unnormalized(W, specials);
    if (!std::isfinite(u)) return u;
    // Draws 3 to 5 fall to the default and scale u by W; the others replace u.
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            // From -2^-25 towards zero, adding 1 to wrap the value rounds to exactly 1.0f.
            return -std::ldexp(1.0f, -std::uniform_int_distribution<int>(20, 40)(rng));  // tiny negative
        case 1:
            return static_cast<float>(std::uniform_int_distribution<int>(-3, 3)(rng));  // whole
        case 2:
            return uniform(-3.0f, 3.0f);
        default:
            return u / W;
    }
}

int32_t coords::integer(int32_t W) {
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(rng);
        case 1:
            return (rng() & 1) ? -1 : W;
        default:
            return std::uniform_int_distribution<int32_t>(-2, W + 1)(rng);
    }
}

void fill_distinct(tavn_host::image& img) {
    // Values stay distinct up to width 1000 and depth 4; at z = 4 the 0.25 steps add up to one
    // column.
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.set(x, y, z, 1.0f + x + 1000.0f * y + 0.25f * z);
}

}  // namespace check
