/*
 * Runs one span read through the host and compares its output with an expectation bit for bit.
 * check_span builds the outputs, which lays down canaries and marker, makes the call, and compares
 * colours only after a result of 0 and intact canaries. For each group it advances sample_walk,
 * turns the lanes into positions and asks an expect_fn for the colours. The from_ functions put
 * the four-wide read, the scalar references and precomputed lists behind that one signature, so
 * the comparison is the same for all of them.
 */
#include "span_check.h"

#include <cstdio>
#include <cstring>

namespace span_check {

namespace {

// The value changes with the index, so a run of one repeated byte can match in at most one place
// out of 256 in a row. Index 0 gives 0xC3 and index 1 gives 0xC3 ^ 0x1D = 0xDE.
unsigned char canary_byte(size_t i) { return static_cast<unsigned char>(0xC3 ^ (i * 29)); }

void fill_canary(unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = canary_byte(i);
}
bool canary_ok(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != canary_byte(i)) return false;
    return true;
}

tavn_float4 vec(const float v[4]) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

std::string show_floats(const char* name, const float v[4]) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s = (%.9g %.9g %.9g %.9g) [%08x %08x %08x %08x]", name, v[0], v[1], v[2], v[3],
                  check::bits_of(v[0]), check::bits_of(v[1]), check::bits_of(v[2]), check::bits_of(v[3]));
    return buf;
}

}  // namespace

// The sum is taken in uint32, where overflow wraps instead of being undefined: start 2147483647
// puts -2147483648 in lane 1. The index is rounded to float32 afterwards, so from 2^24 on
// neighbours can meet: start 16777216 gives 16777216 in lanes 0 and 1.
sample_walk::sample_walk(int32_t start) {
    for (int k = 0; k < 4; ++k) {
        const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(k));
        t[k] = static_cast<float>(i);
    }
}

// Steps the rounded floats and does not go back to the integer index, so rounding carries over
// from group to group. At 134217728 floats lie 16 apart, and adding 4 leaves the lane where it
// was.
void sample_walk::next() {
    for (float& v : t) v = v + 4.0f;
}

read4::lanes positions(const args& a, const float t[4]) {
    read4::lanes at;
    for (int k = 0; k < 4; ++k) {
        const float px = a.step[0] * t[k];
        const float py = a.step[1] * t[k];
        at.x[k] = a.origin[0] + px;
        at.y[k] = a.origin[1] + py;
    }
    return at;
}

bool inside_for_clamp_none(const image_desc& d, int bits, const args& a) {
    const float W = d.size[0], H = d.size[1];
    const bool norm = bits & 8;
    sample_walk w(a.start);
    for (uintptr_t g = 0; g < group_count(a.count); ++g, w.next()) {
        const read4::lanes at = positions(a, w.t);
        for (int k = 0; k < 4; ++k) {
            const float x = norm ? at.x[k] * W : at.x[k], y = norm ? at.y[k] * H : at.y[k];
            // Written as a condition that must hold, so a NaN position, which fails every
            // comparison, counts as outside. The upper bounds are strict: with W = 4, x = 4.0 is
            // rejected.
            const bool ok = x >= 0.0f && x < W && y >= 0.0f && y < H;
            if (!ok) return false;
        }
    }
    return true;
}

outputs::outputs(bool transposed, uintptr_t groups, layout_options o) : transposed_(transposed), groups_(groups) {
    area_bytes_ = static_cast<size_t>(groups) * (transposed ? 16 : 64);
    const int buffers = transposed ? 4 : 1;
    for (int b = 0; b < buffers; ++b) {
        unsigned char* area;
        if (o.fenced) {
            // the area ends at the guard page, or 16 bytes before it when the
            // start must not be 32-byte aligned
            const size_t gap = o.not32 && area_bytes_ % 32 == 0 ? 16 : 0;
            // The canary behind the area shrinks to the gap, 0 or 16 bytes, since the guard page
            // begins there. A 48-byte area ending on the page already starts 16 past a 32-byte
            // boundary and needs no gap; a 64-byte one does.
            tail_bytes_ = gap;
            fences_.push_back(
                std::make_unique<tavn_host::guarded_bytes>(canary_bytes + area_bytes_ + gap, tavn_host::guard::after));
            area = static_cast<unsigned char*>(fences_.back()->data()) + canary_bytes;
        } else {
            // The extra 64 bytes cover the shift of the start, at most 31 for rounding up and 16
            // for not32. Growing blocks_ moves the inner vectors but not their heap bytes, so
            // pointers kept in area_ stay valid.
            blocks_.emplace_back(2 * canary_bytes + area_bytes_ + 64);
            unsigned char* base = blocks_.back().data();
            uintptr_t p = reinterpret_cast<uintptr_t>(base) + canary_bytes;
            p = (p + 31) & ~uintptr_t(31);
            if (o.not32) p += 16;
            area = reinterpret_cast<unsigned char*>(p);
        }
        fill_canary(area - canary_bytes, canary_bytes);
        for (size_t i = 0; i < area_bytes_; i += 4) std::memcpy(area + i, &marker, 4);
        fill_canary(area + area_bytes_, tail_bytes_);
        area_[b] = reinterpret_cast<float*>(area);
    }
}

