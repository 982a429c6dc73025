/*
 * Computes the expected colours of the four-wide 3D reads and checks a level's two layouts against
 * them. The reference half turns each lane's coordinates into voxel indices, fetches raw voxel
 * bits and blends up to eight taps. The test half calls the table slots, converts both layouts to
 * colours and compares them lane by lane. case_in_every_lane joins the two: it places one case in
 * each lane in turn, fills the other lanes with further coordinates and takes their expected
 * colours from the reference.
 */
#include "ref_read4_3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "read4_check.h"

namespace ref {

// Finds the voxel by explicit address arithmetic from the pitches. With a row pitch of 64 and a
// slice pitch of 1024, voxel (3, 2, 1) lies at 12 + 128 + 1024 = 1164 bytes.
uint32_t voxel_bits(const image_desc& d, int32_t i, int32_t j, int32_t k) {
    const uint32_t rp = static_cast<uint32_t>(d.row_pitch), sp = static_cast<uint32_t>(d.slice_pitch);
    uintptr_t at;
    if (sizeof(void*) == 4) {
        // With 4-byte pointers the whole offset is worked out modulo 2^32.
        const uint32_t off =
            static_cast<uint32_t>(i) * 4u + static_cast<uint32_t>(j) * rp + static_cast<uint32_t>(k) * sp;
        at = static_cast<uintptr_t>(reinterpret_cast<uintptr_t>(d.data) + off);
    } else {
        // Only i is sign-extended, so i = -1 steps back 4 bytes. j and k are widened as unsigned,
        // and a negative one would become a huge offset instead of a step back.
        const uint64_t off = static_cast<uint64_t>(static_cast<int64_t>(i) * 4) +
                             static_cast<uint64_t>(static_cast<uint32_t>(j)) * rp +
                             static_cast<uint64_t>(static_cast<uint32_t>(k)) * sp;
        at = reinterpret_cast<uintptr_t>(d.data) + static_cast<uintptr_t>(off);
    }
    uint32_t v;
    // Copying into an integer keeps the exact bits, including those of a NaN, and needs no
    // alignment.
    std::memcpy(&v, reinterpret_cast<const void*>(at), 4);
    return v;
}

namespace {

// channel_fill with the voxel's bits unchanged.
color voxel_color(const image_desc& d, int32_t i, int32_t j, int32_t k) {
    // The zero is only a placeholder: channel_fill sets the other channels, and the copy below
    // replaces channel 0 without passing the voxel through float arithmetic.
    color c = channel_fill(0.0f);
    const uint32_t v = voxel_bits(d, i, j, k);
    std::memcpy(&c.v[0], &v, 4);
    return c;
}

bool free_lane(int bits, float x, float y, float z) {
    const int addr = sampler_of(bits).addr;
    // One axis without a fixed result is enough to free the whole lane.
    return colour_is_free(addr, x) || colour_is_free(addr, y) || colour_is_free(addr, z);
}

}  // namespace

color read4_3d_nearest_lane(const image_desc& d, int bits, float x, float y, float z) {
    const sampler s = sampler_of(bits);
    const float c[3] = {x, y, z};
    int32_t idx[3];
    for (int a = 0; a < 3; ++a) {
        const nearest_axis n = nearest_index(s.addr, s.normalized, c[a], d.size[a]);
        if (n.out) return border_color();  // nothing read
        idx[a] = n.i;
    }
    return voxel_color(d, idx[0], idx[1], idx[2]);
}

// Unlike the 2D references this has no shortcut for coinciding taps: all three blends are carried
// out whatever the weights.
color read4_3d_linear_lane(const image_desc& d, int bits, float x, float y, float z) {
    const sampler s = sampler_of(bits);
    const float c[3] = {x, y, z};
    linear_axis t[3];
    for (int a = 0; a < 3; ++a) t[a] = linear_taps(s.addr, s.normalized, c[a], d.size[a], d.max_index[a]);
    // p[b]: bit 0 picks x's second tap, bit 1 y's, bit 2 z's; every tap read,
    // an outside one (clamp) is border_color and is not read
    color p[8];
    for (int b = 0; b < 8; ++b) {
        // For b = 5, bits 0 and 2 are set, so p[5] takes the second tap in x and z and the first
        // in y.
        const int32_t i = (b & 1) ? t[0].i1 : t[0].i0;
        const int32_t j = (b & 2) ? t[1].i1 : t[1].i0;
        const int32_t k = (b & 4) ? t[2].i1 : t[2].i0;
        p[b] = (s.addr == clamp && (i < 0 || j < 0 || k < 0)) ? border_color() : voxel_color(d, i, j, k);
    }
    // Each pair differs only in bit 0, the x tap. In the names the first digit is the y tap and
    // the second the z tap, so c10 comes from p[2] and p[3].
    const color c00 = lerp(p[0], p[1], t[0].w), c10 = lerp(p[2], p[3], t[0].w);
    const color c01 = lerp(p[4], p[5], t[0].w), c11 = lerp(p[6], p[7], t[0].w);
    // The order x, y, z is part of the expected result, since rounding would make another order
    // differ in the last bits.
    const color c0 = lerp(c00, c10, t[1].w), c1 = lerp(c01, c11, t[1].w);
    return lerp(c0, c1, t[2].w);
}

colors4 read4_3d(const image_desc& d, int bits, const lanes3& in) {
    colors4 r{};
    for (int k = 0; k < 4; ++k) {
        r.free[k] = free_lane(bits, in.x[k], in.y[k], in.z[k]);
        // A free lane is left zeroed and nothing is read for it.
        if (r.free[k]) continue;
        r.c[k] = sampler_of(bits).linear ? read4_3d_linear_lane(d, bits, in.x[k], in.y[k], in.z[k])
                                         : read4_3d_nearest_lane(d, bits, in.x[k], in.y[k], in.z[k]);
    }
    return r;
}

// Tells whether a read at this point may be made at all; only clamp_none sets limits. Both tests
// are written negated so that a NaN, which fails every comparison, is refused. On an unnormalized
// axis of size 8, 9.0 passes for nearest but not for linear, and so does -0.5.
bool read4_3d_callable(const image_desc& d, int bits, float x, float y, float z) {
    const sampler s = sampler_of(bits);
    if (s.addr != clamp_none) return true;
    const float c[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        const float u = s.normalized ? c[a] * d.size[a] : c[a];
        // nearest: capped from above only, so nothing at or below -1.0;
        // linear: anywhere inside the image, the taps held to it
        if (s.linear ? !(u >= 0.0f && u < d.size[a]) : !(u > -1.0f)) return false;
    }
    return true;
}

}  // namespace ref

