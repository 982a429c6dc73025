// The main job: load the library, pick the table for this processor, make
// an image, read it through several samplers and print what was read.
#include <host.h>

#include <cstdio>

using namespace tavn_host;

int main() {
    const library& lib = default_library();
    // The level picks the tables and also how the call_ helpers pass vectors, so a slot must be
    // called with the level whose table it came from.
    const level lv = pick_level();
    std::printf("library %s\nlevel %s\n", lib.path().c_str(), level_name(lv));
    const tavn_slot* t = lib.transposed(lv);

    image img(4, 3, 2);
    // The value encodes the position: (2, 1, 0) holds 13 and (3, 2, 1) holds 124. A printed result
    // therefore tells which texels were read, and no texel starts at 0.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) img.set(x, y, z, 1.0f + x + 10.0f * y + 100.0f * z);
    // All three describe the storage of img, which must outlive them; the writes through d2 at the
    // end are read back with img.get. d3 also serves as the 2D array, its slices being the layers.
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d(), d1 = img.desc_1d();

    auto show = [](const char* what, tavn_float4 c) {
        std::printf("%-44s (%g, %g, %g, %g)\n", what, c[0], c[1], c[2], c[3]);
    };
    // The flags after the addressing mode are normalized, then linear. Both repeat modes need
    // normalized coordinates, or the slot is a function that aborts. At width 4, x = 1.25 repeats
    // to 0.25 and picks column 1, while mirroring gives 0.75 and column 3.
    struct {
        const char* name;
        int bits;
        tavn_float4 coord;
    } reads2d[] = {
        {"2D nearest clamp_none (2.5, 1.5)", sampler_bits(tavn_clamp_none, false, false), {2.5f, 1.5f, 0, 0}},
        {"2D nearest clamp (-0.5, 1.5)", sampler_bits(tavn_clamp, false, false), {-0.5f, 1.5f, 0, 0}},
        {"2D nearest clamp_edge (9.0, -3.0)", sampler_bits(tavn_clamp_edge, false, false), {9.0f, -3.0f, 0, 0}},
        {"2D normalized repeat (1.25, 0.5)", sampler_bits(tavn_clamp_repeat, true, false), {1.25f, 0.5f, 0, 0}},
        {"2D normalized mirrored repeat (1.25, 0.5)",
         sampler_bits(tavn_clamp_mirrored_repeat, true, false),
         {1.25f, 0.5f, 0, 0}},
    };
    // A slot index is the first slot of the field plus the sampler bits. The slot is untyped, so
    // the cast must name the function type of that field.
    for (auto& r : reads2d) show(r.name, as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_FF + r.bits])(&d2, r.coord));
    show("1D nearest clamp_edge x = 2.7",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_1D_FF + 2])(&d1, tavn_float4{2.7f, 0, 0, 0}));
    show("3D nearest clamp_none (3.5, 2.5, 1.5)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_3D_FF + 0])(&d3, tavn_float4{3.5f, 2.5f, 1.5f, 0}));
    // Integer-coordinate fields serve bits 0 to 2 only. Here 2 is clamp_edge, which brings x = 7
    // back to column 3.
    show("2D integer coordinates clamp_edge (7, 1)",
         as<tavn_read_fi_fn>(t[TAVN_T_READ_2D_FI + 2])(&d2, tavn_int4{7, 1, 0, 0}));
    show("3D integer coordinates clamp (1, 2, 1)",
         as<tavn_read_fi_fn>(t[TAVN_T_READ_3D_FI + 1])(&d3, tavn_int4{1, 2, 1, 0}));
    // linear reads of each kind
    show("2D bilinear clamp_none (1.75, 1.25)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_FF + sampler_bits(tavn_clamp_none, false, true)])(
             &d2, tavn_float4{1.75f, 1.25f, 0, 0}));
    // Linear reads weigh texel centres: -0.25 - 0.5 = -0.75, so the border gets weight 0.75 and
    // column 0 gets 0.25.
    show("2D bilinear clamp (-0.25, 1.5)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_FF + sampler_bits(tavn_clamp, false, true)])(
             &d2, tavn_float4{-0.25f, 1.5f, 0, 0}));
    // x = 0 lies midway between column 0 and column 3, which wraps round, so each gets half the
    // weight.
    show("2D normalized bilinear repeat (0.0, 0.5)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_FF + sampler_bits(tavn_clamp_repeat, true, true)])(
             &d2, tavn_float4{0.0f, 0.5f, 0, 0}));
    // These are bits 17, one of the two slots where a 1D field holds a 1D reader instead of the 2D
    // one.
    show("1D linear clamp x = 3.75", as<tavn_read_ff_fn>(t[TAVN_T_READ_1D_FF + sampler_bits(tavn_clamp, false, true)])(
                                         &d1, tavn_float4{3.75f, 0.5f, 0, 0}));
    // Less the half-texel offset the position is (1.25, 0.75, 0.25), so the blend is 1 + 1.25 +
    // 7.5 + 25 = 34.75.
    show("3D trilinear clamp_edge (1.75, 1.25, 0.75)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_3D_FF + sampler_bits(tavn_clamp_edge, false, true)])(
             &d3, tavn_float4{1.75f, 1.25f, 0.75f, 0}));
    // The layer is rounded, not blended: 0.6 selects layer 1.
    show("2D-array bilinear clamp_edge, layer 0.6",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_ARR_FF + sampler_bits(tavn_clamp_edge, false, true)])(
             &d3, tavn_float4{1.75f, 1.25f, 0.6f, 0}));
    {
        tavn_int4 i = as<tavn_read_ii_fn>(t[TAVN_T_READ_2D_II + sampler_bits(tavn_clamp, false, false)])(
            &d2, tavn_int4{2, 1, 0, 0});
        std::printf("%-44s (%d, %d, %d, %d)\n", "read_imagei 2D integer coordinates (2, 1)", i[0], i[1], i[2], i[3]);
    }

    // four lanes on adjacent pixel centres of row 1: one row run
    const tavn_float4 x4 = {0.5f, 1.5f, 2.5f, 3.5f}, y4 = {1.5f, 1.5f, 1.5f, 1.5f};
    // The transposed result has one plane per channel, indexed by lane: plane[0] is R and plane[3]
    // is A.
    planes4 p =
        call_read4_transposed(lv, t[TAVN_T_READ4_2D_FF + sampler_bits(tavn_clamp_edge, false, false)], &d2, x4, y4);
    std::printf("%-44s R (%g, %g, %g, %g) A (%g, %g, %g, %g)\n", "four-wide nearest clamp_edge, row 1", p.plane[0][0],
                p.plane[0][1], p.plane[0][2], p.plane[0][3], p.plane[3][0], p.plane[3][1], p.plane[3][2],
                p.plane[3][3]);
    // TAVN_I_ slots index the interleaved table only, and its result has one whole colour per
    // lane. Lanes 0 and 3 reach past the left and right edges and blend with the border.
    colors4 c = call_read4(lv, lib.interleaved(lv)[TAVN_I_READ4_2D_FF + sampler_bits(tavn_clamp, false, true)], &d2,
                           tavn_float4{-0.25f, 1.75f, 2.0f, 4.25f}, tavn_float4{1.5f, 1.5f, 0.5f, 1.5f});
    for (int k = 0; k < 4; ++k) show("four-wide bilinear clamp, lane", c.color[k]);

    // four trilinear 3D samples between the two slices
    colors4 c3 = call_read4_3d(lv, lib.interleaved(lv)[TAVN_I_READ4_3D_FF + sampler_bits(tavn_clamp_edge, false, true)],
                               &d3, tavn_float4{0.5f, 1.5f, 2.25f, 9.0f}, tavn_float4{0.5f, 1.5f, 2.5f, 1.5f},
                               tavn_float4{0.5f, 1.0f, 1.25f, 1.5f});
    // Lane 1 lies midway between the slices and gives 1 + 1 + 10 + 50 = 62; lane 3 has its x of 9
    // held at column 3.
    for (int k = 0; k < 4; ++k) show("four-wide trilinear 3D clamp_edge, lane", c3.color[k]);

    // spans: nine samples along row 1 from x = 0.75, a whole-number step,
    // then six samples on a diagonal leaving the image (clamp to border)
    alignas(16) float r[12], g[12], b[12], a[12];
    // Sample e lies at x = 0.75 + 0.5e. From e = 6 (x = 3.75) on, both columns of the blend are
    // column 3, so the value stays constant.
    call_read_array_transposed(lv, t[TAVN_T_READ_ARRAY_2D_FF + sampler_bits(tavn_clamp_edge, false, true)], &d2, 0, 9,
                               r, g, b, a, tavn_float4{0.75f, 1.5f, 0, 0}, tavn_float4{0.5f, 0, 0, 0});
    std::printf("%-44s", "span linear clamp_edge, R of 9 samples:");
    for (int e = 0; e < 9; ++e) std::printf(" %g", r[e]);
    std::printf("\n");
    alignas(16) float span_colors[8 * 4];
    call_read_array(lv, lib.interleaved(lv)[TAVN_I_READ_ARRAY_2D_FF + sampler_bits(tavn_clamp, false, true)], &d2, -1,
                    6, span_colors, tavn_float4{1.5f, 1.5f, 0, 0}, tavn_float4{1.0f, 1.0f, 0, 0});
    std::printf("%-44s", "span linear clamp diagonal, (R, A) x 6:");
    // Samples are stored as four floats each, so R is at 4e and A at 4e + 3.
    for (int e = 0; e < 6; ++e) std::printf(" (%g, %g)", span_colors[4 * e], span_colors[4 * e + 3]);
    std::printf("\n");

    // writes: one pixel from an int, then a span of a row, then read back
    as<tavn_write_ii_fn>(t[TAVN_T_WRITE_2D_II])(tavn_int4{-7, 0, 0, 0}, &d2, tavn_int4{1, 2, 0, 0});
    const float span[3] = {0.5f, 0.25f, 0.125f};
    // The span has one float per pixel; three of them from column 1 of row 0 end exactly at the
    // last column. The writes come last because they change texels that the reads above use.
    as<tavn_write_array_fn>(t[TAVN_T_WRITE_ARRAY_2D_FI])(&d2, 1, 0, 3, span);
    std::printf("%-44s", "after the writes, rows 0 and 2:");
    for (int y : {0, 2})
        for (int x = 0; x < 4; ++x) std::printf(" %g", img.get(x, y));
    std::printf("\n");
    return 0;
}
