// The vector layer's rules on every level, checked directly: floor and rint
// exact for every finite value and the same in every rounding mode (signs of
// zero included), min and max returning their second operand for NaN and
// for a pair of zeros; and the per-lane pixel addresses of the four-wide
// reads.
#include <cfenv>
#include <cmath>
#include <random>
#include <vector>

#include "check.h"
#include "levels.h"

using namespace check;

extern "C" {
#define TAVN_PROBES(L, ...)                                                                                    \
    void tavn_probe_floor_tavn_##L(const float*, float*, int);                                                 \
    void tavn_probe_rint_tavn_##L(const float*, float*, int);                                                  \
    void tavn_probe_min_tavn_##L(const float*, float*, int);                                                   \
    void tavn_probe_lane_addresses_tavn_##L(const image_desc*, const int32_t*, const int32_t*, const int32_t*, \
                                            uintptr_t*);
TAVN_LEVELS(TAVN_PROBES)
}

namespace {

using probe = void (*)(const float*, float*, int);
using address_probe = void (*)(const image_desc*, const int32_t*, const int32_t*, const int32_t*, uintptr_t*);
struct level_probes {
    level l;
    probe floor_, rint_, min_;
    address_probe lane_addresses;
};
#define TAVN_PROBE_ROW(L, ns, ...)                                                            \
    {level::ns, tavn_probe_floor_tavn_##L, tavn_probe_rint_tavn_##L, tavn_probe_min_tavn_##L, \
     tavn_probe_lane_addresses_tavn_##L},
const level_probes probes[] = {TAVN_LEVELS(TAVN_PROBE_ROW)};

const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

// Every float around the places where floor and rint change: whole and half
// values and their neighbours up to 2^25, a sweep of bit patterns over every
// exponent, and the special values.
std::vector<float> inputs() {
    std::vector<float> v = {0.0f,           -0.0f,       inf,        -inf,        nan_,        -nan_,
                            8388608.0f,     -8388608.0f, 8388607.5f, -8388607.5f, 16777216.0f, 2147483648.0f,
                            -2147483648.0f, 3.0e38f,     -3.0e38f,   1.0e-45f,    -1.0e-45f};
    for (int k = -4096; k <= 4096; ++k)
        for (float base :
             {k * 0.5f, std::ldexp(static_cast<float>(k), 12), std::ldexp(static_cast<float>(k), 12) + 0.5f})
            for (float x : {std::nextafter(base, -inf), base, std::nextafter(base, inf)}) v.push_back(x);
    for (uint32_t b = 0; b < 0xFFFFFFFFu - 40503u; b += 40503u) v.push_back(from_bits(b));
    while (v.size() % 8) v.push_back(0.0f);
    return v;
}

// floor by integer means (the C library's floor may turn +0.0 into -0.0
// when rounding downward)
float ref_floor(float x) {
    if (!(std::fabs(x) < 8388608.0f) || x == 0.0f) return x;
    const int32_t t = static_cast<int32_t>(x);
    return static_cast<float>(x < static_cast<float>(t) ? t - 1 : t);
}

struct mode_scope {
    int saved = std::fegetround();
    explicit mode_scope(int m) { std::fesetround(m); }
    ~mode_scope() { std::fesetround(saved); }
};

class VectorLayer : public check::by_level {};
TAVN_LEVEL_SUITE(VectorLayer);

const level_probes& probes_of(level l) { return probes[static_cast<int>(l)]; }

TEST_P(VectorLayer, FloorAndRintExactInEveryRoundingMode) {
    const level_probes& p = probes_of(GetParam());
    const std::vector<float> in = inputs();
    std::vector<float> out(in.size());
    for (int m : modes) {
        mode_scope scope(m);
        for (int which = 0; which < 2; ++which) {
            (which ? p.rint_ : p.floor_)(in.data(), out.data(), static_cast<int>(in.size()));
            int failures = 0;
            for (size_t k = 0; k < in.size(); ++k) {
                const float want = which ? ref::rint_(in[k]) : ref_floor(in[k]);
                const bool ok = std::isnan(want) ? std::isnan(out[k]) : bits_of(out[k]) == bits_of(want);
                if (!ok && ++failures <= 5)
                    ADD_FAILURE() << tavn_host::level_name(p.l) << (which ? " rint(" : " floor(") << in[k] << " ["
                                  << std::hex << bits_of(in[k]) << "]) = " << out[k] << " [" << bits_of(out[k])
                                  << "], want " << want << " [" << bits_of(want) << "] in mode " << std::dec << m;
            }
        }
    }
}

TEST_P(VectorLayer, MinAndMaxReturnTheSecondOperandWhenTheTestFails) {
    const float a[] = {nan_, 1.0f, 0.0f, -0.0f, 2.0f, 1.0f, -inf, nan_};
    const float b[] = {1.0f, nan_, -0.0f, 0.0f, 1.0f, 2.0f, nan_, -nan_};
    float in[16], out[16];
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 4; ++k) in[8 * half + k] = a[4 * half + k], in[8 * half + 4 + k] = b[4 * half + k];
    const level_probes& p = probes_of(GetParam());
    p.min_(in, out, 16);
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 4; ++k) {
            const float x = a[4 * half + k], y = b[4 * half + k];
            const float mn = x < y ? x : y, mx = x > y ? x : y;
            EXPECT_EQ(bits_of(out[8 * half + k]), bits_of(mn))
                << tavn_host::level_name(p.l) << " min " << x << "," << y;
            EXPECT_EQ(bits_of(out[8 * half + 4 + k]), bits_of(mx))
                << tavn_host::level_name(p.l) << " max " << x << "," << y;
        }
}

