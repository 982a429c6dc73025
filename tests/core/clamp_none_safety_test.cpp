// Linear clamp_none reads at the locations a kernel may pass near the edges
// of the image: [0, 0.5) and (S - 0.5, S) on every axis, where the first or
// second tap would fall one pixel outside. Every family that filters
// linearly under clamp_none reads there, on images flush against a guard
// page after the last pixel or before the first, and must equal the plain
// reference whose taps are held to the image.
#include <cmath>
#include <random>
#include <vector>

#include "check.h"
#include "levels.h"
#include "read4_check.h"
#include "ref_linear.h"
#include "ref_read4_3d.h"
#include "span_check.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

namespace {

class ClampNoneEdges : public check::by_level {};
TAVN_LEVEL_SUITE(ClampNoneEdges);

constexpr int unnormalized_bits = 16, normalized_bits = 24;
constexpr int linear_none[] = {unnormalized_bits, normalized_bits};
constexpr guard sides[] = {guard::after, guard::before};

// Scaled locations on an axis of extent S: the edges a kernel may reach and
// one interior point that both taps cover.
std::vector<float> edge_locations(float S) {
    return {0.0f,      0.1f,      0.25f,     std::nextafter(0.5f, 0.0f), 0.5f * S + 0.125f,
            S - 0.49f, S - 0.25f, S - 0.01f, std::nextafter(S, 0.0f)};
}

float coordinate(int bits, float c, float S) { return read4::unscaled(c, S, bits == normalized_bits); }

// The images: flush against a guard page on either side, with pixels that
// name themselves, or random ones with specials (-0.0, infinities, NaNs with
// payloads, subnormals), for which a blend of an edge pixel with itself must
// still give the reference's bits (any NaN matching any NaN).
struct fixture {
    guard side;
    uint32_t seed;  // 0: every pixel (x, y, z) holds 1 + x + 16y + 256z
};
constexpr fixture fixtures[] = {{guard::after, 0},   {guard::before, 0}, {guard::after, 71},
                                {guard::before, 72}, {guard::after, 73}, {guard::before, 74}};

void fill(image& img, const fixture& f) {
    if (f.seed) {
        std::mt19937 rng(f.seed);
        fill_random(img, rng, true);
        // and the pixels of the image's faces, where the held taps fall,
        // mostly specials
        const uint32_t specials[] = {0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC0BEEFu, 0x80000001u};
        for (int z = 0; z < img.depth(); ++z)
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const bool face = x == 0 || y == 0 || z == 0 || x == img.width() - 1 || y == img.height() - 1 ||
                                      z == img.depth() - 1;
                    const uint32_t k = (x + 2 * y + 3 * z + f.seed) % 6;
                    if (face && k < 5) img.set_bits(x, y, z, specials[k]);
                }
        return;
    }
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.set(x, y, z, 1.0f + x + 16.0f * y + 256.0f * z);
}

bool same(const ref::color& got, const ref::color& want) { return same_bits_nan_any(got, want); }

std::string where(level l, int bits, guard side, float x, float y, float z = 0.0f) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s bits %d guard %s at (%a, %a, %a)", tavn_host::level_name(l), bits,
                  side == guard::after ? "after" : "before", x, y, z);
    return buf;
}

tavn_float4 read_one(level l, int slot, const image_desc& d, float x, float y, float z) {
    return tavn_host::as<tavn_read_ff_fn>(transposed(l)[slot])(&d, tavn_float4{x, y, z, 0.0f});
}

