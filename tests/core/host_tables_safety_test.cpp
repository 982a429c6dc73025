// The host tables as a hostile host lays them out: each family's reads find
// only the const_vectors entries they may read, the rest of the table
// fenced off by guard pages and every other accessible byte garbage. The
// results must be those of the host's own table, bit for bit.
#include <setjmp.h>
#include <signal.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "check.h"
#include "levels.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::guarded_bytes;
using tavn_host::image;

namespace {

// ---- a fault becomes a test failure instead of a crash ----
sigjmp_buf fault_jump;
void on_fault(int) { siglongjmp(fault_jump, 1); }

template <class F>
bool faults(F body) {
    struct sigaction sa {
    }, old_segv{}, old_bus{};
    sa.sa_handler = on_fault;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, &old_segv);
    sigaction(SIGBUS, &sa, &old_bus);
    bool faulted = false;
    if (sigsetjmp(fault_jump, 1) == 0)
        body();
    else
        faulted = true;
    sigaction(SIGSEGV, &old_segv, nullptr);
    sigaction(SIGBUS, &old_bus, nullptr);
    return faulted;
}

// ---- fenced const_vectors ----
constexpr int ones = TAVN_CONST_ONES, round_limit = TAVN_CONST_ROUND_LIMIT, lane_index = TAVN_CONST_LANE_INDEX;

// A const_vectors table whose readable bytes are [lo, hi) (whole entries),
// the entries of `allowed` in it holding their values and every other
// readable byte a NaN pattern. The bytes below lo or from hi on lie in a
// guard page. lo == hi: nothing is readable.
class fenced_consts {
public:
    fenced_consts(int lo, int hi, std::vector<int> allowed)
        : mem_(4096, lo == 0 && hi != 0 ? guard::after : guard::before) {
        // guard before: the table starts lo bytes before the first readable
        // byte; guard after: it ends at hi, flush with the guard page
        char* first = static_cast<char*>(mem_.data());
        if (lo == hi)
            table_ = first - 4096 + 0x800;  // wholly inside the guard page below
        else if (lo == 0)
            table_ = first + 4096 - hi;
        else
            table_ = first - lo;
        const uint32_t junk = 0x7FC0BAD0u;
        for (int off = lo; off < hi; off += 4) std::memcpy(table_ + off, &junk, 4);
        const char* host = static_cast<const char*>(tavn_host::const_vectors());
        for (int e : allowed) std::memcpy(table_ + e, host + e, 16);
    }
    const void* table() const { return table_; }

private:
    guarded_bytes mem_;
    char* table_;
};

// The two layouts of one allowed set: readable from the lowest allowed
// entry on (guard before), and up to the end of the highest (guard after).
struct fence_pair {
    fenced_consts below, above;
    explicit fence_pair(std::vector<int> allowed)
        : below(allowed.empty() ? 0 : lowest(allowed), allowed.empty() ? 0 : TAVN_CONST_VECTORS_BYTES, allowed),
          above(0, allowed.empty() ? 0 : highest(allowed) + 16, allowed) {}
    static int lowest(const std::vector<int>& a) {
        int m = a[0];
        for (int e : a) m = e < m ? e : m;
        return m;
    }
    static int highest(const std::vector<int>& a) {
        int m = a[0];
        for (int e : a) m = e > m ? e : m;
        return m;
    }
};

// Lane sets that send a four-wide read down each of its paths: row runs
// (with and without weights), pixels two apart, one row in every lane,
// scattered lanes, lanes at the border and beyond, and repeat's wrap.
std::vector<std::array<float, 8>> path_lanes(float W, float H, bool norm) {
    std::vector<std::array<float, 8>> out;
    const auto n = [&](float c, float S) { return norm ? c / S : c; };
    const float rows[] = {1.5f, 1.25f, 0.0f, H, H - 0.25f};
    const float starts[] = {0.5f, 0.75f, 1.5f, W - 3.5f, W - 3.25f, -0.25f};
    for (float y : rows)
        for (float x0 : starts)
            for (float step : {1.0f, 2.0f, 0.0f, -1.0f}) {
                std::array<float, 8> v{};
                for (int k = 0; k < 4; ++k) {
                    v[k] = n(x0 + step * k, W);
                    v[4 + k] = n(y, H);
                }
                out.push_back(v);
            }
    std::array<float, 8> scattered = {n(0.3f, W), n(W - 0.2f, W), n(2.6f, W), n(1.0f, W),
                                      n(0.5f, H), n(H - 0.5f, H), n(1.7f, H), n(H, H)};
    out.push_back(scattered);
    return out;
}

