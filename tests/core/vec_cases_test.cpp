// The vector layer's rules on every level, checked directly: floor and rint
// exact for every finite value and the same in every rounding mode (signs of
// zero included), min and max returning their second operand for NaN and
// for a pair of zeros; the integer, select, permute, rounding conversion and
// lane operations against their scalar meaning on the edge values (the SSE3
// level runs their SSE2 forms); and the per-lane pixel addresses of the
// four-wide reads.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "check.h"
#include "levels.h"
#include "levels/vec_probe_ops.h"

using namespace check;

extern "C" {
#define TAVN_PROBES(L, ...)                                                                                    \
    void tavn_probe_floor_tavn_##L(const float*, float*, int);                                                 \
    void tavn_probe_rint_tavn_##L(const float*, float*, int);                                                  \
    void tavn_probe_min_tavn_##L(const float*, float*, int);                                                   \
    void tavn_probe_lane_addresses_tavn_##L(const image_desc*, const int32_t*, const int32_t*, const int32_t*, \
                                            uintptr_t*);                                                       \
    void tavn_probe_op_tavn_##L(int, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*, int);
TAVN_LEVELS(TAVN_PROBES)
}

namespace {

using probe = void (*)(const float*, float*, int);
using address_probe = void (*)(const image_desc*, const int32_t*, const int32_t*, const int32_t*, uintptr_t*);
using op_probe = void (*)(int, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*, int);
struct level_probes {
    level l;
    probe floor_, rint_, min_;
    address_probe lane_addresses;
    op_probe op;
};
#define TAVN_PROBE_ROW(L, ns, ...)       \
    {level::ns,                          \
     tavn_probe_floor_tavn_##L,          \
     tavn_probe_rint_tavn_##L,           \
     tavn_probe_min_tavn_##L,            \
     tavn_probe_lane_addresses_tavn_##L, \
     tavn_probe_op_tavn_##L},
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

// ---- the lane operations against their scalar meaning ----

const uint32_t int_edges[] = {0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0u,          1u,          2u,
                              0x7FFFFFFFu, 0x7FFFFFFEu, 0x00010000u, 0xFFFF0000u, 0x0000B505u, 0x0000FFFFu,
                              0x55555555u, 0xAAAAAAAAu, 0x00000003u, 0xFFFFFFFDu};

// Float bit patterns: both zeros, the infinities, quiet and signalling NaNs
// with payloads and either sign, 2^23 and its neighbours, 2^31 and below,
// halves, the smallest subnormal, the largest finite.
const uint32_t float_edges[] = {
    0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7FC12345u, 0xFFD00001u,
    0x7F800001u, 0xFFA00000u, 0x7FBFFFFFu, 0x4B000000u, 0x4AFFFFFFu, 0x4B000001u, 0xCB000000u, 0xCAFFFFFFu,
    0xCB000001u, 0x4F000000u, 0x4EFFFFFFu, 0xCF000000u, 0x4F000001u, 0x3F000000u, 0xBF000000u, 0x3FC00000u,
    0x40200000u, 0xC0200000u, 0x3F000001u, 0x3EFFFFFFu, 0x00000001u, 0x80000001u, 0x7F7FFFFFu, 0xFF7FFFFFu,
};

bool is_nan_bits(uint32_t b) { return (b & 0x7FFFFFFFu) > 0x7F800000u; }
bool is_quiet_nan_bits(uint32_t b) { return is_nan_bits(b) && (b & 0x00400000u); }

// Runs `op` on lanes a, b, c of one level.
std::vector<uint32_t> run_op(const level_probes& p, tavn_probe_op op, std::vector<uint32_t> a,
                             std::vector<uint32_t> b = {}, std::vector<uint32_t> c = {}) {
    a.resize((a.size() + 3) / 4 * 4);
    b.resize(a.size());
    c.resize(a.size());
    std::vector<uint32_t> out(a.size());
    p.op(op, a.data(), b.data(), c.data(), out.data(), static_cast<int>(a.size()));
    return out;
}

std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%08x", v);
    return s;
}

// Every ordered pair of the edges, then seeded random pairs.
void int_pairs(std::vector<uint32_t>& a, std::vector<uint32_t>& b) {
    for (uint32_t x : int_edges)
        for (uint32_t y : int_edges) a.push_back(x), b.push_back(y);
    std::mt19937 rng(0x696d696eu);
    for (int n = 0; n < 4096; ++n) a.push_back(rng()), b.push_back(rng());
}

TEST_P(VectorLayer, IntegerMinMaxAndLowProduct) {
    const level_probes& p = probes_of(GetParam());
    std::vector<uint32_t> a, b;
    int_pairs(a, b);
    const std::vector<uint32_t> mn = run_op(p, probe_imin, a, b), mx = run_op(p, probe_imax, a, b),
                                lo = run_op(p, probe_imul_lo, a, b);
    int failures = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const int32_t x = static_cast<int32_t>(a[k]), y = static_cast<int32_t>(b[k]);
        const uint32_t want_mn = static_cast<uint32_t>(std::min(x, y)), want_mx = static_cast<uint32_t>(std::max(x, y));
        const uint32_t want_lo = a[k] * b[k];
        if ((mn[k] != want_mn || mx[k] != want_mx || lo[k] != want_lo) && ++failures <= 5)
            ADD_FAILURE() << tavn_host::level_name(p.l) << " " << x << ", " << y << ": imin " << hex(mn[k]) << " imax "
                          << hex(mx[k]) << " imul_lo " << hex(lo[k]) << ", want " << hex(want_mn) << " " << hex(want_mx)
                          << " " << hex(want_lo);
    }
    EXPECT_EQ(failures, 0);
}