// One-pixel reads of every image kind: 1D (field 0), 2D, 2D array, 1D array
// (the array reads with a layer inside), 3D.
TEST_P(ClampNoneEdges, OnePixelReads) {
    const level l = GetParam();
    for (const fixture& f : fixtures) {
        const guard side = f.side;
        image img(5, 3, 2, side);
        fill(img, f);
        const image_desc d2 = img.desc_2d(), d1 = img.desc_1d(), da = img.desc_array(), d1a = img.desc_1d_array(),
                         d3 = img.desc_3d();
        for (int bits : linear_none) {
            for (float cx : edge_locations(5.0f)) {
                const float x = coordinate(bits, cx, 5.0f);
                for (float cy : edge_locations(3.0f)) {
                    const float y = coordinate(bits, cy, 3.0f);
                    EXPECT_TRUE(same(to_color(read_one(l, TAVN_T_READ_2D_FF + bits, d2, x, y, 0.0f)),
                                     ref::read_bilinear_2d(d2, bits, x, y)))
                        << "2D " << where(l, bits, side, x, y);
                    for (float layer : {0.0f, 1.0f})
                        EXPECT_TRUE(same(to_color(read_one(l, TAVN_T_READ_2D_ARR_FF + bits, da, x, y, layer)),
                                         ref::read_bilinear_array(da, bits, x, y, layer)))
                            << "2D array " << where(l, bits, side, x, y, layer);
                    for (float cz : edge_locations(2.0f)) {
                        const float z = coordinate(bits, cz, 2.0f);
                        EXPECT_TRUE(same(to_color(read_one(l, TAVN_T_READ_3D_FF + bits, d3, x, y, z)),
                                         ref::read_trilinear(d3, bits, x, y, z)))
                            << "3D " << where(l, bits, side, x, y, z);
                    }
                }
                // one-row images: the y of a one-row image is on the edges too
                for (float cy : edge_locations(1.0f)) {
                    const float y = coordinate(bits, cy, 1.0f);
                    EXPECT_TRUE(same(to_color(read_one(l, TAVN_T_READ_1D_FF + bits, d1, x, y, 0.0f)),
                                     ref::read_bilinear_2d(d1, bits, x, y)))
                        << "1D " << where(l, bits, side, x, y);
                    for (float layer : {0.0f, 1.0f})
                        EXPECT_TRUE(same(to_color(read_one(l, TAVN_T_READ_1D_ARR_FF + bits, d1a, x, y, layer)),
                                         ref::read_bilinear_array(d1a, bits, x, y, layer)))
                            << "1D array " << where(l, bits, side, x, y, layer);
                }
            }
        }
    }
}

// Every (x, y) pair of edge locations, four to a call, in the order of the
// table and rotated by one, so that each lane meets every edge.
std::vector<read4::lanes> lanes_2d(int bits, float W, float H) {
    std::vector<std::pair<float, float>> at;
    for (float cx : edge_locations(W))
        for (float cy : edge_locations(H)) at.push_back({coordinate(bits, cx, W), coordinate(bits, cy, H)});
    std::vector<read4::lanes> out;
    for (size_t shift = 0; shift < 2; ++shift)
        for (size_t g = 0; g < at.size(); g += 4) {
            read4::lanes in;
            for (size_t k = 0; k < 4; ++k) {
                const auto& p = at[(g + k + shift) % at.size()];
                in.x[k] = p.first, in.y[k] = p.second;
            }
            out.push_back(in);
        }
    // Every lane on the same location: the all-lane shortcuts and row runs.
    for (const auto& p : at) {
        read4::lanes in;
        for (int k = 0; k < 4; ++k) in.x[k] = p.first, in.y[k] = p.second;
        out.push_back(in);
    }
    return out;
}

// Four-wide and eight-wide 2D reads, both layouts.
TEST_P(ClampNoneEdges, FourAndEightWide2DReads) {
    const level l = GetParam();
    for (const fixture& f : fixtures) {
        const guard side = f.side;
        image img(5, 3, 1, side);
        fill(img, f);
        const image_desc d = img.desc_2d();
        for (int bits : linear_none) {
            const std::vector<read4::lanes> groups = lanes_2d(bits, 5.0f, 3.0f);
            for (size_t g = 0; g < groups.size(); ++g) {
                const read4::lanes& in = groups[g];
                const ref::colors4 want = ref::read4_linear(d, bits, in.x, in.y);
                ASSERT_TRUE(read4::both_layouts_agree(l, bits, d, in, want, true)) << where(l, bits, side, 0, 0);
                // eight-wide: this group, then the next
                const read4::lanes& hi = groups[(g + 1) % groups.size()];
                float x[8], y[8];
                for (int k = 0; k < 4; ++k) x[k] = in.x[k], y[k] = in.y[k], x[k + 4] = hi.x[k], y[k + 4] = hi.y[k];
                const ref::colors4 want_hi = ref::read4_linear(d, bits, hi.x, hi.y);
                const colors8 c8 = tavn_host::call_read8(l, interleaved(l)[TAVN_I_READ8_2D_FF + bits], &d, x, y);
                const planes8 p8 =
                    tavn_host::call_read8_transposed(l, transposed(l)[TAVN_T_READ8_2D_FF + bits], &d, x, y);
                for (int k = 0; k < 8; ++k) {
                    const ref::color& w = k < 4 ? want.c[k] : want_hi.c[k - 4];
                    const ref::color got{{c8.color[k][0], c8.color[k][1], c8.color[k][2], c8.color[k][3]}};
                    const ref::color got_t{{p8.plane[0][k], p8.plane[1][k], p8.plane[2][k], p8.plane[3][k]}};
                    EXPECT_TRUE(same(got, w)) << "read8 lane " << k << " " << where(l, bits, side, x[k], y[k]);
                    EXPECT_TRUE(same(got_t, w))
                        << "read8 transposed lane " << k << " " << where(l, bits, side, x[k], y[k]);
                }
            }
        }
    }
}