tavn_float4 vec(const float* v) { return tavn_float4{v[0], v[1], v[2], v[3]}; }

// One four-wide read of a slot as 16 bit patterns.
std::array<uint32_t, 16> read4_bits(level l, tavn_slot f, bool transposed, const image_desc& d, const float* x,
                                    const float* y) {
    float r[16];
    if (transposed) {
        const planes4 p = tavn_host::call_read4_transposed(l, f, &d, vec(x), vec(y));
        std::memcpy(r, &p, 64);
    } else {
        const colors4 c = tavn_host::call_read4(l, f, &d, vec(x), vec(y));
        std::memcpy(r, &c, 64);
    }
    std::array<uint32_t, 16> b{};
    for (int k = 0; k < 16; ++k) b[k] = bits_of(r[k]);
    return b;
}

std::array<uint32_t, 32> read8_bits(level l, tavn_slot f, bool transposed, const image_desc& d, const float* x,
                                    const float* y) {
    float r[32];
    if (transposed) {
        const planes8 p = tavn_host::call_read8_transposed(l, f, &d, x, y);
        std::memcpy(r, &p, 128);
    } else {
        const colors8 c = tavn_host::call_read8(l, f, &d, x, y);
        std::memcpy(r, &c, 128);
    }
    std::array<uint32_t, 32> b{};
    for (int k = 0; k < 32; ++k) b[k] = bits_of(r[k]);
    return b;
}

// The entries a four-wide read may read: ones in the transposed reads,
// lane_index in the bilinear ones.
std::vector<int> allowed4(int bits, bool transposed) {
    std::vector<int> a;
    if (transposed) a.push_back(ones);
    if (bits & 16) a.push_back(lane_index);
    return a;
}

class HostTables : public check::by_level {};
TAVN_LEVEL_SUITE(HostTables);

TEST_P(HostTables, FourAndEightWideReadsReadOnlyTheirEntries) {
    const level l = GetParam();
    image img(9, 6, 1, guard::after);
    fill_distinct(img);
    const image_desc host = img.desc_2d();
    int failures = 0;
    for (bool transposed : {false, true})
        for (bool linear : {false, true})
            for (int bits : linear ? samplers::linear : samplers::nearest) {
                const fence_pair fence(allowed4(bits, transposed));

                const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
                const tavn_slot f4 = t[(transposed ? TAVN_T_READ4_2D_FF : TAVN_I_READ4_2D_FF) + bits];
                const tavn_slot f8 = t[(transposed ? TAVN_T_READ8_2D_FF : TAVN_I_READ8_2D_FF) + bits];
                for (const auto& v : path_lanes(host.size[0], host.size[1], bits & 8)) {
                    // clamp_none keeps its lanes inside its caller's limits
                    if ((bits & 7) == 0) {
                        bool inside = true;
                        for (int k = 0; k < 8; ++k) {
                            const float c = (bits & 8) ? v[k] * (k < 4 ? host.size[0] : host.size[1]) : v[k];
                            const float S = k < 4 ? host.size[0] : host.size[1];
                            inside = inside && ((bits & 16) ? c >= 0.5f && c <= S - 0.5f : c > -1.0f);
                        }
                        if (!inside) continue;
                    }
                    const float* x = v.data();
                    const float* y = v.data() + 4;
                    const float x8[8] = {x[0], x[1], x[2], x[3], x[3], x[2], x[1], x[0]};
                    const float y8[8] = {y[0], y[1], y[2], y[3], y[3], y[2], y[1], y[0]};
                    const auto want4 = read4_bits(l, f4, transposed, host, x, y);
                    const auto want8 = read8_bits(l, f8, transposed, host, x8, y8);
                    for (const fenced_consts* fc : {&fence.below, &fence.above}) {
                        image_desc d = host;
                        d.const_vectors = fc->table();
                        d.mask_vectors = nullptr;
                        std::array<uint32_t, 16> got4{};
                        std::array<uint32_t, 32> got8{};
                        const bool bad = faults([&] {
                            got4 = read4_bits(l, f4, transposed, d, x, y);
                            got8 = read8_bits(l, f8, transposed, d, x8, y8);
                        });
                        if ((bad || got4 != want4 || got8 != want8) && ++failures <= 10)
                            ADD_FAILURE() << tavn_host::level_name(l) << (transposed ? " transposed" : " interleaved")
                                          << " bits " << bits << (bad ? " faulted" : " differs") << " with "
                                          << (fc == &fence.below ? "the table fenced below" : "the table fenced above")
                                          << " at x = (" << x[0] << " " << x[1] << " " << x[2] << " " << x[3]
                                          << ") y = (" << y[0] << " " << y[1] << " " << y[2] << " " << y[3] << ")";
                    }
                }
            }
    EXPECT_EQ(failures, 0);
}

