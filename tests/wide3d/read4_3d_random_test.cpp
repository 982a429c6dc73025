// Four-wide 3D reads, every sampler: seeded random differential runs against
// the scalar reference on every level, on images of random sizes from
// 1 x 1 x 1 with NaN-filled padding, pitches whose upper 32 bits are set and
// voxels holding -0.0, infinities, NaN payloads and subnormals; the lanes
// against the one-pixel 3D reads; extreme coordinates against guard pages;
// and a clamp read wholly outside over memory that cannot be read.
#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "levels.h"
#include "ref_linear.h"
#include "ref_read4_3d.h"
#include "samplers.h"

using namespace check;
using ref::lanes3;
using tavn_host::guard;
using tavn_host::image;

namespace {

int addr_of(int bits) { return bits & 7; }
bool normalized(int bits) { return (bits & 8) != 0; }

// Coordinates of four lanes: each lane on its own, or lanes sharing an axis
// value, so that runs and repeated voxels occur; clamp_none lanes outside
// the caller's limits are moved to the image's centre.
lanes3 make_lanes(coords& co, int bits, const image_desc& d) {
    lanes3 in;
    float* axes[3] = {in.x, in.y, in.z};
    const int share = static_cast<int>(co.rng() % 8);
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            float v = co.any(normalized(bits), d.size[a]);
            if (k > 0 && ((share >> a) & 1)) v = axes[a][0];
            if (addr_of(bits) == ref::clamp_repeat || addr_of(bits) == ref::clamp_mirrored_repeat)
                if (std::isfinite(v) && co.rng() % 4 == 0) v += static_cast<float>(static_cast<int>(co.rng() % 9) - 4);
            axes[a][k] = v;
        }
    for (int k = 0; k < 4; ++k)
        if (!ref::read4_3d_callable(d, bits, in.x[k], in.y[k], in.z[k])) {
            const float c[3] = {normalized(bits) ? 0.5f : d.size[0] * 0.5f, normalized(bits) ? 0.5f : d.size[1] * 0.5f,
                                normalized(bits) ? 0.5f : d.size[2] * 0.5f};
            in.x[k] = c[0], in.y[k] = c[1], in.z[k] = c[2];
        }
    return in;
}

class Read4_3D : public check::by_level {};
TAVN_LEVEL_SUITE(Read4_3D);

TEST_P(Read4_3D, RandomAgainstReferenceOnEveryLevel) {
    const level l = GetParam();
    std::mt19937 rng(3101);
    coords co(3102);
    int compared = 0;
    for (int round = 0; round < 120; ++round) {
        const bool big = round % 10 == 9;
        const int w = big ? 17 + rng() % 20 : 1 + rng() % 6, h = 1 + rng() % (big ? 9 : 5),
                  dd = 1 + rng() % (big ? 7 : 5);
        // padding of 0-3 pixels per row and 0-2 rows per slice, poisoned
        const size_t rp = 4 * (w + rng() % 4), sp = rp * (h + rng() % 3);
        image img(w, h, dd, (round & 1) ? guard::after : guard::before, rp, sp);
        poison(img);
        fill_random(img, rng, round % 3 != 2);
        image_desc d = img.desc_3d();
        if (round % 4 == 3) {
            // only the low 32 bits of each pitch take part
            d.row_pitch |= static_cast<uint64_t>(1 + rng() % 0xFFFF) << 32;
            d.slice_pitch |= static_cast<uint64_t>(rng()) << 32;
        }
        for (int bits : samplers::all)
            for (int n = 0; n < 40; ++n) {
                const lanes3 in = make_lanes(co, bits, d);
                const ref::colors4 want = ref::read4_3d(d, bits, in);
                ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, want, read4_3d::blends(bits)))
                    << w << "x" << h << "x" << dd << " pitches " << d.row_pitch << ", " << d.slice_pitch;
                ++compared;
            }
    }
    EXPECT_GT(compared, 50000);
}

