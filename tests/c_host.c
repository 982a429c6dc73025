/* A host written in C99 includes the public header, loads the library and
 * reads and writes an image through the tables of every level it has. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <tavn/tavn.h>

/* Counts failed checks across all levels; main turns any nonzero count into exit status 1, so one
   failure does not stop the later checks. */
static int failures = 0;

/* A four-wide read returns its sixteen floats in xmm0-3 at the SSE levels
 * and in ymm0-1 at the AVX level, which only code built for AVX takes. */
void c_host_read4_transposed_avx(tavn_slot f, const image_desc *d, tavn_float4 x, tavn_float4 y, planes4 *p);

/* The avx flag has to match the level f was taken from, since it selects the function type and
   with it the registers the result is read from. */
static planes4 read4_transposed(tavn_slot f, int avx, const image_desc *d, tavn_float4 x, tavn_float4 y) {
    planes4 p;
    if (avx) {
        c_host_read4_transposed_avx(f, d, x, y, &p);
    } else {
        tavn_float16 r = ((tavn_read4_transposed_fn)f)(d, x, y);
        memcpy(&p, &r, sizeof p);
    }
    return p;
}

static void expect(int ok, const char *what, const char *level) {
    if (!ok) {
        ++failures;
        printf("FAILED: %s at %s\n", what, level);
    }
}

/* Runs the same reads and writes through one level's table, on an image of its own. A level the
   CPU lacks returns before any lookup and counts as no failure. */
static void run_level(void *lib, const char *level, int has_level) {
    char name[64];
    const tavn_slot *t;
    float pixels[12];
    float span[3] = {7.0f, 8.0f, 9.0f};
    image_desc d;
    tavn_float4 c;
    planes4 p;
    int k;
    /* the host's constant tables (zero apart from the entries read) */
    static float consts[TAVN_CONST_VECTORS_BYTES / 4] __attribute__((aligned(16)));
    static int32_t masks[TAVN_MASK_VECTORS_BYTES / 4] __attribute__((aligned(16)));

    if (!has_level) return;
    snprintf(name, sizeof name, "__FunctionTableTransposed_%s", level);
    t = (const tavn_slot *)dlsym(lib, name);
    expect(t != NULL, "transposed table found", level);
    /* expect only records the failure, so a missing table must end the run here before t is
       indexed. */
    if (!t) return;
    /* The TAVN_ offsets are in bytes, hence the division by 4; k fills the four lanes of each
       vector. */
    for (k = 0; k < 4; ++k) {
        consts[TAVN_CONST_HALVES / 4 + k] = 0.5f;
        consts[TAVN_CONST_ONES / 4 + k] = 1.0f;
        consts[TAVN_CONST_ROUND_LIMIT / 4 + k] = 8388608.0f;
        consts[TAVN_CONST_FOURS / 4 + k] = 4.0f;
        /* Copied as integer bits, not converted to float. */
        memcpy(&consts[TAVN_CONST_LANE_INDEX / 4 + k], &k, 4);
        masks[TAVN_MASK_ABS / 4 + k] = 0x7FFFFFFF;
    }

    /* a 4 x 3 image, pixel (x, y) = x + 10 y */
    for (k = 0; k < 12; ++k) pixels[k] = (float)(k % 4 + 10 * (k / 4));
    memset(&d, 0, sizeof d);
    for (k = 0; k < 4; ++k) {
        static const int ext[4] = {4, 3, 1, 1};
        d.max_index[k] = ext[k] - 1;
        d.size[k] = (float)ext[k];
    }
    /* In bytes: 4 pixels of 4 bytes make a row of 16, and 3 rows make 48. */
    d.row_pitch = 16;
    d.slice_pitch = 48;
    d.data = pixels;
    d.const_vectors = consts;
    d.mask_vectors = masks;

    /* x = 9 is held to column 3 and y = 1.5 lies in row 1, giving 3 + 10 = 13. */
    c = ((tavn_read_ff_fn)t[TAVN_T_READ_2D_FF + TAVN_SAMPLER_BITS(tavn_clamp_edge, 0, 0)])(
        &d, (tavn_float4){9.0f, 1.5f, 0.0f, 0.0f});
    expect(c[0] == 13.0f && c[1] == 0.0f && c[2] == 0.0f && c[3] == 1.0f, "nearest clamp_edge read", level);

    /* x - 0.5 = -0.75 puts the taps at columns -1 and 0, the latter weighted 0.25. y - 0.5 = 1 is
       row 1 alone, so red is 0.25 * 10 = 2.5, and the zero border leaves alpha at 0.25. */
    c = ((tavn_read_ff_fn)t[TAVN_T_READ_2D_FF + TAVN_SAMPLER_BITS(tavn_clamp, 0, 1)])(
        &d, (tavn_float4){-0.25f, 1.5f, 0.0f, 0.0f});
    expect(c[0] == 2.5f && c[3] == 0.25f, "bilinear clamp read", level);

    p = read4_transposed(t[TAVN_T_READ4_2D_FF + TAVN_SAMPLER_BITS(tavn_clamp_none, 0, 0)], !strcmp(level, "AVX10"), &d,
                         (tavn_float4){0.5f, 1.5f, 2.5f, 3.5f}, (tavn_float4){2.5f, 2.5f, 2.5f, 2.5f});
    for (k = 0; k < 4; ++k) expect(p.plane[0][k] == 20.0f + k && p.plane[3][k] == 1.0f, "four-wide row run", level);

    /* The writes come after the reads because they change pixels those use: pixel (0, 1), at index
       4, goes from 10 to -5. */
    expect(((tavn_write_array_fn)t[TAVN_T_WRITE_ARRAY_2D_FI])(&d, 1, 0, 3, span) == 1, "span write result", level);
    ((tavn_write_ii_fn)t[TAVN_T_WRITE_2D_II])((tavn_int4){-5, 0, 0, 0}, &d, (tavn_int4){0, 1, 0, 0});
    expect(pixels[0] == 0.0f && pixels[1] == 7.0f && pixels[2] == 8.0f && pixels[3] == 9.0f && pixels[4] == -5.0f,
           "writes", level);
}

int main(void) {
    /* RTLD_NOW makes an unresolved symbol fail here rather than at a later call. */
    void *lib = dlopen(TAVN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        printf("cannot load %s\n", TAVN_LIBRARY_PATH);
        return 1;
    }
    __builtin_cpu_init();
    run_level(lib, "SSE3", __builtin_cpu_supports("sse2"));
    run_level(lib, "SSE41", __builtin_cpu_supports("sse4.1"));
    run_level(lib, "AVX10", __builtin_cpu_supports("avx"));
    dlclose(lib);
    printf("%s\n", failures ? "C host: FAILED" : "C host: all reads and writes as expected");
    return failures != 0;
}
