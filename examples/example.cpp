// The main job: load the library, pick the table for this processor, make
// an image, read it through several samplers and print what was read.
#include <host.h>

#include <cstdio>

using namespace tavn_host;

int main() {
    const library& lib = default_library();
    const level lv = pick_level();
    std::printf("library %s\nlevel %s\n", lib.path().c_str(), level_name(lv));
    const tavn_slot* t = lib.transposed(lv);

    image img(4, 3, 2);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) img.set(x, y, z, 1.0f + x + 10.0f * y + 100.0f * z);
    const image_desc d2 = img.desc_2d(), d3 = img.desc_3d(), d1 = img.desc_1d();

    auto show = [](const char* what, tavn_float4 c) {
        std::printf("%-44s (%g, %g, %g, %g)\n", what, c[0], c[1], c[2], c[3]);
    };
    struct { const char* name; int bits; tavn_float4 coord; } reads2d[] = {
        {"2D nearest clamp_none (2.5, 1.5)", sampler_bits(tavn_clamp_none, false, false), {2.5f, 1.5f, 0, 0}},
        {"2D nearest clamp (-0.5, 1.5)", sampler_bits(tavn_clamp, false, false), {-0.5f, 1.5f, 0, 0}},
        {"2D nearest clamp_edge (9.0, -3.0)", sampler_bits(tavn_clamp_edge, false, false), {9.0f, -3.0f, 0, 0}},
        {"2D normalized repeat (1.25, 0.5)", sampler_bits(tavn_clamp_repeat, true, false), {1.25f, 0.5f, 0, 0}},
        {"2D normalized mirrored repeat (1.25, 0.5)", sampler_bits(tavn_clamp_mirrored_repeat, true, false),
         {1.25f, 0.5f, 0, 0}},
    };
    for (auto& r : reads2d)
        show(r.name, as<tavn_read_ff_fn>(t[TAVN_T_READ_2D_FF + r.bits])(&d2, r.coord));
    show("1D nearest clamp_edge x = 2.7", as<tavn_read_ff_fn>(t[TAVN_T_READ_1D_FF + 2])(&d1, tavn_float4{2.7f, 0, 0, 0}));
    show("3D nearest clamp_none (3.5, 2.5, 1.5)",
         as<tavn_read_ff_fn>(t[TAVN_T_READ_3D_FF + 0])(&d3, tavn_float4{3.5f, 2.5f, 1.5f, 0}));
    show("2D integer coordinates clamp_edge (7, 1)",
         as<tavn_read_fi_fn>(t[TAVN_T_READ_2D_FI + 2])(&d2, tavn_int4{7, 1, 0, 0}));
    show("3D integer coordinates clamp (1, 2, 1)",
         as<tavn_read_fi_fn>(t[TAVN_T_READ_3D_FI + 1])(&d3, tavn_int4{1, 2, 1, 0}));
    return 0;
}
