// Span reads touch nothing they must not: images against guard pages on
// either side with NaN-filled row padding, data on an inaccessible page when
// the span's row lies outside, and adversarial origins, steps and starts.
// Every sampler that keeps any coordinate inside (all but clamp_none), both
// layouts, every level.
#include <cmath>
#include <set>

#include "levels.h"
#include "samplers.h"
#include "span_check.h"

namespace {

using check::level;
using span_check::args;

constexpr uint32_t padding_nan = 0x7FC0DEADu;

// An image whose rows are padded and the padding filled with a NaN that no
// pixel holds.
struct padded_image {
    tavn_host::image img;
    std::set<uint32_t> values;
    padded_image(int w, int h, tavn_host::guard side, int pad_floats)
        : img(w, h, 1, side, static_cast<size_t>(w + pad_floats) * 4) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                img.set(x, y, 0, 1.0f + x + 100.0f * y);
                values.insert(img.bits(x, y));
            }
            if (y + 1 < h)
                for (int p = 0; p < pad_floats; ++p) img.set_bits(w + p, y, 0, padding_nan);
        }
    }
};

// Nearest spans store border_color or the colour of a pixel of the image;
// linear ones never carry the padding's NaN.
::testing::AssertionResult plausible(const span_check::outputs& out, const padded_image& im, int bits) {
    for (uintptr_t g = 0; g < out.groups(); ++g) {
        const ref::colors4 c = out.group(g);
        for (int k = 0; k < 4; ++k) {
            for (int ch = 0; ch < 4; ++ch)
                if (check::bits_of(c.c[k].v[ch]) == padding_nan)
                    return ::testing::AssertionFailure() << "group " << g << " lane " << k << " read row padding";
            if (bits & 16) continue;
            const bool border = check::same_bits(c.c[k], ref::border_color());
            const bool pixel = im.values.count(check::bits_of(c.c[k].v[0])) &&
                               check::same_bits(c.c[k], ref::channel_fill(c.c[k].v[0]));
            if (!border && !pixel)
                return ::testing::AssertionFailure()
                       << "group " << g << " lane " << k << " holds " << check::show(c.c[k]);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult safe_call(level l, bool transposed, int bits, const padded_image& im, const args& a,
                                     bool fenced) {
    const image_desc d = im.img.desc_2d();
    span_check::layout_options lo;
    lo.fenced = fenced;
    span_check::outputs out(transposed, span_check::group_count(a.count), lo);
    const int32_t r = span_check::call(l, transposed, bits, d, a, out);
    const auto where = [&] {
        return std::string(tavn_host::level_name(l)) + (transposed ? " transposed" : " interleaved") + " bits " +
               std::to_string(bits) + "\n  " + span_check::show(a);
    };
    if (r != 0) return ::testing::AssertionFailure() << where() << "\n  returned " << r;
    if (auto c = out.canaries_intact(); !c) return ::testing::AssertionFailure() << where() << "\n  " << c.message();
    if (auto p = plausible(out, im, bits); !p) return ::testing::AssertionFailure() << where() << "\n  " << p.message();
    return ::testing::AssertionSuccess();
}

const float origins[] = {check::nan_, check::inf,     -check::inf,   1e30f,        -1e30f,      3e9f,
                         -3e9f,       -2147483648.0f, 2147483648.0f, -67108856.0f, 67108856.0f, 1.5f,
                         -0.0f,       -2.5f,          8.75f,         0.99999994f,  -16777215.0f};
const float steps[] = {check::nan_, check::inf, -check::inf, 1e30f, -1e30f, 0.0f, 1.0f,
                       -1.0f,       1.0000001f, 0x1p-30f,    3e9f,  0.5f,   -0.0f};
const int32_t starts[] = {0, -3, 16777216, 67108865, 1 << 30, INT32_MAX - 1, INT32_MAX, INT32_MIN, -67108865};
const uintptr_t counts[] = {0, 1, 5, 16, 33};

struct shape {
    int w, h;
    tavn_host::guard side;
    int pad;
};
const shape shapes[] = {
    {9, 1, tavn_host::guard::after, 0},  {9, 1, tavn_host::guard::before, 0}, {5, 3, tavn_host::guard::after, 3},
    {5, 3, tavn_host::guard::before, 4}, {1, 1, tavn_host::guard::after, 0},  {1, 4, tavn_host::guard::before, 1},
};

class SpanSafety : public check::by_level {};
TAVN_LEVEL_SUITE(SpanSafety);

// Unit row steps from every adversarial origin and start: the row path and
// its runs, edge groups and fills.
TEST_P(SpanSafety, RowStepsFromAdversarialOrigins) {
    const level l = GetParam();
    for (const shape& s : shapes) {
        padded_image im(s.w, s.h, s.side, s.pad);
        for (int bits : {1, 2, 9})
            for (float ox : origins)
                for (float oy : {0.5f, static_cast<float>(s.h) - 0.25f, -0.5f})
                    for (int32_t start : starts)
                        for (uintptr_t count : {uintptr_t(3), uintptr_t(33)}) {
                            args a;
                            a.start = start;
                            a.count = count;
                            a.origin[0] = ox;
                            a.origin[1] = oy;
                            a.step[0] = 1.0f;
                            for (bool transposed : {false, true})
                                ASSERT_TRUE(safe_call(l, transposed, bits, im, a, start == 67108865))
                                    << s.w << "x" << s.h;
                        }
    }
}

// Seeded random mixes of every adversarial value.
TEST_P(SpanSafety, AdversarialOriginsStepsAndStarts) {
    const level l = GetParam();
    std::mt19937 rng(99);
    auto any = [&](const auto& list) { return list[rng() % std::size(list)]; };
    for (const shape& s : shapes) {
        padded_image im(s.w, s.h, s.side, s.pad);
        for (int trial = 0; trial < 300; ++trial) {
            args a;
            a.start = any(starts);
            a.count = any(counts);
            a.origin[0] = any(origins);
            a.origin[1] = any(origins);
            a.step[0] = any(steps);
            a.step[1] = trial % 3 ? 0.0f : any(steps);
            const image_desc d = im.img.desc_2d();
            for (int bits : samplers::span_generic_bounded) {
                for (bool transposed : {false, true})
                    ASSERT_TRUE(safe_call(l, transposed, bits, im, a, trial % 16 == 0)) << s.w << "x" << s.h;
                // off the row path every group is the four-wide read at
                // its positions, whatever they are; which NaN a position
                // of a non-finite origin or step carries is not fixed
                // (the compiler may swap the operands of the sum)
                if (bits != 1 || !ref::takes_row_path(d, span_check::request_of(a))) {
                    span_check::compare_options o;
                    o.nan_any = !(std::isfinite(a.origin[0]) && std::isfinite(a.origin[1]) &&
                                  std::isfinite(a.step[0]) && std::isfinite(a.step[1]));
                    ASSERT_TRUE(span_check::check_against_read4(l, bits, d, a, o)) << s.w << "x" << s.h;
                }
            }
        }
    }
}

// A row outside the image reads nothing: data points at an inaccessible
// page, and every group is border_color.
TEST_P(SpanSafety, RowOutsideReadsNothing) {
    const level l = GetParam();
    tavn_host::guarded_bytes page(16, tavn_host::guard::after);
    void* none = static_cast<char*>(page.data()) + 16;  // the guard page itself
    const image_desc d = tavn_host::make_desc(none, 8, 4, 1, 32, 0);
    struct outside {
        int bits;
        float ox, oy, dx, dy;
    } cases[] = {
        {1, 0.0f, -0.5f, 1, 0},       {1, -3.0f, 4.0f, 1, 0},        {1, 2.5f, check::nan_, 1, 0},
        {1, 2.5f, -1e30f, 1, -0.0f},  {1, 2.5f, check::inf, 1, 0},   {1, 0.0f, -0.5f, 0.5f, 0},
        {1, 0.0f, 4.0f, 1, 1e-30f},   {1, -100.0f, 1.0f, 1, 0},      {1, 100.0f, 1.0f, 1, 0},
        {9, 0.0f, 1.0f, 0.125f, 0},   {9, 0.0f, -0.125f, 0.125f, 0}, {9, 0.0f, 1.0f, 1, 0},
        {25, 0.0f, -1.0f, 0.125f, 0}, {25, -1.0f, 0.5f, -0.25f, 0},
    };
    for (const auto& c : cases)
        for (uintptr_t count : {uintptr_t(0), uintptr_t(1), uintptr_t(7), uintptr_t(100)}) {
            args a;
            a.count = count;
            a.start = -2;
            a.origin[0] = c.ox;
            a.origin[1] = c.oy;
            a.step[0] = c.dx;
            a.step[1] = c.dy;
            ref::colors4 border{};
            const std::vector<ref::colors4> want(span_check::group_count(count), border);
            EXPECT_TRUE(span_check::check_both_layouts(l, c.bits, d, a, span_check::from_groups(want)));
        }
}

// The run of a row whose sample indices no longer advance: W = 9, one row
// against a guard page, positions stuck at x = 8. The run stops at the last
// column; the group at x = 8 is read as an edge group.
TEST_P(SpanSafety, StalledIndicesStopTheRunAtTheRowsEnd) {
    const level l = GetParam();
    tavn_host::image img(9, 1, 1, tavn_host::guard::after);
    check::fill_distinct(img);
    const image_desc d = img.desc_2d();
    args a;
    a.start = 67108865;
    a.count = 16;
    a.origin[0] = -67108856.0f;
    a.origin[1] = 0.5f;
    a.step[0] = 1.0f;
    std::vector<ref::colors4> want(4);
    for (int k = 0; k < 4; ++k) want[0].c[k] = ref::pixel_color(d, 8, 0);
    span_check::compare_options o;
    o.layout.fenced = true;
    EXPECT_TRUE(span_check::check_both_layouts(l, 1, d, a, span_check::from_groups(want), o));
}

}  // namespace
