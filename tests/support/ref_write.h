// Reference of the writes: integer conversions by exact integer rounding
// (no float conversion involved), and the group structure of the span
// write, from which a test knows how much of a source may be read.
#pragma once

#include <cstdint>
#include <vector>

namespace ref {

// Rounding directions, named independently of <cfenv>.
enum class rounding { nearest_even, downward, upward, toward_zero };

// The float32 nearest to v in the given direction, computed from the bits.
float int_to_float(int64_t v, rounding mode);

// The single pixels and the groups of four of a span write to a
// destination at byte address d (only d mod 16 matters).
struct span_plan {
    // true for each pixel written alone (read: 4 bytes of its element)
    std::vector<bool> single;
};
span_plan plan_span(uintptr_t d, uint64_t count);

// Bytes of the source a span write may read: interleaved groups read whole
// colours, single pixels only their R value.
uint64_t span_source_bytes(uintptr_t d, uint64_t count, bool transposed);

}  // namespace ref
