// Seeded random spans of the linear clamp-to-border span read over every
// route, image shape and guard side: every level and both layouts against
// the scalar reference, the same bits on every level, and a digest of the
// outputs that both architectures must reproduce. Then a model of the
// paths, step by step, against random spans and zero signs in every
// rounding mode.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <map>
#include <random>

#include "levels.h"
#include "ref_span_border_check.h"

namespace {

using ref::span_route;
using span_border::span;
using span_border::test_image;
using tavn_host::guard;

// Draws span parameters weighted towards edge cases. Every draw advances the one rng, so adding,
// removing or reordering a draw changes each span that follows, and with them the digest of the
// suite.
struct generator {
    explicit generator(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    // Takes the remainder of a raw draw, so n must not be zero.
    uint32_t below(uint32_t n) { return rng() % n; }
    float pick(std::initializer_list<float> v) { return *(v.begin() + below(static_cast<uint32_t>(v.size()))); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    // Half of the cases give only whole steps of small size or zero, which the integer routes
    // need. The others mix in fractions, signed zeros, huge whole numbers and non-finite values.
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
                // All of these are whole numbers, but only the last is outside the int32 range:
                // -2^31 still counts as an integral step, 2^31 does not.
                return pick({1048576.0f, -268435456.0f, 1431655680.0f, -2147483648.0f, 2147483648.0f});
            default:
                return pick({check::nan_, check::inf, -check::inf, 1e-7f, -1e-30f});
        }
    }
    // Places the origin around an axis of W pixels. In the first two cases it moves in quarters:
    // for W = 8 the draw is 0 to 71, which gives -5 to 12.75, so spans start on both sides of the
    // image and inside it.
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
                // The positions where a tap enters or leaves the image. 0.5f - 0x1p-25f is the
                // largest float below 0.5: less 0.5 it is -2^-25, whose floor is -1, and its
                // fraction 1 - 2^-25 rounds to 1.0 in round-to-nearest.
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
                // Indices near 2^23 and 2^24, where converting an index to float begins to lose
                // its low bits.
                return static_cast<int32_t>(pick({8388600.0f, -8388610.0f, 16777216.0f, -100.0f}));
            default:
                // The halving keeps the conversion in range: 2147483647.0f is stored as 2^31,
                // which does not fit an int32, while its half 2^30 does.
                return static_cast<int32_t>(pick({2147483647.0f, -2147483648.0f, 1073741824.0f}) / 2);
        }
    }
    // Three draws in four give 0 to 89 samples, the fourth 0 to 4, so that empty spans and spans
    // of a single group come up often.
    uint64_t count() { return below(4) ? below(90) : below(5); }
};

// The xor comes before the multiply, so the result depends on the order of the values as well as
// on the values.
uint64_t mix(uint64_t h, uint32_t v) { return (h ^ v) * 0x100000001B3ull; }

// Every NaN counts as the same bit pattern, because sign and payload of a NaN may differ between
// architectures. The sign of a zero does count.
uint64_t digest(uint64_t h, const std::vector<ref::color>& c) {
    for (const ref::color& s : c)
        for (float v : s.v) h = mix(h, std::isnan(v) ? 0x7FC00000u : check::bits_of(v));
    return h;
}

// The suite's digest on x86-64 and i386 alike.
constexpr uint64_t suite_digest = 0xb29a1e931a520c78ull;

// Each level starts again from the same seed and must reach the same constant, which is how the
// levels are held equal to each other without being run side by side.
class SpanBorderRandom : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderRandom);

