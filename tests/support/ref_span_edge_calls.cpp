/*
 * Runs the library's span read into canary-fenced buffers and compares it with the scalar
 * reference. agrees goes through both layouts: it gets the expected colours from ref::span_edge,
 * the actual ones from call, and checks the fences before the colours. call gathers either layout
 * into one list of colours, so a single comparison serves both.
 */
#include "ref_span_edge_calls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace span_edge {

namespace {

constexpr uint32_t canary = 0x7FBADCA7u;  // a signalling NaN no read produces
constexpr size_t margin = 16;             // floats of canary before and after

// A float buffer whose usable part starts 32-byte aligned, or 16 past it.
struct fenced {
    fenced(size_t floats, bool odd16) : n(floats) {
        // The 16 extra floats cover the alignment: rounding up to 32 bytes and the odd 16 move
        // base by less than 64 bytes, so a full margin remains behind the usable part.
        raw.resize(floats + 2 * margin + 16);
        uintptr_t p = reinterpret_cast<uintptr_t>(raw.data()) + margin * 4;
        p = (p + 31) & ~uintptr_t{31};
        if (odd16) p += 16;
        // base points into raw, so a copy of this object would still point at the old buffer.
        base = reinterpret_cast<float*>(p);
        // Copying the bytes keeps the signalling pattern, which a float assignment may quiet. The
        // usable part is filled too, so a group left unwritten reads as NaN.
        for (auto& v : raw) std::memcpy(&v, &canary, 4);
    }
    bool intact() const {
        for (size_t k = 0; k < raw.size(); ++k) {
            const float* p = raw.data() + k;
            if (p >= base && p < base + n) continue;
            // Compared as bits, because a NaN is unequal to itself.
            uint32_t b;
            std::memcpy(&b, p, 4);
            if (b != canary) return false;
        }
        return true;
    }
    std::vector<float> raw;
    float* base;
    size_t n;
};

tavn_float4 vec(const float v[4]) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

}  // namespace

written call(level l, bool transposed, const image_desc& d, const ref::span_in& in, bool odd16) {
    // Whole groups are written, so a count of 5 needs room for 8 samples.
    const size_t samples = 4 * ref::edge_span_groups(in.count);
    written w;
    w.colors.assign(samples, ref::color{});
    if (!transposed) {
        fenced out(4 * samples, odd16);
        const int32_t rc = tavn_host::call_read_array(l, check::interleaved(l)[interleaved_slot], &d, in.start,
                                                      in.count, out.base, vec(in.origin), vec(in.step));
        for (size_t k = 0; k < samples; ++k) std::memcpy(w.colors[k].v, out.base + 4 * k, 16);
        // A nonzero return code clears canaries_ok as well.
        w.canaries_ok = out.intact() && rc == 0;
    } else {
        // Neighbouring planes get opposite alignments, so one call meets both kinds whatever odd16
        // is.
        fenced r(samples, odd16), g(samples, !odd16), b(samples, odd16), a(samples, !odd16);
        const int32_t rc =
            tavn_host::call_read_array_transposed(l, check::transposed(l)[transposed_slot], &d, in.start, in.count,
                                                  r.base, g.base, b.base, a.base, vec(in.origin), vec(in.step));
        for (size_t k = 0; k < samples; ++k) w.colors[k] = ref::color{{r.base[k], g.base[k], b.base[k], a.base[k]}};
        w.canaries_ok = r.intact() && g.intact() && b.intact() && a.intact() && rc == 0;
    }
    return w;
}

std::string show(const ref::span_in& in) {
    char buf[300];
    // Nine significant digits identify a float32 exactly, so a printed span can be run again.
    std::snprintf(buf, sizeof buf, "start %d count %llu origin (%.9g, %.9g) step (%.9g, %.9g)", in.start,
                  static_cast<unsigned long long>(in.count), in.origin[0], in.origin[1], in.step[0], in.step[1]);
    return buf;
}

::testing::AssertionResult agrees(level l, const image_desc& d, const ref::span_in& in, bool odd16) {
    for (bool transposed : {false, true}) {
        const ref::span_result want = ref::span_edge(d, in, transposed);
        const written got = call(l, transposed, d, in, odd16);
        const std::string where = std::string(tavn_host::level_name(l)) +
                                  (transposed ? " transposed" : " interleaved") + " " + show(in) + " image " +
                                  std::to_string(d.max_index[0] + 1) + " x " + std::to_string(d.max_index[1] + 1) +
                                  " path " + ref::path_name(want.path);
        if (!got.canaries_ok) return ::testing::AssertionFailure() << where << ": wrote outside its groups";
        for (size_t k = 0; k < want.colors.size(); ++k)
            if (!check::same_bits_nan_any(got.colors[k], want.colors[k]))
                return ::testing::AssertionFailure()
                       << where << ": sample " << k << " (group " << k / 4 << ", read as "
                       << static_cast<int>(want.kind[k / 4]) << ") got " << check::show(got.colors[k]) << " want "
                       << check::show(want.colors[k]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace span_edge