// The per-lane addresses: offsets from data of 4 * i (i sign-extended) plus
// j * row_pitch (plus k * slice_pitch), and row addresses data + j *
// row_pitch, with j and k unsigned 32-bit times the pitches' low 32 bits,
// wrapping modulo the pointer width. Nothing is read through them.
TEST_P(VectorLayer, LaneAddressesWithTheSliceTerm) {
    const level_probes& p = probes_of(GetParam());
    std::mt19937_64 rng(0x6c616e65u);
    const int32_t edges[] = {0, 1, -1, 2, INT32_MAX, INT32_MIN, 1 << 20, -(1 << 29)};
    int failures = 0;
    for (int n = 0; n < 2000; ++n) {
        image_desc d{};
        d.row_pitch = (n & 1) ? rng() : rng() % 4096;
        d.slice_pitch = (n & 2) ? rng() : rng() % 65536;
        d.data = reinterpret_cast<void*>(static_cast<uintptr_t>(rng()));
        int32_t i[4], j[4], k[4];
        for (int m = 0; m < 4; ++m) {
            i[m] = (rng() & 3) ? static_cast<int32_t>(rng()) : edges[rng() % 8];
            j[m] = (rng() & 3) ? static_cast<int32_t>(rng()) : edges[rng() % 8];
            k[m] = (rng() & 3) ? static_cast<int32_t>(rng()) : edges[rng() % 8];
        }
        uintptr_t got2[8], got3[8];
        p.lane_addresses(&d, i, j, nullptr, got2);
        p.lane_addresses(&d, i, j, k, got3);
        const uintptr_t rp = static_cast<uint32_t>(d.row_pitch), sp = static_cast<uint32_t>(d.slice_pitch);
        for (int m = 0; m < 4; ++m) {
            const uintptr_t row = static_cast<uintptr_t>(static_cast<uint32_t>(j[m])) * rp;
            const uintptr_t col = static_cast<uintptr_t>(static_cast<intptr_t>(i[m])) * 4u;
            const uintptr_t slice = static_cast<uintptr_t>(static_cast<uint32_t>(k[m])) * sp;
            const uintptr_t want2 = row + col, want3 = row + col + slice;
            const uintptr_t want_row = reinterpret_cast<uintptr_t>(d.data) + row;
            if ((got2[m] != want2 || got3[m] != want3 || got2[4 + m] != want_row || got3[4 + m] != want_row) &&
                ++failures <= 5)
                ADD_FAILURE() << tavn_host::level_name(p.l) << " lane " << m << " i " << i[m] << " j " << j[m] << " k "
                              << k[m] << " pitches " << d.row_pitch << " " << d.slice_pitch;
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