// Each span is read in both layouts. Both must agree with the scalar reference, and the second
// must also repeat the bits of the first, with any NaN equal to any other.
TEST_P(SpanBorderRandom, AgainstReferenceOnEveryLevel) {
    const check::level l = GetParam();
    // Widths of 1 and 2 are narrower than a group of four samples, so that a group with unit steps
    // can cover the whole row and both borders.
    struct shape {
        int w, h, pad;
        guard side;
    } shapes[] = {{1, 1, 0, guard::after},   {1, 6, 1, guard::before}, {2, 3, 0, guard::after},
                  {5, 2, 2, guard::before},  {8, 8, 0, guard::after},  {17, 9, 3, guard::before},
                  {33, 12, 1, guard::after}, {64, 3, 0, guard::before}};
    // One generator serves all shapes, so the spans of a shape depend on every shape before it. A
    // new entry in the table changes the digest.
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
            // A third of the spans get a y step of zero of either sign, to feed the routes that
            // stay on one row. The deciding draw is spent each time, the second one only when it
            // is needed.
            if (gen.below(3) == 0) a.step[1] = gen.pick({0.0f, -0.0f});
            const ref::span_result want = ref::read_span_border(im.d, a);
            ++routes[want.route];
            std::vector<ref::color> first;
            for (bool t : {false, true}) {
                const std::vector<ref::color> got = span_border::run(l, t, im.d, a);
                ASSERT_TRUE(span_border::agree(got, want, l, t, a)) << s.w << " x " << s.h;
                // Only the first layout goes into the digest, as the second is compared with it
                // below. If a span gives no samples, first stays empty and the second layout lands
                // here too, which adds nothing to h.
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
    // The tally runs over all 2400 spans, and a route that came up must have done so more than 10
    // times to count as exercised.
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
            // Origins are multiples of 1/8 and steps multiples of 1/4, with indices well below
            // 100, so every position is exact in float and the same in all four modes. Only the
            // blends can round differently.
            const float ox = static_cast<float>(static_cast<int>(gen.below(260)) - 80) / 8.0f;
            const float oy = static_cast<float>(static_cast<int>(gen.below(180)) - 50) / 8.0f;
            const int32_t start = static_cast<int32_t>(gen.below(40)) - 20;
            const uint64_t count = gen.below(60);
            const ref::span_args a = span(start, count, ox, oy, sx, sy);
            // The route is found while the mode is still round-to-nearest. All draws for this span
            // have been made by now, so skipping it does not shift the spans that follow.
            if (ref::span_entry_of(im.d, a).route == span_route::outside) continue;
            // The mode covers only the calls into the library. It must be reset before the
            // assertions, since a failing ASSERT returns from the test and would leave the mode
            // set for the tests after it.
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
                        // Zeros of opposite sign compare equal and pass. Everything else has to
                        // match in its bits, NaN included.
                        const bool ok = check::bits_of(g) == check::bits_of(w) || (g == 0.0f && w == 0.0f);
                        ASSERT_TRUE(ok) << "mode " << mode << " " << tavn_host::level_name(l) << " "
                                        << span_border::show(a) << " sample " << e << " channel " << ch << ": " << g
                                        << " vs " << w;
                    }
        }
    }
}

class SpanBorderModel : public check::by_level {};
TAVN_LEVEL_SUITE(SpanBorderModel);

// ---- seeded random spans against a model of the paths, step by step, in
// every rounding mode ----
//
// The model follows the entry's tests and each path's group ranges and run
// arithmetic as written; the groups that a path hands on take the four-wide
// read of the level at their positions, the one colour the one-pixel read.

struct model {
    // The descriptor and the arguments are held by reference, so both must outlive the model.
    const image_desc& d;
    check::level l;
    const ref::span_args& a;
    // Rounded up to whole groups: a count of 5 gives 2 groups and 8 samples, a count of 0 gives
    // none.
    uint64_t groups;
    // Starts as +0.0 in every channel. The paths rely on this: a group they skip as lying outside
    // is simply never written.
    std::vector<ref::color> c;
    float z;  // 0.0 read at run time, so that 0 - 0 rounds in the thread's mode

    model(const image_desc& d_, check::level l_, const ref::span_args& a_)
        : d(d_), l(l_), a(a_), groups((a_.count + 3) / 4), c(4 * groups, ref::color{{0, 0, 0, 0}}) {
        // The volatile load keeps the compiler from folding arithmetic on z ahead of time, when
        // the rounding mode of the thread is not known.
        static volatile float zero = 0.0f;
        z = zero;
    }

    int W() const { return d.max_index[0] + 1; }
    int H() const { return d.max_index[1] + 1; }
    // The row pitch is in bytes and a pixel is one 4-byte float. Nothing is checked here, so
    // callers must know that the position is inside the image.
    float pixel(int64_t i, int64_t j) const {
        return *reinterpret_cast<const float*>(static_cast<const char*>(d.data) +
                                               j * static_cast<int64_t>(d.row_pitch) + 4 * i);
    }
    bool in(int64_t i, int64_t j) const { return i >= 0 && i <= d.max_index[0] && j >= 0 && j <= d.max_index[1]; }
    // Reduces modulo 2^32, as int32 lanes do: 2147483648 becomes -2147483648.
    static int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