// Lane k is the one-pixel 3D read of the same sampler at (x[k], y[k], z[k]):
// for every voxel value under nearest filtering, and for voxels other than
// -0.0, infinities and NaNs (which the one-pixel read skips on an axis whose
// taps coincide) under trilinear filtering, with finite coordinates under
// clamp (a NaN weight leaves G and B +0.0 here).
TEST_P(Read4_3D, LanesAreOnePixelReads) {
    const level l = GetParam();
    std::mt19937 rng(3103);
    coords co(3104);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + rng() % 6, h = 1 + rng() % 5, dd = 1 + rng() % 5;
        image img(w, h, dd, (round & 1) ? guard::after : guard::before);
        for (int bits : samplers::all) {
            fill_random(img, rng, !read4_3d::blends(bits));
            const image_desc d = img.desc_3d();
            for (int n = 0; n < 40; ++n) {
                lanes3 in = make_lanes(co, bits, d);
                const auto one = tavn_host::as<tavn_read_ff_fn>(transposed(l)[TAVN_T_READ_3D_FF + bits]);
                ref::colors4 want{};
                for (int k = 0; k < 4; ++k) {
                    const float c[3] = {in.x[k], in.y[k], in.z[k]};
                    const bool finite = std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
                    want.free[k] = !comparable(bits, c, 3) || ((bits == 17 || bits == 25) && !finite);
                    want.c[k] = to_color(one(&d, tavn_float4{c[0], c[1], c[2], 0.0f}));
                }
                ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, want, read4_3d::blends(bits)));
            }
        }
    }
}

// NaN, infinite and huge coordinates in every mix of lanes and axes, under
// every mode but clamp_none, on small images flush against a guard page on
// either side: nothing outside the image is read, and every lane whose
// colour is fixed is the reference's.
TEST_P(Read4_3D, ExtremeCoordinatesReadNothingOutside) {
    const level l = GetParam();
    const float extreme[] = {nan_,  inf,           -inf,        1e30f, -1e30f, 3e9f,
                             -3e9f, 2147483648.0f, 16777217.0f, -0.0f, 0.5f,   1.0f};
    constexpr int n = sizeof extreme / sizeof extreme[0];
    std::mt19937 rng(3105);
    const int shapes[][3] = {{1, 1, 1}, {3, 2, 2}, {2, 1, 3}};
    for (guard side : {guard::after, guard::before})
        for (const auto& dims : shapes) {
            image img(dims[0], dims[1], dims[2], side);
            fill_random(img, rng, false);
            const image_desc d = img.desc_3d();
            for (int bits : samplers::all) {
                if (addr_of(bits) == ref::clamp_none) continue;
                for (int q = 0; q < n * n; ++q) {
                    lanes3 in;
                    for (int k = 0; k < 4; ++k) {
                        // every pair of values on x and y, z cycling; lanes
                        // take the pair in turn with another axis order
                        const float a = extreme[q % n], b = extreme[q / n], c = extreme[(q + k) % n];
                        in.x[k] = k & 1 ? b : a, in.y[k] = k & 2 ? c : b, in.z[k] = k == 3 ? a : c;
                    }
                    const ref::colors4 want = ref::read4_3d(d, bits, in);
                    ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, want, true));
                }
            }
        }
}

// Under clamp, a call whose four lanes all lie outside reads no memory at
// all: its descriptor's data is a page that cannot be read.
TEST_P(Read4_3D, ClampWithEveryLaneOutsideReadsNoMemory) {
    const level l = GetParam();
    // data at the start of the middle one of three pages none of which can
    // be read, so that taps just before the image fault too
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* none = mmap(nullptr, 3 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(none, MAP_FAILED);
    const image_desc d = tavn_host::make_desc(static_cast<char*>(none) + page, 4, 3, 2, 16, 48);
    // scaled coordinates of an axis of extent W that put both linear taps
    // (and so the nearest index) outside
    const auto outside = [](float W, uint32_t r) {
        const float c[] = {-0.75f, -7.0f, W + 0.75f, 1e30f, -1e30f, -3e9f, 3e9f, -2147483648.0f};
        return c[r % 8];
    };
    const float nonfinite[] = {nan_, inf, -inf};
    coords co(3106);
    for (int bits : {1, 9, 17, 25})
        for (int n = 0; n < 400; ++n) {
            lanes3 in;
            float* axes[3] = {in.x, in.y, in.z};
            const bool norm = normalized(bits);
            for (int k = 0; k < 4; ++k) {
                // one axis outside, the others anywhere
                const int a = static_cast<int>(co.rng() % 3);
                for (int b = 0; b < 3; ++b) axes[b][k] = co.any(norm, d.size[b]);
                if (co.rng() % 5 == 0) {
                    axes[a][k] = nonfinite[co.rng() % 3];
                } else {
                    const float c = outside(d.size[a], co.rng());
                    axes[a][k] = norm ? c / d.size[a] : c;
                }
            }
            ref::colors4 want{};
            for (int k = 0; k < 4; ++k) {
                // NaN weights make a linear lane NaN, payloads apart
                const bool finite = std::isfinite(in.x[k]) && std::isfinite(in.y[k]) && std::isfinite(in.z[k]);
                want.free[k] = read4_3d::blends(bits) && !finite;
            }
            ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, d, in, want, true));
        }
    munmap(none, 3 * page);
}