// select passes the chosen lane's 32 bits unchanged: NaN payloads, signalling
// NaNs and -0.0 included, for every mask of four lanes.
TEST_P(VectorLayer, SelectIsBitwise) {
    const level_probes& p = probes_of(GetParam());
    std::vector<uint32_t> a, b, m;
    const size_t n = std::size(float_edges);
    for (int mask = 0; mask < 16; ++mask)
        for (size_t k = 0; k < n; ++k)
            for (int lane = 0; lane < 4; ++lane) {
                a.push_back(float_edges[(k + lane) % n]);
                b.push_back(float_edges[(k + 3 * lane + 1) % n]);
                m.push_back((mask >> lane) & 1 ? 0xFFFFFFFFu : 0u);
            }
    for (tavn_probe_op op : {probe_select_f, probe_select_i}) {
        const std::vector<uint32_t> got = run_op(p, op, a, b, m);
        int failures = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            const uint32_t want = m[k] ? a[k] : b[k];
            if (got[k] != want && ++failures <= 5)
                ADD_FAILURE() << tavn_host::level_name(p.l) << (op == probe_select_f ? " float" : " int")
                              << " select mask " << hex(m[k]) << " of " << hex(a[k]) << ", " << hex(b[k]) << " gave "
                              << hex(got[k]);
        }
        EXPECT_EQ(failures, 0);
    }
}

// Lane idx[k] of v in lane k, bit for bit, for all 256 index vectors.
TEST_P(VectorLayer, PermuteLanes) {
    const level_probes& p = probes_of(GetParam());
    std::vector<uint32_t> v, idx;
    const size_t n = std::size(float_edges);
    for (size_t start = 0; start < n; start += 4)
        for (int pattern = 0; pattern < 256; ++pattern)
            for (int lane = 0; lane < 4; ++lane) {
                v.push_back(float_edges[(start + lane) % n]);
                idx.push_back(static_cast<uint32_t>((pattern >> (2 * lane)) & 3));
            }
    const std::vector<uint32_t> got = run_op(p, probe_permute_lanes, v, {}, idx);
    int failures = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        const uint32_t want = v[k / 4 * 4 + idx[k]];
        if (got[k] != want && ++failures <= 5)
            ADD_FAILURE() << tavn_host::level_name(p.l) << " lane " << k % 4 << " index " << idx[k] << " gave "
                          << hex(got[k]) << ", want " << hex(want);
    }
    EXPECT_EQ(failures, 0);
}