namespace read4_3d {

namespace {

tavn_float4 vec(const float v[4]) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

std::string show_lanes(const char* name, const float v[4]) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  %s = (%.9g %.9g %.9g %.9g) [%08x %08x %08x %08x]\n", name, v[0], v[1], v[2], v[3],
                  check::bits_of(v[0]), check::bits_of(v[1]), check::bits_of(v[2]), check::bits_of(v[3]));
    return buf;
}

}  // namespace

ref::colors4 call(level l, int bits, const image_desc& d, const lanes3& in) {
    return read4::as_colors(tavn_host::call_read4_3d(l, check::interleaved(l)[TAVN_I_READ4_3D_FF + bits], &d, vec(in.x),
                                                     vec(in.y), vec(in.z)));
}

ref::colors4 call_transposed(level l, int bits, const image_desc& d, const lanes3& in) {
    // The transposed call returns planes, so the as_colors overload that swaps channel and lane is
    // the one used here.
    return read4::as_colors(tavn_host::call_read4_3d_transposed(l, check::transposed(l)[TAVN_T_READ4_3D_FF + bits], &d,
                                                                vec(in.x), vec(in.y), vec(in.z)));
}

::testing::AssertionResult agree(const ref::colors4& got, const ref::colors4& want, bool nan_any, level l, int slot,
                                 const lanes3& in) {
    for (int k = 0; k < 4; ++k) {
        // Lanes that want marks free are passed over, and the first other lane that differs ends
        // the comparison.
        if (want.free[k]) continue;
        const bool ok = nan_any ? check::same_bits_nan_any(got.c[k], want.c[k]) : check::same_bits(got.c[k], want.c[k]);
        if (ok) continue;
        return ::testing::AssertionFailure()
               << tavn_host::level_name(l) << " slot " << slot << " lane " << k << "\n"
               << show_lanes("x", in.x) << show_lanes("y", in.y) << show_lanes("z", in.z) << "  got  "
               << check::show(got.c[k]) << "\n  want " << check::show(want.c[k]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult both_layouts_agree(level l, int bits, const image_desc& d, const lanes3& in,
                                              const ref::colors4& want, bool nan_any) {
    const ref::colors4 a = call(l, bits, d, in);
    if (auto r = agree(a, want, nan_any, l, TAVN_I_READ4_3D_FF + bits, in); !r) return r;
    const ref::colors4 t = call_transposed(l, bits, d, in);
    if (auto r = agree(t, want, nan_any, l, TAVN_T_READ4_3D_FF + bits, in); !r) return r;
    ref::colors4 a_all = a;
    // No lane of the copy is free any more, so the two layouts must also match where the reference
    // fixes no colour.
    for (bool& f : a_all.free) f = false;
    if (auto r = agree(t, a_all, nan_any, l, TAVN_T_READ4_3D_FF + bits, in); !r)
        return r << "\n  (transposed against interleaved)";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult case_in_every_lane(level l, int bits, const image_desc& d, const float at[3],
                                              const ref::color& want, bool nan_any, check::coords& co) {
    // This bit has to agree with the normalized flag of sampler_of, which the callable check below
    // relies on for the same coordinates.
    const bool norm = (bits & 8) != 0;
    for (int lane = 0; lane < 5; ++lane) {  // lane 4: the case in all four
        lanes3 in;
        // The pointers refer to the arrays inside in, so writing axes[a][k] sets the coordinate of
        // lane k on axis a.
        float* axes[3] = {in.x, in.y, in.z};
        for (int k = 0; k < 4; ++k) {
            // Coordinates are drawn even for lanes the case will overwrite, so a passing call
            // always takes 5 * 4 * 3 = 60 of them from co.
            for (int a = 0; a < 3; ++a) axes[a][k] = co.any(norm, d.size[a]);
            if (!ref::read4_3d_callable(d, bits, in.x[k], in.y[k], in.z[k]))
                for (int a = 0; a < 3; ++a) axes[a][k] = norm ? 0.5f : 0.5f * d.size[a];
            // The case goes in after the check above and is not checked itself, so the caller must
            // pass a point that may be read.
            if (k == lane || lane == 4)
                for (int a = 0; a < 3; ++a) axes[a][k] = at[a];
        }
        ref::colors4 expect = ref::read4_3d(d, bits, in);
        // The case's lanes are held to the caller's want instead of the computed colour. Clearing
        // free makes sure they are compared even where the reference would leave them open.
        for (int k = 0; k < 4; ++k)
            if (k == lane || lane == 4) expect.c[k] = want, expect.free[k] = false;
        if (auto r = both_layouts_agree(l, bits, d, in, expect, nan_any); !r)
            return r << "\n  case at (" << at[0] << ", " << at[1] << ", " << at[2] << ") in lane "
                     << (lane == 4 ? "0-3" : std::to_string(lane));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace read4_3d
