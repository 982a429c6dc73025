// The shared driver of the span read tests: guarded output buffers, the
// call of a span slot through the host, the positions of each group as the
// span frame forms them, and a bit-exact group-by-group comparison.
//
// A span of `count` samples is read in groups of four; sample 4g + k sits
// in lane k of group g at x = ox + dx * t, y = oy + dy * t, where t is lane
// k of the float vector float(start + k) (int32 sum, wrapping) advanced by
// 4.0 once per group.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "read4_check.h"
#include "ref_read4.h"
#include "ref_span.h"

namespace span_check {

using check::level;

// The arguments of one span read. Lanes 2 and 3 of origin and step are
// passed as given (zeros unless a test sets them).
struct args {
    int32_t start = 0;
    uintptr_t count = 0;
    float origin[4] = {0, 0, 0, 0};
    float step[4] = {0, 0, 0, 0};
};

// (count + 3) / 4 in the width of count: the counts within 3 of the top
// wrap to no group.
inline uintptr_t group_count(uintptr_t count) { return (count + 3) / 4; }

// The sample indices of the groups in order, as the frame forms them.
struct sample_walk {
    float t[4];
    explicit sample_walk(int32_t start);
    void next();  // each lane + 4.0f, rounded in float32
};

// Group positions: x = ox + dx * t, y = oy + dy * t, product rounded before
// the sum.
read4::lanes positions(const args& a, const float t[4]);

// Every position of every group, the lanes past count included, lies where
// a kernel may sample under clamp_none: inside the image (normalized
// positions scaled by the sides).
bool inside_for_clamp_none(const image_desc& d, int bits, const args& a);

// Where the output sits.
struct layout_options {
    bool not32 = false;   // 16-byte aligned but not 32-byte aligned
    bool fenced = false;  // the groups end flush against a guard page
};

// The outputs of one span read: one colour block (interleaved) or four
// planes (transposed), each with canaries before the first and after the
// last group and the group area prefilled with a marker pattern.
class outputs {
public:
    outputs(bool transposed, uintptr_t groups, layout_options o = {});
    ~outputs();
    outputs(const outputs&) = delete;
    outputs& operator=(const outputs&) = delete;

    bool transposed() const { return transposed_; }
    uintptr_t groups() const { return groups_; }
    float* colors() const { return area_[0]; }        // interleaved
    float* plane(int ch) const { return area_[ch]; }  // transposed: 0 R .. 3 A
    // The colours of group g, lane k in c[k] (free lanes false).
    ref::colors4 group(uintptr_t g) const;
    // Every byte of group g still holds the marker (the call wrote none).
    bool group_untouched(uintptr_t g) const;
    // The canaries on both sides of every buffer are intact.
    ::testing::AssertionResult canaries_intact() const;

    static constexpr uint32_t marker = 0x7FA5C3E1u;  // a NaN no read returns
    static constexpr size_t canary_bytes = 256;

private:
    bool transposed_;
    uintptr_t groups_;
    size_t area_bytes_;
    size_t tail_bytes_ = canary_bytes;
    std::vector<std::vector<unsigned char>> blocks_;
    std::vector<std::unique_ptr<tavn_host::guarded_bytes>> fences_;
    float* area_[4] = {};
};

// The slot of a span read (field 513 interleaved, 2563 transposed).
int slot_of(bool transposed, int bits);
tavn_slot span_slot(level l, bool transposed, int bits);

// Calls the span slot through the host with these outputs; returns the
// function's result.
int32_t call(level l, bool transposed, int bits, const image_desc& d, const args& a, outputs& out);

// The expected colours of group g at its four positions.
using expect_fn = std::function<ref::colors4(uintptr_t g, const read4::lanes& at)>;

// The four-wide read of the same sampler, level and layout, through the host.
expect_fn from_read4(level l, bool transposed, int bits, const image_desc& d);
// The plain scalar reference of the four-wide read of the sampler.
expect_fn from_reference(const image_desc& d, int bits);

// Precomputed colours, group by group.
expect_fn from_groups(std::vector<ref::colors4> groups);
// The plain scalar reference of the whole span read (ref_span.h): the row
// path of the nearest clamp-to-border span where it applies, the four-wide
// reference per group everywhere else (bits 17 and 18 included, until their
// own paths have a reference).
expect_fn from_span_reference(const image_desc& d, int bits, bool transposed, const args& a);
ref::span_request request_of(const args& a);

struct compare_options {
    bool nan_any = false;  // any NaN matches any NaN
    layout_options layout;
};

// One span read of a level and layout: result 0, every group equal to
// `want` at its positions bit for bit, nothing written outside the groups.
// The message names level, slot, group, lane, the arguments and the bits.
::testing::AssertionResult check_span(level l, bool transposed, int bits, const image_desc& d, const args& a,
                                      const expect_fn& want, const compare_options& o = {});

// Both layouts of a level against the same expectation.
::testing::AssertionResult check_both_layouts(level l, int bits, const image_desc& d, const args& a,
                                              const expect_fn& want, const compare_options& o = {});

// Both layouts of a level, each against the four-wide read of its own
// layout, level and sampler.
::testing::AssertionResult check_against_read4(level l, int bits, const image_desc& d, const args& a,
                                               const compare_options& o = {});

// Both layouts of a level, each against the plain scalar span reference.
::testing::AssertionResult check_against_reference(level l, int bits, const image_desc& d, const args& a,
                                                   const compare_options& o = {});

// The arguments as text, with the bits of every float.
std::string show(const args& a);

}  // namespace span_check