outputs::~outputs() = default;

// Sample 4g + k is one float in each plane, or four in a row in the block. For g = 1, k = 2, ch =
// 3 that is area_[3][6] transposed and area_[0][27] interleaved.
ref::colors4 outputs::group(uintptr_t g) const {
    ref::colors4 r{};
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 4; ++ch)
            r.c[k].v[ch] = transposed_ ? area_[ch][4 * g + k] : area_[0][16 * g + 4 * k + ch];
    return r;
}

bool outputs::group_untouched(uintptr_t g) const {
    const int buffers = transposed_ ? 4 : 1;
    const size_t per = transposed_ ? 16 : 64;
    for (int b = 0; b < buffers; ++b) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(area_[b]) + g * per;
        for (size_t i = 0; i < per; i += 4) {
            // Compared as integers because the marker is a NaN, which as a float would differ even
            // from itself.
            uint32_t v;
            std::memcpy(&v, p + i, 4);
            if (v != marker) return false;
        }
    }
    return true;
}

::testing::AssertionResult outputs::canaries_intact() const {
    const int buffers = transposed_ ? 4 : 1;
    for (int b = 0; b < buffers; ++b) {
        const unsigned char* a = reinterpret_cast<const unsigned char*>(area_[b]);
        if (!canary_ok(a - canary_bytes, canary_bytes))
            return ::testing::AssertionFailure() << "bytes before buffer " << b << " written";
        // With a fenced area and no gap tail_bytes_ is 0 and this check passes at once; a write
        // past the end then hits the guard page.
        if (!canary_ok(a + area_bytes_, tail_bytes_))
            return ::testing::AssertionFailure()
                   << "bytes after the last group of buffer " << b << " written (" << groups_ << " groups)";
    }
    return ::testing::AssertionSuccess();
}

int slot_of(bool transposed, int bits) {
    return (transposed ? TAVN_T_READ_ARRAY_2D_FF : TAVN_I_READ_ARRAY_2D_FF) + bits;
}

tavn_slot span_slot(level l, bool transposed, int bits) {
    return (transposed ? check::transposed(l) : check::interleaved(l))[slot_of(transposed, bits)];
}

// Takes the slot as it is, without a null test, which check_span makes beforehand. The outputs
// must have been built for the same layout with at least group_count(a.count) groups.
int32_t call(level l, bool transposed, int bits, const image_desc& d, const args& a, outputs& out) {
    const tavn_slot f = span_slot(l, transposed, bits);
    if (transposed)
        return tavn_host::call_read_array_transposed(l, f, &d, a.start, a.count, out.plane(0), out.plane(1),
                                                     out.plane(2), out.plane(3), vec(a.origin), vec(a.step));
    return tavn_host::call_read_array(l, f, &d, a.start, a.count, out.colors(), vec(a.origin), vec(a.step));
}

// The descriptor is captured by reference, so it must outlive the returned function. The group
// number is ignored: the expectation depends on the positions alone.
expect_fn from_read4(level l, bool transposed, int bits, const image_desc& d) {
    return [l, transposed, bits, &d](uintptr_t, const read4::lanes& at) {
        return transposed ? read4::call_transposed(l, bits, d, at) : read4::call(l, bits, d, at);
    };
}

