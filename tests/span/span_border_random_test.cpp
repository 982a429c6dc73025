// Seeded random spans of the linear clamp-to-border span read over every
// route, image shape and guard side: every level and both layouts against
// the scalar reference, the same bits on every level, and a digest of the
// outputs that both architectures must reproduce.
#include <cfenv>
#include <cmath>
#include <map>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using ref::span_route;
using span_border::span;
using span_border::test_image;
using tavn_host::guard;

struct generator {
    explicit generator(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    uint32_t below(uint32_t n) { return rng() % n; }
    float pick(std::initializer_list<float> v) { return *(v.begin() + below(static_cast<uint32_t>(v.size()))); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    float step() {
        switch (below(10)) {
            case 0:
                return 0.0f;
            case 1:
            case 2:
                return pick({1.0f, -1.0f});
            case 3:
                return pick({2.0f, -2.0f});
            case 4:
                return pick({3.0f, -3.0f, 4.0f, -5.0f, 7.0f, -9.0f});
            case 5:
                return pick({0.5f, -0.5f, 0.25f, -0.75f, 1.5f, -2.5f});
            case 6:
                return uniform(-3.0f, 3.0f);
            case 7:
                return pick({-0.0f, 0.0f, 1.0f});
            case 8:
                return pick({1048576.0f, -268435456.0f, 1431655680.0f, -2147483648.0f, 2147483648.0f});
            default:
                return pick({check::nan_, check::inf, -check::inf, 1e-7f, -1e-30f});
        }
    }
    float origin(float W) {
        switch (below(8)) {
            case 0:
            case 1:
                return static_cast<float>(static_cast<int>(below(static_cast<uint32_t>(4 * W + 40))) - 20) / 4.0f;
            case 2:
                return static_cast<float>(static_cast<int>(below(static_cast<uint32_t>(W + 20))) - 10) + 0.5f;
            case 3:
                return uniform(-W - 10.0f, 2.0f * W + 10.0f);
            case 4:
                return pick({-0.5f, 0.5f, W - 0.5f, W + 0.5f, 0.5f - 0x1p-25f, -0.4999f, W + 0.4999f});
            case 5:
                return uniform(-1.0f, W + 1.0f);
            case 6:
                return pick({-1e6f, 3e9f, -3e9f, 16777216.5f});
            default:
                return pick({check::nan_, -check::inf, 0.25f, W - 0.25f});
        }
    }
    int32_t start() {
        switch (below(6)) {
            case 0:
                return 0;
            case 1:
            case 2:
                return static_cast<int32_t>(below(100)) - 50;
            case 3:
                return static_cast<int32_t>(below(2000)) - 1000;
            case 4:
                return static_cast<int32_t>(pick({8388600.0f, -8388610.0f, 16777216.0f, -100.0f}));
            default:
                return static_cast<int32_t>(pick({2147483647.0f, -2147483648.0f, 1073741824.0f}) / 2);
        }
    }
    uint64_t count() { return below(4) ? below(90) : below(5); }
};

uint64_t mix(uint64_t h, uint32_t v) { return (h ^ v) * 0x100000001B3ull; }

uint64_t digest(uint64_t h, const std::vector<ref::color>& c) {
    for (const ref::color& s : c)
        for (float v : s.v) h = mix(h, std::isnan(v) ? 0x7FC00000u : check::bits_of(v));
    return h;
}

// The suite's digest on x86-64 and i386 alike.
constexpr uint64_t suite_digest = 0xb29a1e931a520c78ull;

class SpanBorderRandom : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderRandom);

TEST_P(SpanBorderRandom, AgainstReferenceOnEveryLevel) {
    const check::level l = GetParam();
    struct shape {
        int w, h, pad;
        guard side;
    } shapes[] = {{1, 1, 0, guard::after},   {1, 6, 1, guard::before}, {2, 3, 0, guard::after},
                  {5, 2, 2, guard::before},  {8, 8, 0, guard::after},  {17, 9, 3, guard::before},
                  {33, 12, 1, guard::after}, {64, 3, 0, guard::before}};
    generator gen(20261227);
    uint64_t h = 0xCBF29CE484222325ull;
    std::map<span_route, int> routes;
    for (const shape& s : shapes) {
        test_image im(s.w, s.h, s.side, s.pad, 100 + s.w);
        for (int it = 0; it < 300; ++it) {
            // one draw after the other, in the same order under every compiler
            const int32_t start = gen.start();
            const uint64_t count = gen.count();
            const float ox = gen.origin(static_cast<float>(s.w));
            const float oy = gen.origin(static_cast<float>(s.h));
            const float sx = gen.step();
            const float sy = gen.step();
            ref::span_args a = span(start, count, ox, oy, sx, sy);
            if (gen.below(3) == 0) a.step[1] = gen.pick({0.0f, -0.0f});
            const ref::span_result want = ref::read_span_border(im.d, a);
            ++routes[want.route];
            std::vector<ref::color> first;
            for (bool t : {false, true}) {
                const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
                ASSERT_TRUE(span_border::agree(got, want, l, t, a)) << s.w << " x " << s.h;
                if (first.empty()) {
                    first = got;
                    h = digest(h, got);
                } else {
                    for (size_t e = 0; e < got.size(); ++e)
                        ASSERT_TRUE(check::same_bits_nan_any(got[e], first[e]))
                            << tavn_host::level_name(l) << (t ? " transposed " : " ") << span_border::show(a)
                            << " sample " << e << " differs between levels or layouts";
                }
            }
        }
    }
    for (const auto& [r, n] : routes) EXPECT_GT(n, 10) << ref::route_name(r);
    EXPECT_EQ(h, suite_digest) << "digest " << std::hex << h;
}

// In every rounding mode each group equals the library's four-wide read at
// its positions (exact coordinates), up to the sign of a zero in a border
// group, which stores +0.0 where the four-wide read's blends of zeros
// round to -0.0 downward.
TEST_P(SpanBorderRandom, RoundingModes) {
    const check::level l = GetParam();
    test_image im(19, 11, guard::after, 2, 7);
    generator gen(77);
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        for (int it = 0; it < 150; ++it) {
            const float sx = gen.pick({0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, 0.5f, -0.25f, 1.5f});
            const float sy = gen.pick({0.0f, 0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -0.75f});
            const float ox = static_cast<float>(static_cast<int>(gen.below(260)) - 80) / 8.0f;
            const float oy = static_cast<float>(static_cast<int>(gen.below(180)) - 50) / 8.0f;
            const int32_t start = static_cast<int32_t>(gen.below(40)) - 20;
            const uint64_t count = gen.below(60);
            const ref::span_args a = span(start, count, ox, oy, sx, sy);
            if (ref::span_entry_of(im.d, a).route == span_route::outside) continue;
            std::fesetround(mode);
            const std::vector<ref::color> got = span_border::run(l, false, im.d, a);
            const std::vector<ref::color> got_t = span_border::run(l, true, im.d, a);
            std::vector<ref::color> want(got.size());
            for (size_t g = 0; g < got.size() / 4; ++g) {
                const std::vector<ref::color> c = span_border::four_wide_at(l, false, im.d, a, g);
                for (int k = 0; k < 4; ++k) want[4 * g + k] = c[k];
            }
            std::fesetround(FE_TONEAREST);
            for (size_t e = 0; e < got.size(); ++e)
                for (const auto* v : {&got, &got_t})
                    for (int ch = 0; ch < 4; ++ch) {
                        const float g = (*v)[e].v[ch], w = want[e].v[ch];
                        const bool ok = check::bits_of(g) == check::bits_of(w) || (g == 0.0f && w == 0.0f);
                        ASSERT_TRUE(ok) << "mode " << mode << " " << tavn_host::level_name(l) << " "
                                        << span_border::show(a) << " sample " << e << " channel " << ch << ": " << g
                                        << " vs " << w;
                    }
        }
    }
}

}  // namespace
