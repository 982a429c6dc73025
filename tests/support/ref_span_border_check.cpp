/*
 * Runs the span read under test into fenced buffers and compares its colours with the scalar
 * reference. run calls the slot of one layout and returns colours in sample order for either
 * layout, so agree can hold both to the same expected result; layouts_agree does this for the two
 * in turn and stops at the first failure. four_wide_at reads a single group through the four-wide
 * call instead, at positions it computes itself. test_image supplies repeatable pixels with NaN in
 * the row padding.
 */
#include "ref_span_border_check.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>

#include "read4_check.h"

namespace span_border {

namespace {

constexpr uint32_t unwritten = 0x7FC0DEAD;

// keep owns the buffer, so the returned pointer is good for as long as keep lives, also after more
// buffers are added. A request for 0 bytes still gets 16, which gives run a word to check when
// nothing should be written. A zero offset puts the guard after the buffer, any other puts it
// before.
float* fenced(std::vector<std::unique_ptr<tavn_host::guarded_bytes>>& keep, size_t bytes, size_t offset) {
    keep.push_back(std::make_unique<tavn_host::guarded_bytes>(
        bytes ? bytes : 16, offset ? tavn_host::guard::before : tavn_host::guard::after, offset));
    auto* p = static_cast<uint32_t*>(keep.back()->data());
    for (size_t k = 0; k < (bytes ? bytes : 16) / 4; ++k) p[k] = unwritten;
    return reinterpret_cast<float*>(p);
}

tavn_float4 vec(const float v[4]) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

}  // namespace

std::vector<ref::color> run(level l, bool transposed, const image_desc& d, const ref::span_args& a, size_t offset) {
    const uint64_t groups = (a.count + 3) / 4;
    std::vector<std::unique_ptr<tavn_host::guarded_bytes>> keep;
    std::vector<ref::color> out(4 * groups);
    if (transposed) {
        float* p[4];
        // Each plane holds one float per sample, 16 bytes a group, against 64 for the interleaved
        // buffer. Five samples make two groups, so the call is given room for 8 samples: 32 bytes
        // a plane.
        for (auto& q : p) q = fenced(keep, 16 * groups, offset);
        const tavn_slot f = check::transposed(l)[TAVN_T_READ_ARRAY_2D_FF + 17];
        const int32_t r = tavn_host::call_read_array_transposed(l, f, &d, a.start, static_cast<uintptr_t>(a.count),
                                                                p[0], p[1], p[2], p[3], vec(a.origin), vec(a.step));
        EXPECT_EQ(r, 0);
        for (size_t e = 0; e < out.size(); ++e)
            for (int c = 0; c < 4; ++c) out[e].v[c] = p[c][e];
    } else {
        float* p = fenced(keep, 64 * groups, offset);
        const tavn_slot f = check::interleaved(l)[TAVN_I_READ_ARRAY_2D_FF + 17];
        const int32_t r = tavn_host::call_read_array(l, f, &d, a.start, static_cast<uintptr_t>(a.count), p,
                                                     vec(a.origin), vec(a.step));
        EXPECT_EQ(r, 0);
        // The copy relies on a colour being exactly four packed floats.
        if (!out.empty()) std::memcpy(out.data(), p, out.size() * 16);
    }
    if (groups == 0) {
        // nothing written
        const auto* q = static_cast<const uint32_t*>(keep.front()->data());
        EXPECT_EQ(q[0], unwritten);
    }
    return out;
}

std::string show(const ref::span_args& a) {
    std::ostringstream s;
    // Nine significant digits are enough to get the same float32 back from the printed text.
    s.precision(9);
    s << "start " << a.start << " count " << a.count << " origin (" << a.origin[0] << ", " << a.origin[1] << ", "
      << a.origin[2] << ", " << a.origin[3] << ") step (" << a.step[0] << ", " << a.step[1] << ", " << a.step[2] << ", "
      << a.step[3] << ")";
    return s.str();
}

::testing::AssertionResult agree(const std::vector<ref::color>& got, const ref::span_result& want, level l,
                                 bool transposed, const ref::span_args& a) {
    if (got.size() != want.c.size())
        return ::testing::AssertionFailure() << "size " << got.size() << " vs " << want.c.size();
    for (size_t e = 0; e < got.size(); ++e) {
        // Free samples have no fixed colour, so whatever the call wrote there is accepted.
        if (want.free[e]) continue;
        if (!check::same_bits(got[e], want.c[e]))
            return ::testing::AssertionFailure()
                   << tavn_host::level_name(l) << (transposed ? " transposed" : " interleaved") << " route "
                   << ref::route_name(want.route) << ", " << show(a) << ": sample " << e << " (group " << e / 4
                   << ") got " << check::show(got[e]) << " want " << check::show(want.c[e]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult layouts_agree(level l, const image_desc& d, const ref::span_args& a) {
    const ref::span_result want = ref::read_span_border(d, a);
    for (bool t : {false, true}) {
        const auto r = agree(run(l, t, d, a), want, l, t, a);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

std::vector<ref::color> four_wide_at(level l, bool transposed, const image_desc& d, const ref::span_args& a,
                                     uint64_t g) {
    read4::lanes at;
    for (int k = 0; k < 4; ++k) {
        // The index is converted once per sample rather than advanced in float. The sum is a
        // signed int32 one, so start + 4 * g + 3 has to stay in range.
        const float t = static_cast<float>(a.start + static_cast<int32_t>(4 * g) + k);
        at.x[k] = a.origin[0] + a.step[0] * t;
        at.y[k] = a.origin[1] + a.step[1] * t;
    }
    const ref::colors4 c = transposed ? read4::call_transposed(l, 17, d, at) : read4::call(l, 17, d, at);
    return std::vector<ref::color>(std::begin(c.c), std::end(c.c));
}

test_image::test_image(int w, int h, tavn_host::guard side, int pad_pixels, uint32_t seed)
    : img(w, h, 1, side, static_cast<size_t>(w + pad_pixels) * 4) {
    std::mt19937 rng(seed);
    for (int j = 0; j < h; ++j) {
        float* row = img.at(0, j);
        // The last row stops at its final pixel, so the loop writes no padding after the image's
        // end.
        const int n = (j + 1 < h) ? w + pad_pixels : w;
        for (int i = 0; i < n; ++i) {
            if (i >= w) {
                // A read that strays into the padding brings NaN into its result and fails the
                // comparison. No random number is drawn here, so a seed gives the same pixels
                // whatever the padding.
                row[i] = check::nan_;
                continue;
            }
            // distinct values with few bits, so that blends stay exact-ish but not trivially so
            float v = static_cast<float>(static_cast<int>(rng() % 20001) - 10000) / 64.0f;
            if (v == 0.0f) v = 0.0f;  // never -0.0
            row[i] = v;
        }
    }
    d = img.desc_2d();
}

}  // namespace span_border