// The members read only the descriptor fields of their sampler: the host's
// tables lie on a page that cannot be read, lane 3 of size and max_index is
// garbage, and so are size (nearest: max_index; unnormalized clamp_none
// trilinear: both; unnormalized clamp trilinear: size) where unread.
TEST_P(Read4_3D, ReadsOnlyItsDescriptorFields) {
    const level l = GetParam();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* none = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(none, MAP_FAILED);
    std::mt19937 rng(3107);
    coords co(3108);
    for (int round = 0; round < 12; ++round) {
        image img(1 + rng() % 5, 1 + rng() % 4, 1 + rng() % 4, round & 1 ? guard::after : guard::before);
        fill_random(img, rng, true);
        const image_desc d = img.desc_3d();
        for (int bits : samplers::all) {
            image_desc bare = d;
            bare.const_vectors = none;
            bare.mask_vectors = none;
            bare.size[3] = nan_;
            bare.max_index[3] = INT32_MIN;
            const bool linear = read4_3d::blends(bits), norm = normalized(bits);
            const bool size_read = !linear || norm || addr_of(bits) == ref::clamp_edge;
            const bool max_read = linear;  // linear clamp_none holds its taps to the image
            for (int a = 0; a < 3; ++a) {
                if (!size_read) bare.size[a] = nan_;
                if (!max_read) bare.max_index[a] = a == 1 ? -1 : INT32_MAX;
            }
            for (int n = 0; n < 60; ++n) {
                const lanes3 in = make_lanes(co, bits, d);
                const ref::colors4 want = ref::read4_3d(d, bits, in);
                ASSERT_TRUE(read4_3d::both_layouts_agree(l, bits, bare, in, want, linear));
            }
        }
    }
    munmap(none, page);
}

// Floors and roundings to whole numbers do not follow the thread's rounding
// mode on any level: under each mode the reads still match the reference
// computed in that mode (up to the sign of a zero, which a blend with
// border_color leaves to the compiler's assumption of the default mode).
TEST_P(Read4_3D, EveryRoundingModeMatchesTheReferenceInThatMode) {
    const level l = GetParam();
    std::mt19937 rng(3109);
    coords co(3110);
    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int round = 0; round < 24; ++round) {
        const int w = 1 + rng() % 6, h = 1 + rng() % 5, dd = 1 + rng() % 5;
        image img(w, h, dd, round & 1 ? guard::after : guard::before);
        fill_random(img, rng, false);
        const image_desc d = img.desc_3d();
        const int mode = modes[round % 3];
        for (int bits : samplers::all)
            for (int n = 0; n < 40; ++n) {
                const lanes3 in = make_lanes(co, bits, d);
                std::fesetround(mode);
                const ref::colors4 want = ref::read4_3d(d, bits, in);
                const ref::colors4 got = read4_3d::call(l, bits, d, in);
                const ref::colors4 got_t = read4_3d::call_transposed(l, bits, d, in);
                std::fesetround(FE_TONEAREST);
                for (int lane = 0; lane < 4; ++lane) {
                    if (want.free[lane]) continue;
                    ASSERT_TRUE(same_colour(got.c[lane], want.c[lane], true))
                        << tavn_host::level_name(l) << " bits " << bits << " mode " << mode << " lane " << lane
                        << " got " << show(got.c[lane]) << " want " << show(want.c[lane]);
                    ASSERT_TRUE(same_colour(got_t.c[lane], want.c[lane], true))
                        << tavn_host::level_name(l) << " transposed, bits " << bits << " mode " << mode;
                }
            }
    }
}

}  // namespace