// Each lane read out on its own, bit for bit.
TEST_P(VectorLayer, LaneReadsItsOwnBits) {
    const level_probes& p = probes_of(GetParam());
    std::vector<uint32_t> fv(std::begin(float_edges), std::end(float_edges)),
        iv(std::begin(int_edges), std::end(int_edges));
    for (const auto& [op, in] : {std::pair{probe_lane_f, fv}, std::pair{probe_lane_i, iv}}) {
        const std::vector<uint32_t> got = run_op(p, op, in);
        for (size_t k = 0; k < in.size(); ++k)
            EXPECT_EQ(got[k], in[k]) << tavn_host::level_name(p.l) << (op == probe_lane_f ? " float" : " int")
                                     << " lane " << k % 4;
    }
}

// int32 of rint for lanes from +0.0 on: ties to even, the same in every
// rounding mode, INT32_MIN from 2^31 on (+inf included).
int32_t ref_rint_nonneg(float v) {
    if (v >= 2147483648.0f) return INT32_MIN;
    const double d = v, t = static_cast<double>(static_cast<int64_t>(d)), rem = d - t;
    const int64_t r = static_cast<int64_t>(t) + ((rem > 0.5 || (rem == 0.5 && static_cast<int64_t>(t) % 2)) ? 1 : 0);
    return static_cast<int32_t>(r);
}

TEST_P(VectorLayer, RintOfNonNegativeLanesToInt32) {
    const level_probes& p = probes_of(GetParam());
    std::vector<uint32_t> in;
    for (uint32_t b : float_edges)
        if (!(b >> 31) && !is_nan_bits(b)) in.push_back(b);
    // whole and half values and their neighbours around 1, 2^22, 2^23, 2^24 and 2^31
    for (float base : {0.0f, 1.0f, 2.0f, 4194304.0f, 8388608.0f, 16777216.0f, 2147483648.0f})
        for (float h : {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) {
            const float v = base + h;
            for (float x : {std::nextafter(v, -inf), v, std::nextafter(v, inf)})
                if (x >= 0.0f) in.push_back(bits_of(x));
        }
    std::mt19937 rng(0x72696e74u);
    for (int n = 0; n < 4096; ++n) in.push_back(rng() % 0x4F800000u);  // +0.0 up to 2^32
    for (int m : modes) {
        mode_scope scope(m);
        const std::vector<uint32_t> got = run_op(p, probe_rint_nonneg_to_i4, in);
        int failures = 0;
        for (size_t k = 0; k < in.size(); ++k) {
            const int32_t want = ref_rint_nonneg(from_bits(in[k]));
            if (static_cast<int32_t>(got[k]) != want && ++failures <= 5)
                ADD_FAILURE() << tavn_host::level_name(p.l) << " rint_nonneg_to_i4(" << from_bits(in[k]) << " ["
                              << hex(in[k]) << "]) = " << static_cast<int32_t>(got[k]) << ", want " << want
                              << " in mode " << m;
        }
        EXPECT_EQ(failures, 0);
    }
}

// floor and rint on the edge values, in every rounding mode: a quiet NaN
// keeps its payload and sign, a signalling one stays a NaN, every other
// value gives exactly its scalar result.
TEST_P(VectorLayer, FloorAndRintOnTheEdgeValues) {
    const level_probes& p = probes_of(GetParam());
    const std::vector<uint32_t> in(std::begin(float_edges), std::end(float_edges));
    for (int m : modes) {
        mode_scope scope(m);
        for (tavn_probe_op op : {probe_vfloor, probe_vrint}) {
            const std::vector<uint32_t> got = run_op(p, op, in);
            for (size_t k = 0; k < in.size(); ++k) {
                const float x = from_bits(in[k]);
                const std::string what = std::string(tavn_host::level_name(p.l)) +
                                         (op == probe_vfloor ? " floor(" : " rint(") + hex(in[k]) + ") in mode " +
                                         std::to_string(m);
                if (is_nan_bits(in[k])) {
                    EXPECT_TRUE(is_nan_bits(got[k])) << what << " = " << hex(got[k]);
                    if (is_quiet_nan_bits(in[k])) EXPECT_EQ(got[k], in[k]) << what;
                } else {
                    EXPECT_EQ(got[k], bits_of(op == probe_vfloor ? ref_floor(x) : ref::rint_(x))) << what;
                }
            }
        }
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