expect_fn from_reference(const image_desc& d, int bits) {
    return [&d, bits](uintptr_t, const read4::lanes& at) {
        return (bits & 16) ? ref::read4_linear(d, bits, at.x, at.y) : ref::read4_nearest(d, bits, at.x, at.y);
    };
}

expect_fn from_groups(std::vector<ref::colors4> groups) {
    return [groups = std::move(groups)](uintptr_t g, const read4::lanes&) {
        return g < groups.size() ? groups[g] : ref::colors4{};
    };
}

ref::span_request request_of(const args& a) {
    return ref::span_request{a.start, a.count, a.origin[0], a.origin[1], a.step[0], a.step[1]};
}

expect_fn from_span_reference(const image_desc& d, int bits, bool transposed, const args& a) {
    return from_groups(ref::read_span(d, bits, transposed, request_of(a)));
}

std::string show(const args& a) {
    char buf[100];
    std::snprintf(buf, sizeof buf, "start %d count %llu", a.start, static_cast<unsigned long long>(a.count));
    return std::string(buf) + "\n  " + show_floats("origin", a.origin) + "\n  " + show_floats("step", a.step);
}

::testing::AssertionResult check_span(level l, bool transposed, int bits, const image_desc& d, const args& a,
                                      const expect_fn& want, const compare_options& o) {
    const uintptr_t n = group_count(a.count);
    outputs out(transposed, n, o.layout);
    const int slot = slot_of(transposed, bits);
    const auto where = [&] {
        return std::string(tavn_host::level_name(l)) + (transposed ? " transposed" : " interleaved") + " slot " +
               std::to_string(slot) + " (bits " + std::to_string(bits) + ")\n  " + show(a);
    };
    if (!span_slot(l, transposed, bits)) return ::testing::AssertionFailure() << where() << "\n  slot is null";
    const int32_t r = call(l, transposed, bits, d, a, out);
    if (r != 0) return ::testing::AssertionFailure() << where() << "\n  returned " << r;
    // Canaries come before colours, so a write outside the buffers is reported as such and not
    // hidden behind a colour mismatch.
    if (auto c = out.canaries_intact(); !c) return ::testing::AssertionFailure() << where() << "\n  " << c.message();
    sample_walk w(a.start);
    for (uintptr_t g = 0; g < n; ++g, w.next()) {
        const read4::lanes at = positions(a, w.t);
        const ref::colors4 e = want(g, at);
        const ref::colors4 got = out.group(g);
        // All four lanes count, even past a.count: count 5 makes two groups, and samples 5 to 7
        // are compared too, unless marked free.
        for (int k = 0; k < 4; ++k) {
            if (e.free[k]) continue;
            const bool ok = o.nan_any ? check::same_bits_nan_any(got.c[k], e.c[k]) : check::same_bits(got.c[k], e.c[k]);
            if (ok) continue;
            char buf[300];
            std::snprintf(buf, sizeof buf,
                          "\n  group %llu lane %d (sample %llu) t = %.9g at x = %.9g [%08x], y = %.9g [%08x]",
                          static_cast<unsigned long long>(g), k, static_cast<unsigned long long>(4 * g + k), w.t[k],
                          at.x[k], check::bits_of(at.x[k]), at.y[k], check::bits_of(at.y[k]));
            return ::testing::AssertionFailure()
                   << where() << buf << "\n  got  " << check::show(got.c[k]) << "\n  want " << check::show(e.c[k]);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult check_both_layouts(level l, int bits, const image_desc& d, const args& a,
                                              const expect_fn& want, const compare_options& o) {
    if (auto r = check_span(l, false, bits, d, a, want, o); !r) return r;
    return check_span(l, true, bits, d, a, want, o);
}

::testing::AssertionResult check_against_read4(level l, int bits, const image_desc& d, const args& a,
                                               const compare_options& o) {
    if (auto r = check_span(l, false, bits, d, a, from_read4(l, false, bits, d), o); !r) return r;
    return check_span(l, true, bits, d, a, from_read4(l, true, bits, d), o);
}

::testing::AssertionResult check_against_reference(level l, int bits, const image_desc& d, const args& a,
                                                   const compare_options& o) {
    if (auto r = check_span(l, false, bits, d, a, from_span_reference(d, bits, false, a), o); !r) return r;
    return check_span(l, true, bits, d, a, from_span_reference(d, bits, true, a), o);
}

}  // namespace span_check