// Off the fast paths no host table is read at all: bilinear lanes on
// different rows (rows_uniform fails), nearest lanes that are no row run,
// and clamp-to-border calls with a lane outside.
TEST_P(HostTables, OffTheFastPathsNoEntryIsRead) {
    const level l = GetParam();
    image img(9, 6, 1, guard::before);
    fill_distinct(img);
    const image_desc host = img.desc_2d();
    const float W = host.size[0], H = host.size[1];
    const fenced_consts none(0, 0, {});
    struct lane_set {
        float x[4], y[4];
        bool border_only;  // a lane outside: only clamp-to-border stays off the fast paths
    };
    const lane_set sets[] = {
        {{1.5f, 2.5f, 3.5f, 4.5f}, {1.5f, 2.5f, 1.5f, 1.5f}, false},  // rows differ
        {{1.25f, 2.25f, 3.25f, 4.25f}, {1.25f, 1.25f, 2.75f, 1.25f}, false},
        {{4.5f, 3.5f, 2.5f, 1.5f}, {1.25f, 1.75f, 1.25f, 1.25f}, false},
        {{-0.25f, 1.5f, 2.5f, 3.5f}, {1.5f, 1.5f, 1.5f, 1.5f}, true},  // a run with one lane outside
        {{0.5f, 1.5f, 2.5f, W + 0.5f}, {1.5f, 1.5f, 1.5f, 1.5f}, true},
        {{1.5f, 2.5f, 3.5f, 4.5f}, {1.5f, 1.5f, -1.0f, 1.5f}, true},
    };
    int failures = 0;
    for (bool transposed : {false, true})
        for (bool linear : {false, true})
            for (int bits : linear ? samplers::linear : samplers::nearest)
                for (const lane_set& ls : sets) {
                    if (ls.border_only && (bits & 7) != 1) continue;
                    // nearest lanes on one row that form a run would read ones
                    if (!linear && ls.y[0] == ls.y[1] && ls.y[1] == ls.y[2] && ls.y[2] == ls.y[3] && !ls.border_only)
                        continue;
                    float x[4], y[4];
                    for (int k = 0; k < 4; ++k) {
                        x[k] = (bits & 8) ? ls.x[k] / W : ls.x[k];
                        y[k] = (bits & 8) ? ls.y[k] / H : ls.y[k];
                    }

                    const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
                    const tavn_slot f4 = t[(transposed ? TAVN_T_READ4_2D_FF : TAVN_I_READ4_2D_FF) + bits];
                    const auto want = read4_bits(l, f4, transposed, host, x, y);
                    image_desc d = host;
                    d.const_vectors = none.table();
                    d.mask_vectors = nullptr;
                    std::array<uint32_t, 16> got{};
                    const bool bad = faults([&] { got = read4_bits(l, f4, transposed, d, x, y); });
                    if ((bad || got != want) && ++failures <= 10)
                        ADD_FAILURE() << tavn_host::level_name(l) << (transposed ? " transposed" : " interleaved")
                                      << " bits " << bits << (bad ? " read the host table" : " differs") << " at x = ("
                                      << ls.x[0] << " " << ls.x[1] << " " << ls.x[2] << " " << ls.x[3] << ") y = ("
                                      << ls.y[0] << " " << ls.y[1] << " " << ls.y[2] << " " << ls.y[3] << ")";
                }
    EXPECT_EQ(failures, 0);
}