    // Uses the library's own read in the current rounding mode. For these groups the model
    // therefore tests which groups are chosen and at which positions, not the blend itself.
    void read4_at(uint64_t g, const float x[4], const float y[4]) {
        const colors4 r =
            tavn_host::call_read4(l, check::interleaved(l)[TAVN_I_READ4_2D_FF + 17], &d,
                                  tavn_float4{x[0], x[1], x[2], x[3]}, tavn_float4{y[0], y[1], y[2], y[3]});
        for (int k = 0; k < 4; ++k) c[4 * g + k] = check::to_color(r.color[k]);
    }
    // the four-wide read at the positions of the int32 sample indices
    void edge(uint64_t g) {
        float x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            // The index wraps in int32 before it becomes a float, and it is converted afresh for
            // each group. The general and fixed-row paths instead keep adding 4.0f to a float.
            const float t = static_cast<float>(wrap(int64_t{a.start} + 4 * static_cast<int64_t>(g) + k));
            x[k] = a.origin[0] + a.step[0] * t;
            y[k] = a.origin[1] + a.step[1] * t;
        }
        read4_at(g, x, y);
    }

    // The first tap, the distance to the second one (0 or 1) and the weight of the second.
    struct axis {
        int64_t i0;
        int n;
        float f;
    };
    // For s = 2.75, u is 2.25, which gives taps 2 and 3 with weight 0.25. For s = 2.5, u is
    // exactly 2, so both taps are pixel 2 and the weight is 0.
    static axis taps(float s) {
        const float u = s + -0.5f, fl = std::floor(u);
        // A NaN or infinity cannot be converted to an integer, so it becomes INT32_MIN, which lies
        // outside every image, also with 1 added.
        return {std::isfinite(fl) ? static_cast<int64_t>(fl) : INT32_MIN, fl != u ? 1 : 0, u - fl};
    }

    // Walks the groups through phases: 3 before the image, 4 entering, 5 wholly inside, 6 leaving,
    // 7 beyond it. The phase never goes back, so after 7 no later group is written, and one group
    // may pass through several phases at once.
    void general() {
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(wrap(int64_t{a.start} + k));
        int phase = 3;
        for (uint64_t g = 0; g < groups; ++g) {
            bool border = true, out = false;
            axis ax[4], ay[4];
            for (int k = 0; k < 4; ++k) {
                ax[k] = taps(a.origin[0] + a.step[0] * t[k]);
                ay[k] = taps(a.origin[1] + a.step[1] * t[k]);
                const auto xo = [&](int64_t i) { return i < 0 || i > d.max_index[0]; };
                const auto yo = [&](int64_t j) { return j < 0 || j > d.max_index[1]; };
                const bool x0 = xo(ax[k].i0), x1 = xo(ax[k].i0 + ax[k].n);
                const bool y0 = yo(ay[k].i0), y1 = yo(ay[k].i0 + ay[k].n);
                // Both columns or both rows outside means that all taps of the lane are outside.
                // The group is border only if this holds for each of its lanes, while a single
                // outside row or column is enough to set out.
                border = border && ((x0 && x1) || (y0 && y1));
                out = out || x0 || x1 || y0 || y1;
            }
            if (phase == 3 && !border) phase = 4;
            if (phase == 4 && !out) phase = 5;
            if (phase == 5 && out) phase = 6;
            if (phase == 6 && border) phase = 7;
            if (phase != 3 && phase != 7)
                for (int k = 0; k < 4; ++k) {
                    // A tap inside is opaque with its pixel in the first channel, one outside is
                    // all zeros. The zeros come from z, so that blending them yields -0.0 in the
                    // downward mode.
                    const auto tap = [&](int64_t i, int64_t j) {
                        return in(i, j) ? ref::color{{pixel(i, j), z, z, 1}} : ref::color{{z, z, z, z}};
                    };
                    const int64_t i0 = ax[k].i0, i1 = i0 + ax[k].n, j0 = ay[k].i0, j1 = j0 + ay[k].n;
                    const ref::color t0 = blend(tap(i0, j0), tap(i1, j0), ax[k].f);
                    const ref::color t1 = blend(tap(i0, j1), tap(i1, j1), ax[k].f);
                    c[4 * g + k] = blend(t0, t1, ay[k].f);
                }
            // Added in float on purpose, since large indices then stick: at 134217728 floats are
            // 16 apart, and adding 4 in round-to-nearest changes nothing.
            for (float& v : t) v = v + 4.0f;
        }
    }
    static ref::color blend(const ref::color& p, const ref::color& q, float w) {
        ref::color r;
        // The order of operations decides the rounding and the sign of a zero. Even with w = 0 the
        // sum is carried out, so skipping a blend is not the same as blending with weight 0.
        for (int ch = 0; ch < 4; ++ch) r.v[ch] = p.v[ch] + w * (q.v[ch] - p.v[ch]);
        return r;
    }

    // Handles a y that stays constant with both of its rows inside the image, which compute()
    // checks first. Only the columns need tests, and the inner groups can read pixels directly.
    void fixed_row(const axis& ty) {
        const float h = 0.5f, Wf = d.size[0], M = static_cast<float>(d.max_index[0]);
        const bool decreasing = !(a.step[0] >= 0.0f);
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = static_cast<float>(wrap(int64_t{a.start} + k));
        int stage = 3;
        for (uint64_t g = 0; g < groups; ++g) {
            float x[4], y[4];
            // Lane counts. left and right count lanes wholly outside on that side, edge_lanes
            // those with a tap outside on either side. With 8 columns M is 7: x = 7.5 stays
            // inside, x = 7.75 needs column 8 and counts as edge. ahead looks only at the side the
            // span moves towards.
            int left = 0, right = 0, edge_lanes = 0, ahead = 0;
            for (int k = 0; k < 4; ++k) {
                x[k] = a.origin[0] + a.step[0] * t[k];
                y[k] = a.origin[1];
                left += x[k] <= -h;
                right += Wf <= x[k] - h;
                edge_lanes += x[k] < h || M < x[k] - h;
                ahead += decreasing ? x[k] < h : M < x[k] - h;
            }
            // The stages match the phases of general(). If no group ever has all lanes inside, as
            // on a narrow image, the stage stays at 4 and every remaining group takes the
            // four-wide read.
            if (stage == 3 && (decreasing ? right : left) != 4) stage = 4;
            if (stage == 4 && edge_lanes == 0)
                stage = 5;
            else if (stage == 5 && ahead)
                stage = 6;
            if (stage == 6 && left + right == 4) stage = 7;
            if (stage == 4 || stage == 6) read4_at(g, x, y);
            if (stage == 5)
                for (int k = 0; k < 4; ++k) {
                    const axis tx = taps(x[k]);
                    const auto row = [&](int64_t j) {
                        const float L = pixel(tx.i0, j), R = pixel(tx.i0 + tx.n, j);
                        return L + tx.f * (R - L);
                    };
                    float v = row(ty.i0);
                    // With y on a pixel centre the second row is not blended at all, whereas the
                    // horizontal blend runs even when both taps are the same pixel.
                    if (ty.n) {
                        const float b = row(ty.i0 + 1);
                        v = v + ty.f * (b - v);
                    }
                    // Literal zeros here and not z: these two channels are +0.0 in every rounding
                    // mode.
                    c[4 * g + k] = ref::color{{v, 0, 0, 1}};
                }
            for (float& v : t) v = v + 4.0f;
        }
    }

    // pass 1 and pass 2 of a run group whose lane k has its left tap at
    // column col[k] and first row row[k]
    void run_group(uint64_t g, const int64_t col[4], const int64_t row[4], const axis& tx, const axis& ty) {
        for (int k = 0; k < 4; ++k) {
            // The second column is read only when it has weight, so a lane exactly on the last
            // column does not read past it.
            const auto value = [&](int64_t j) {
                const float L = pixel(col[k], j);
                return tx.n ? L + tx.f * (pixel(col[k] + 1, j) - L) : L;
            };
            // The column is inside but the row need not be. For y = 0.25 the rows are -1 and 0
            // with weight 0.75, so the upper colour is the zeros and the lower one the pixel of
            // row 0.
            const bool top_in = in(col[k], row[k]);
            ref::color s = top_in ? ref::color{{value(row[k]), z, z, 1}} : ref::color{{z, z, z, z}};
            if (ty.n) {
                const int64_t j = row[k] + 1;
                const ref::color q = in(col[k], j) ? ref::color{{value(j), z, z, 1}} : ref::color{{z, z, z, z}};
                s = blend(s, q, ty.f);
            }
            c[4 * g + k] = s;
        }
    }

    // Whole x steps with a y step of zero. Columns are kept in int64 and do not wrap, and tx.f and
    // ty.f hold for the whole span because a whole step leaves the fraction unchanged.
    void row_path(const axis& tx, const axis& ty) {
        const int64_t dx = static_cast<int64_t>(a.step[0]), w = W();
        const int ex = tx.n;
        uint64_t g = 0;
        // Column of the first tap of lane 0 in group n. lo and hi are the smallest and largest
        // columns the group touches, which swap ends when dx is negative.
        const auto base = [&](uint64_t n) { return dx * (int64_t{a.start} + 4 * static_cast<int64_t>(n)) + tx.i0; };
        const auto lo = [&](uint64_t n) { return dx > 0 ? base(n) : base(n) + 3 * dx; };
        const auto hi = [&](uint64_t n) { return dx > 0 ? base(n) + 3 * dx + ex : base(n) + ex; };
        const auto run = [&](uint64_t n) {
            int64_t col[4], row[4];
            for (int k = 0; k < 4; ++k) {
                col[k] = base(n) + k * dx;
                row[k] = ty.i0;
            }
            run_group(n, col, row, tx, ty);
        };
        if (dx > 0) {
            for (; g < groups && hi(g) < 0; ++g) {
            }
            // One edge group is enough: if hi(g) >= 0, the next base is at least dx - ex, which is
            // not negative. The same sum holds at the right border. The test of w keeps an image
            // without columns from being read.
            if (w > 0 && g < groups && base(g) < 0) edge(g++);
            for (; g < groups && hi(g) < w; ++g) run(g);
            if (w > 0 && g < groups && base(g) < w) edge(g++);
        } else {
            // With 8 columns, dx = -1 and a first tap at 9, group 0 covers 9 to 6 and is an edge,
            // group 1 covers 5 to 2 and is a run, and group 2 covers 1 to -2 and is an edge again.
            for (; g < groups && lo(g) >= w; ++g) {
            }
            if (w > 0 && g < groups && hi(g) >= w) edge(g++);
            for (; g < groups && lo(g) >= 0; ++g) run(g);
            if (w > 0 && g < groups && hi(g) >= 0) edge(g++);
        }
    }

    void diagonal(const axis& tx, const axis& ty) {
        const int64_t dx = static_cast<int64_t>(a.step[0]), dy = static_cast<int64_t>(a.step[1]);
        const int64_t X0 = tx.i0 + dx * a.start, Y0 = ty.i0 + dy * a.start;
        // Hides the direction of travel. front is the tap farthest ahead, back the one farthest
        // behind. For d = -1, n = 1 and c0 = 9 the front is 6 and the back 10, so with s = 8 the
        // group straddles the border.
        struct ax {
            int64_t d, n, s;
            int64_t front(int64_t c0) const { return d >= 0 ? c0 + 3 * d + n : c0 + 3 * d; }
            int64_t back(int64_t c0) const { return d >= 0 ? c0 : c0 + n; }
            bool before(int64_t i) const { return d >= 0 ? i < 0 : i >= s; }
            bool past(int64_t i) const { return d >= 0 ? i >= s : i < 0; }
        } x{dx, tx.n, W()}, y{dy, ty.n, H()};
        const auto X = [&](uint64_t g) { return X0 + 4 * dx * static_cast<int64_t>(g); };
        const auto Y = [&](uint64_t g) { return Y0 + 4 * dy * static_cast<int64_t>(g); };
        uint64_t g = 0;
        // Skips groups that have not reached the image in y, then those that have not reached it
        // in x. They keep their +0.0.
        for (; g < groups && y.before(y.front(Y(g))); ++g) {
        }
        for (; g < groups && x.before(x.front(X(g))); ++g) {
        }
        if (W() > 0) {
            // cases 1 and 3 test once
            for (bool first = true;
                 g < groups && (dx >= 0 || first) && (x.before(x.back(X(g))) || y.before(y.back(Y(g)))); first = false)
                edge(g++);
        }
        // Runs until the front leaves on either axis. Rows are still checked lane by lane in
        // run_group().
        for (; g < groups && !x.past(x.front(X(g))) && !y.past(y.front(Y(g))); ++g) {
            int64_t col[4], row[4];
            for (int k = 0; k < 4; ++k) {
                col[k] = X(g) + k * dx;
                row[k] = Y(g) + k * dy;
            }
            run_group(g, col, row, tx, ty);
        }
        if (W() > 0) {
            // For dx >= 0 the edge reads go on until the group is past on both axes, not just one.
            // For a negative dx at most one group is read.
            for (bool first = true; g < groups && (dx >= 0 || first) && !(x.past(x.back(X(g))) && y.past(y.back(Y(g))));
                 first = false)
                edge(g++);
        }
    }

    // Chooses the path in a fixed order: span wholly outside, then y step, then x step. A return
    // without a path leaves every sample at +0.0.
    void compute() {
        // The last index wraps like the lanes do. A count of 0 gives start - 1, which is harmless
        // as there are no groups to fill.
        const int32_t last = wrap(int64_t{a.start} + static_cast<uint32_t>(a.count) - 1);
        const float fs = static_cast<float>(a.start), fl = static_cast<float>(last);
        // All four coordinates are tested, not just x and y, so an origin outside in either of the
        // others also leaves the span at zero.
        for (int k = 0; k < 4; ++k) {
            const float p0 = a.origin[k] + a.step[k] * fs, p1 = a.origin[k] + a.step[k] * fl;
            const bool nan = std::isnan(p0) || std::isnan(p1);
            // With a NaN at either end both bounds become p1. If p1 is the NaN, the comparisons
            // below are false and the span is not rejected. If only p0 is, p1 decides alone.
            const float mx = nan ? p1 : std::max(p0, p1), mn = nan ? p1 : std::min(p0, p1);
            if (mx <= -0.5f || d.size[k] <= mn - 0.5f) return;
        }
        // The allowed fraction shrinks as the last index grows: 1 for index 0, 0.5 for 2^22, and 0
        // or less from 2^23 on, where no origin passes and the integer paths are closed.
        const float bound = 1.0f - std::fabs(fl * 0x1p-23f);
        bool pass[2];
        for (int k = 0; k < 2; ++k) {
            const float s = a.step[k], v = a.origin[k] - 0.5f;
            const bool integral = std::isfinite(s) && s >= -2147483648.0f && s < 2147483648.0f && std::floor(s) == s;
            pass[k] = integral && v - std::floor(v) < bound;
        }
        const axis tx = taps(a.origin[0]), ty = taps(a.origin[1]);
        if (!pass[1]) return general();
        if (!pass[0]) {
            // A constant row that touches the outside of the image goes to general(), as
            // fixed_row() reads its rows unchecked.
            if (a.step[1] == 0.0f && ty.i0 >= 0 && ty.i0 + ty.n <= d.max_index[1]) return fixed_row(ty);
            return general();
        }
        if (a.step[1] != 0.0f) return diagonal(tx, ty);
        if (a.step[0] != 0.0f) return row_path(tx, ty);
        // Neither step moves, so one read at the origin fills all samples. A step of -0.0 ends up
        // here as well, since it compares equal to 0.
        const tavn_float4 q = tavn_host::as<tavn_read_ff_fn>(check::transposed(l)[TAVN_T_READ_2D_FF + 17])(
            &d, tavn_float4{a.origin[0], a.origin[1], a.origin[2], a.origin[3]});
        for (auto& v : c) v = check::to_color(q);
    }
};

