// Checks across the one-pixel families: reads and writes that touch only
// the descriptor and the host-table entries they need.
#include <dlfcn.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "levels.h"
#include "read_calls.h"
#include "samplers.h"

using namespace check;
using tavn_host::guard;
using tavn_host::image;

// ---- descriptor and host tables against guard pages ----

// A descriptor copy flush against a guard page on one side, and host tables
// of which only round_limit is readable (the one entry any of these reads
// may take, and only at the SSE3 level for an image array).
struct fenced_desc {
    tavn_host::guarded_bytes desc_bytes;
    tavn_host::guarded_bytes consts;
    image_desc* d;
    fenced_desc(const image_desc& src, guard side, bool consts_after)
        : desc_bytes(sizeof(image_desc), side),
          consts(consts_after ? TAVN_CONST_ROUND_LIMIT + 16 : TAVN_CONST_VECTORS_BYTES - TAVN_CONST_ROUND_LIMIT,
                 consts_after ? guard::after : guard::before) {
        d = static_cast<image_desc*>(desc_bytes.data());
        *d = src;
        char* c = static_cast<char*>(consts.data());
        if (!consts_after) c -= TAVN_CONST_ROUND_LIMIT;  // everything before round_limit faults
        std::memcpy(c + TAVN_CONST_ROUND_LIMIT,
                    static_cast<const char*>(tavn_host::const_vectors()) + TAVN_CONST_ROUND_LIMIT, 16);
        d->const_vectors = c;
        d->mask_vectors = nullptr;
    }
};

class GuardPages : public check::by_level {};
TAVN_LEVEL_SUITE(GuardPages);

// Every one-pixel nearest, integer-coordinate and integer-result read, and
// every write, with its descriptor flush against a guard page and the host
// tables fenced down to the entry it may read (or null where it reads none).
TEST_P(GuardPages, ReadsAndWritesTouchOnlyTheirDescriptorAndTableEntries) {
    const level l = GetParam();
    coords gen(0x5eed7002);
    for (guard side : {guard::after, guard::before}) {
        image img(3, 2, 2, side);
        fill_distinct(img);

        const tavn_slot* t = transposed(l);
        for (bool consts_after : {false, true}) {
            struct kind_def {
                image_desc src;
                int ff, fi, i_f, u_f, i_i, u_i;
                bool array;
            } kinds[] = {
                {img.desc_2d(), TAVN_T_READ_2D_FF, TAVN_T_READ_2D_FI, TAVN_T_READ_2D_IF, TAVN_T_READ_2D_UF,
                 TAVN_T_READ_2D_II, TAVN_T_READ_2D_UI, false},
                {img.desc_3d(), TAVN_T_READ_3D_FF, TAVN_T_READ_3D_FI, TAVN_T_READ_3D_IF, TAVN_T_READ_3D_UF,
                 TAVN_T_READ_3D_II, TAVN_T_READ_3D_UI, false},
                {img.desc_array(), TAVN_T_READ_2D_ARR_FF, TAVN_T_READ_2D_ARR_FI, TAVN_T_READ_2D_ARR_IF,
                 TAVN_T_READ_2D_ARR_UF, TAVN_T_READ_2D_ARR_II, TAVN_T_READ_2D_ARR_UI, true},
            };
            for (const kind_def& k : kinds) {
                fenced_desc f(k.src, side, consts_after);
                if (!(k.array && !tavn_host::has_sse41(l))) f.d->const_vectors = nullptr;
                for (int b : samplers::nearest) {
                    const float x = gen.any(b & 8, 3, false), y = gen.any(b & 8, 2, false),
                                z = gen.any(b & 8, 2, false);
                    if ((b & 7) == ref::clamp_none) continue;  // needs coordinates inside, tested elsewhere
                    const ref::color want = calls::ff(t, k.ff + b, &k.src, x, y, z);
                    EXPECT_TRUE(same_bits(calls::ff(t, k.ff + b, f.d, x, y, z), want))
                        << tavn_host::level_name(l) << " slot " << k.ff + b;
                    calls::xf(true, t, k.i_f + b, f.d, x, y, z);
                    calls::xf(false, t, k.u_f + b, f.d, x, y, z);
                }
                for (int a : samplers::int_coords) {
                    const int32_t x = int32_t(gen.u32() % 3), y = int32_t(gen.u32() % 2), z = int32_t(gen.u32() % 2);
                    const ref::color want = calls::fi(t, k.fi + a, &k.src, x, y, z);
                    EXPECT_TRUE(same_bits(calls::fi(t, k.fi + a, f.d, x, y, z), want))
                        << tavn_host::level_name(l) << " slot " << k.fi + a;
                    calls::xi(true, t, k.i_i + a, f.d, x, y, z);
                    calls::xi(false, t, k.u_i + a, f.d, x, y, z);
                }
            }
            // writes read row_pitch, data and (3D) slice_pitch only
            fenced_desc w2(img.desc_2d(), side, consts_after), w3(img.desc_3d(), side, consts_after);
            w2.d->const_vectors = w3.d->const_vectors = nullptr;
            const tavn_int4 at{0, 1, 1, 0};
            tavn_host::as<tavn_write_fi_fn>(t[TAVN_T_WRITE_2D_FI])(tavn_float4{1, 2, 3, 4}, w2.d, at);
            tavn_host::as<tavn_write_fi_fn>(t[TAVN_T_WRITE_3D_FI])(tavn_float4{1, 2, 3, 4}, w3.d, at);
            tavn_host::as<tavn_write_ii_fn>(t[TAVN_T_WRITE_2D_II])(tavn_int4{5, 0, 0, 1}, w2.d, at);
            tavn_host::as<tavn_write_ii_fn>(t[TAVN_T_WRITE_3D_II])(tavn_int4{5, 0, 0, 1}, w3.d, at);
            tavn_host::as<tavn_write_ui_fn>(t[TAVN_T_WRITE_2D_UI])(tavn_uint4{7, 0, 0, 1}, w2.d, at);
            tavn_host::as<tavn_write_ui_fn>(t[TAVN_T_WRITE_3D_UI])(tavn_uint4{7, 0, 0, 1}, w3.d, at);
            const float src[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
            tavn_host::as<tavn_write_array_fn>(t[TAVN_T_WRITE_ARRAY_2D_FI])(w2.d, 0, 1, 3, src[0]);
            tavn_host::as<tavn_write_array_fn>(interleaved(l)[TAVN_I_WRITE_ARRAY_2D_FI])(w2.d, 0, 1, 3, src);
            EXPECT_EQ(img.get(2, 1, 0), 9.0f) << tavn_host::level_name(l);
        }
    }
}