class Descriptor : public check::by_level {};
TAVN_LEVEL_SUITE(Descriptor);

// Lanes 2 and 3 of size and max_index and the slice pitch of a 2D image
// never change a four-wide, eight-wide or one-pixel 2D read; nor does lane
// 3 a 3D or image-array read.
TEST_P(Descriptor, UnusedLanesChangeNothing) {
    const level l = GetParam();
    image img(7, 5, 3, guard::after);
    fill_distinct(img);
    coords gen(0x6C616E65u);
    int failures = 0;
    const auto spoil = [](image_desc d, int from) {
        for (int k = from; k < 4; ++k) {
            d.size[k] = k == 2 ? NAN : -1.0e30f;
            d.max_index[k] = k == 2 ? INT32_MIN : -7;
        }
        if (from == 2) d.slice_pitch = 0xFFFFFFF0u;
        return d;
    };

    const image_desc d2 = img.desc_2d(), bad2 = spoil(d2, 2);
    for (bool transposed : {false, true})
        for (bool linear : {false, true})
            for (int bits : linear ? samplers::linear : samplers::nearest) {
                const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
                const tavn_slot f4 = t[(transposed ? TAVN_T_READ4_2D_FF : TAVN_I_READ4_2D_FF) + bits];
                for (int n = 0; n < 64; ++n) {
                    float x[4], y[4];
                    for (int k = 0; k < 4; ++k) {
                        if ((bits & 7) == 0) {  // inside clamp_none's limits
                            x[k] = gen.uniform(0.5f, d2.size[0] - 0.5f);
                            y[k] = gen.uniform(0.5f, d2.size[1] - 0.5f);
                            if (n % 2) x[k] = 1.5f + k, y[k] = 2.5f;
                            if (bits & 8) x[k] /= d2.size[0], y[k] /= d2.size[1];
                        } else {
                            x[k] = gen.any(bits & 8, d2.size[0]);
                            y[k] = gen.any(bits & 8, d2.size[1]);
                        }
                    }
                    if (read4_bits(l, f4, transposed, d2, x, y) != read4_bits(l, f4, transposed, bad2, x, y) &&
                        ++failures <= 10)
                        ADD_FAILURE() << tavn_host::level_name(l) << " read4 bits " << bits
                                      << (transposed ? " transposed" : "") << " x0 = " << x[0];
                }
            }
    struct family {
        int field;
        image_desc desc;
        int from;
        int axes;
    };
    const family fams[] = {{TAVN_T_READ_2D_FF, img.desc_2d(), 2, 2},
                           {TAVN_T_READ_3D_FF, img.desc_3d(), 3, 3},
                           {TAVN_T_READ_2D_ARR_FF, img.desc_array(), 3, 2}};
    for (const family& fam : fams)
        for (int bits : samplers::linear) {
            const auto fn = tavn_host::as<tavn_read_ff_fn>(check::transposed(l)[fam.field + bits]);
            const image_desc bad = spoil(fam.desc, fam.from);
            for (int n = 0; n < 64; ++n) {
                float c[3];
                for (int k = 0; k < 3; ++k) {
                    const float S = fam.desc.size[k];
                    c[k] = (bits & 7) == 0 || k >= fam.axes ? gen.uniform(0.5f, S - 0.5f) : gen.any(bits & 8, S);
                    if ((bits & 7) == 0 && (bits & 8) && k < fam.axes) c[k] /= S;
                }
                const tavn_float4 in = {c[0], c[1], c[2], NAN};
                if (!same_bits(to_color(fn(&fam.desc, in)), to_color(fn(&bad, in))) && ++failures <= 10)
                    ADD_FAILURE() << tavn_host::level_name(l) << " field " << fam.field << " bits " << bits << " at ("
                                  << c[0] << ", " << c[1] << ", " << c[2] << ")";
            }
        }

    EXPECT_EQ(failures, 0);
}