// Both layouts against the model in each rounding mode, bit for bit.
::testing::AssertionResult model_holds_in_every_mode(check::level l, const image_desc& d, const ref::span_args& a) {
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        // The model must be built and run under the same mode as the library, since its own blends
        // round and its borrowed reads do too.
        model m(d, l, a);
        m.compute();
        const std::vector<ref::color> got[2] = {span_border::run(l, false, d, a), span_border::run(l, true, d, a)};
        // Reset before comparing, so that the early return on a mismatch cannot leave the mode
        // changed.
        std::fesetround(FE_TONEAREST);
        for (bool t : {false, true})
            for (size_t e = 0; e < m.c.size(); ++e)
                if (!check::same_bits(got[t][e], m.c[e]))
                    return ::testing::AssertionFailure()
                           << "mode " << mode << " " << tavn_host::level_name(l)
                           << (t ? " transposed " : " interleaved ") << span_border::show(a) << ": sample " << e
                           << " got " << check::show(got[t][e]) << " want " << check::show(m.c[e]);
    }
    return ::testing::AssertionSuccess();
}

TEST_P(SpanBorderModel, RandomSpansAgainstAModelOfThePaths) {
    const check::level l = GetParam();
    std::mt19937 rng(20261227);
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // Draws index these tables by their exact lengths, 15 and 13, so a new entry needs the
    // matching number below. 6 of the 13 y steps are zero, which keeps the row paths busy.
    const float sxs[] = {0, -0.0f, 1, -1, 2, -2, 3, -3, 5, -4, 0.5f, -0.75f, 0.25f, 1.5f, 0.3f};
    const float sys[] = {0, 0, 0, 0, 0, -0.0f, 1, -1, 2, -2, 0.5f, -0.25f, 3};
    for (int it = 0; it < 1500; ++it) {
        const int w = 1 + below(13), h = 1 + below(7);
        tavn_host::image img(w, h, 1, it % 2 ? guard::after : guard::before, static_cast<size_t>(w + 2) * 4);
        // Two padding floats follow each row but the last, filled with NaN so that a tap past the
        // end of a row shows in the result. Of every six images four have no zero pixel, one has
        // small multiples of 0.5 and one is all zeros.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w + (j + 1 < h ? 2 : 0); ++i)
                img.at(0, j)[i] = i >= w   ? check::nan_
                                  : it % 3 ? static_cast<float>(below(1601) - 800) / 8.0f + 0.0625f
                                  : it % 6 ? static_cast<float>(below(9) - 4) * 0.5f  // zeros and cancellations
                                           : 0.0f;
        const image_desc d = img.desc_2d();
        // For width w this runs from -6 to w + 5.875 in eighths, so spans begin outside on both
        // sides as well as inside.
        const float ox = static_cast<float>(below(8 * (w + 12)) - 48) / 8.0f;
        const float oy = static_cast<float>(below(8 * (h + 8)) - 32) / 8.0f;
        const ref::span_args a =
            span_border::span(below(41) - 20, static_cast<uint64_t>(below(41)), ox, oy, sxs[below(15)], sys[below(13)]);
        ASSERT_TRUE(model_holds_in_every_mode(l, d, a)) << " on " << w << " x " << h;
    }
}