// Four-wide 3D reads, both layouts: every lane on the edges of all three
// axes in turn.
TEST_P(ClampNoneEdges, FourWide3DReads) {
    const level l = GetParam();
    for (const fixture& f : fixtures) {
        const guard side = f.side;
        image img(5, 3, 2, side);
        fill(img, f);
        const image_desc d = img.desc_3d();
        for (int bits : linear_none) {
            const std::vector<float> ex = edge_locations(5.0f), ey = edge_locations(3.0f), ez = edge_locations(2.0f);
            std::vector<ref::lanes3> groups;
            for (size_t i = 0; i < ex.size(); ++i)
                for (size_t j = 0; j < ey.size(); ++j) {
                    ref::lanes3 in;
                    for (size_t k = 0; k < 4; ++k) {
                        in.x[k] = coordinate(bits, ex[(i + k) % ex.size()], 5.0f);
                        in.y[k] = coordinate(bits, ey[j], 3.0f);
                        in.z[k] = coordinate(bits, ez[(i + j + 3 * k) % ez.size()], 2.0f);
                    }
                    groups.push_back(in);
                }
            for (const ref::lanes3& in : groups)
                ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, ref::read4_3d(d, bits, in), true))
                    << where(l, bits, side, in.x[0], in.y[0], in.z[0]);
        }
    }
}

// Spans through the generic loop, both layouts: spans that start on an
// edge location and walk along or across the image, staying in [0, S).
TEST_P(ClampNoneEdges, Spans) {
    const level l = GetParam();
    for (guard side : sides) {
        image img(5, 3, 1, side);
        fill(img, fixture{side, 0});
        const image_desc d = img.desc_2d();
        for (int bits : linear_none) {
            const float n = bits == normalized_bits ? 1.0f : 0.0f;
            for (float cx : edge_locations(5.0f))
                for (float cy : edge_locations(3.0f)) {
                    span_check::args a;
                    a.count = 5;
                    a.origin[0] = coordinate(bits, cx, 5.0f), a.origin[1] = coordinate(bits, cy, 3.0f);
                    // standing still, and a step back towards the other edge
                    for (float sx : {0.0f, cx < 2.5f ? 0.75f : -0.75f}) {
                        a.step[0] = n ? sx / 5.0f : sx;
                        a.step[1] = 0.0f;
                        ASSERT_TRUE(span_check::check_against_reference(l, bits, d, a));
                    }
                    a.count = 3;
                    a.step[0] = 0.0f;
                    a.step[1] = (cy < 1.5f ? 0.9f : -0.9f) / (n ? 3.0f : 1.0f);
                    ASSERT_TRUE(span_check::check_against_reference(l, bits, d, a));
                    a.count = 5;
                }
        }
    }
}

// Coordinates no kernel passes (outside the image, NaN, infinities) give an
// unspecified colour, but no read leaves the image: the calls complete on
// images fenced on either side.
TEST_P(ClampNoneEdges, NoReadLeavesTheImageAnywhere) {
    const level l = GetParam();
    const float far[] = {-1.0e30f, -7.0f, -0.75f, -0.5f, -0.0f, 5.5f, 6.0f, 1.0e9f, 3.0e9f, inf, -inf, nan_};
    for (guard side : sides) {
        image img(5, 3, 2, side);
        fill(img, fixture{side, 0});
        const image_desc d2 = img.desc_2d(), d3 = img.desc_3d(), da = img.desc_array();
        for (int bits : linear_none)
            for (float x : far)
                for (float y : far) {
                    read_one(l, TAVN_T_READ_2D_FF + bits, d2, x, y, 0.0f);
                    read_one(l, TAVN_T_READ_2D_ARR_FF + bits, da, x, y, 1.0f);
                    read_one(l, TAVN_T_READ_3D_FF + bits, d3, x, y, x);
                    const read4::lanes in{{x, 1.5f, x, 4.9f}, {y, y, 0.2f, y}};
                    read4::call(l, bits, d2, in);
                    read4::call_transposed(l, bits, d2, in);
                    const ref::lanes3 in3{{x, 1.5f, x, 4.9f}, {y, y, 0.2f, y}, {x, y, 1.9f, 0.1f}};
                    read4_3d::call(l, bits, d3, in3);
                    read4_3d::call_transposed(l, bits, d3, in3);
                    span_check::args a;
                    a.count = 6;
                    a.origin[0] = x, a.origin[1] = y, a.step[0] = 1.0f;
                    for (bool t : {false, true}) {
                        span_check::outputs out(t, span_check::group_count(a.count));
                        span_check::call(l, t, bits, d2, a, out);
                    }
                }
    }
    SUCCEED();
}

}  // namespace