// One-pixel linear reads read no host table, but for the SSE3 image-array
// reads' round_limit.
TEST_P(HostTables, OnePixelLinearReadsReadNoEntry) {
    const level l = GetParam();
    image img(5, 4, 3, guard::before);
    fill_distinct(img);
    struct family {
        int field;
        image_desc (image::*desc)() const;
        const char* name;
    };
    const family families[] = {{TAVN_T_READ_2D_FF, &image::desc_2d, "2d"},
                               {TAVN_T_READ_1D_FF, &image::desc_1d, "1d"},
                               {TAVN_T_READ_3D_FF, &image::desc_3d, "3d"},
                               {TAVN_T_READ_2D_ARR_FF, &image::desc_array, "2d_arr"},
                               {TAVN_T_READ_1D_ARR_FF, &image::desc_1d_array, "1d_arr"}};
    const float coords[][4] = {{2.5f, 1.5f, 1.5f, NAN},    {1.75f, 2.25f, 0.25f, 0.0f}, {-0.25f, 1.5f, 2.6f, 0.0f},
                               {4.75f, 3.5f, -1.0f, 0.0f}, {0.5f, 0.5f, 1.5f, 0.0f},    {0.0f, 0.0f, 0.0f, 0.0f}};
    const fence_pair none({}), limit({round_limit});
    int failures = 0;
    for (const family& fam : families) {
        const image_desc host = (img.*fam.desc)();
        const bool array = fam.field == TAVN_T_READ_2D_ARR_FF || fam.field == TAVN_T_READ_1D_ARR_FF;

        const fence_pair& fence = array && l == level::sse3 ? limit : none;
        for (int bits : samplers::linear) {
            const auto fn = tavn_host::as<tavn_read_ff_fn>(check::transposed(l)[fam.field + bits]);
            for (const auto& c : coords) {
                tavn_float4 in = {c[0], c[1], c[2], c[3]};
                if (bits & 8) in = tavn_float4{c[0] / host.size[0], c[1] / host.size[1], c[2], c[3]};
                if ((bits & 7) == 0) {  // clamp_none: inside its limits only
                    bool inside =
                        c[0] >= 0.5f && c[0] <= host.size[0] - 0.5f && c[1] >= 0.5f && c[1] <= host.size[1] - 0.5f;
                    if (fam.field == TAVN_T_READ_3D_FF) inside = inside && c[2] >= 0.5f && c[2] <= host.size[2] - 0.5f;
                    if (fam.field == TAVN_T_READ_3D_FF && (bits & 8)) in[2] = c[2] / host.size[2];
                    if (!inside) continue;
                } else if (fam.field == TAVN_T_READ_3D_FF && (bits & 8)) {
                    in[2] = c[2] / host.size[2];
                }
                const ref::color want = to_color(fn(&host, in));
                for (const fenced_consts* fc : {&fence.below, &fence.above}) {
                    image_desc d = host;
                    d.const_vectors = fc->table();
                    d.mask_vectors = nullptr;
                    ref::color got{};
                    const bool bad = faults([&] { got = to_color(fn(&d, in)); });
                    if ((bad || !same_bits(got, want)) && ++failures <= 10)
                        ADD_FAILURE() << tavn_host::level_name(l) << " " << fam.name << " bits " << bits
                                      << (bad ? " faulted" : " differs") << " at (" << c[0] << ", " << c[1] << ", "
                                      << c[2] << ")";
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