// Zero pixels and blends that cancel, where the sign of a zero depends on
// the rounding mode: rows outside the image on both sides, the diagonal and
// general blends, the fixed rows and the one colour.
TEST_P(SpanBorderModel, ZeroSignsInEveryMode) {
    const check::level l = GetParam();
    tavn_host::image img(8, 4, 1, guard::after);
    // Pixels are zero where i + j is a multiple of 3 or i equals j, and otherwise negative below
    // the diagonal and positive above it, so blends meet zeros and both signs.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) img.set(i, j, 0, (i + j) % 3 ? 0.5f * static_cast<float>(i - j) : 0.0f);
    const image_desc d = img.desc_2d();
    // On 4 rows, y = 0.25 uses rows -1 and 0 and y = 3.75 uses rows 3 and 4, each with one row
    // outside. An x of 2.5 has a single column tap, 2.75 has two.
    const ref::span_args spans[] = {
        span_border::span(-2, 12, 2.5f, 0.25f, 1, 0),       span_border::span(-2, 12, 2.75f, 0.25f, 1, 0),
        span_border::span(0, 12, 9.5f, 0.25f, -1, 0),       span_border::span(-2, 12, 2.5f, 3.75f, 1, 0),
        span_border::span(0, 12, 9.25f, 3.75f, -1, 0),      span_border::span(-1, 12, 1.5f, 2.0f, 2, 0),
        span_border::span(0, 16, -2.5f, -1.0f, 1, 1),       span_border::span(0, 16, 9.75f, 5.25f, -1, -1),
        span_border::span(0, 12, -1.25f, 0.0f, 0.5f, 0.5f), span_border::span(0, 12, -1.0f, 1.75f, 0.5f, 0),
        span_border::span(0, 4, 0.5f, 0.0f, 0, 0),          span_border::span(0, 4, 1.75f, 1.25f, 0, 0),
    };
    // EXPECT lets the remaining spans run after a failure, and the check has restored the rounding
    // mode by then.
    for (const ref::span_args& a : spans) EXPECT_TRUE(model_holds_in_every_mode(l, d, a));
}

}  // namespace
