/*
 * Runs a test body over each combination of shape, guard side and sampler, and builds the images
 * it reads. An image is filled once, viewed through one descriptor and shared by its sampler
 * cases, while each case gets its own seed. The shapes and the bitwise fill serve plans whose rows
 * do not start on float boundaries.
 */
#include "differential.h"

#include <cstring>

namespace differential {

std::string show(const shape& s) {
    std::string r = std::to_string(s.w) + "x" + std::to_string(s.h);
    if (s.depth != 1) r += "x" + std::to_string(s.depth);
    if (s.row_pitch) r += " row pitch " + std::to_string(s.row_pitch);
    if (s.slice_pitch) r += " slice pitch " + std::to_string(s.slice_pitch);
    return r;
}

void run(const plan& p, const std::function<void(const case_&)>& body) {
    uint32_t seed = p.first_seed;
    for (const shape& sh : p.shapes)
        for (tavn_host::guard side : {tavn_host::guard::after, tavn_host::guard::before}) {
            tavn_host::image img(sh.w, sh.h, sh.depth, side, sh.row_pitch, sh.slice_pitch);
            p.fill(img);
            const image_desc d = p.view(img);
            for (int bits : p.samplers) {
                // The case holds references to the image, descriptor and shape of this iteration,
                // so body must not keep it after returning.
                const case_ c{img, d, sh, side, bits, seed++};
                SCOPED_TRACE("image " + show(sh) +
                             (side == tavn_host::guard::after ? ", guard after" : ", guard before") +
                             ", sampler bits " + std::to_string(bits) + ", seed " + std::to_string(c.seed));
                body(c);
                // A fatal assertion only leaves body, so the loops have to check for it to stop.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
}

// Pitches are in bytes: three floats take 12, so a pitch of 14 puts row 1 two bytes off the grid.
std::vector<shape> off_grid_shapes() { return {{3, 4, 14}, {6, 3, 27}, {9, 2, 41}, {1, 5, 5}}; }

void fill_bits(tavn_host::image& img, std::mt19937& rng, bool specials) {
    std::uniform_int_distribution<int> pick(0, 15);
    for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // The random part is a multiple of 1/256 below 1, which a float holds exactly
                // while the value is under 65536.
                float v =
                    1.0f + x + 1000.0f * y + 100000.0f * z + std::uniform_int_distribution<int>(0, 255)(rng) / 256.0f;
                uint32_t b;
                std::memcpy(&b, &v, 4);
                if (specials) switch (pick(rng)) {
                        case 0:
                            b = 0x80000000u;  // -0.0
                            break;
                        case 1:
                            b = (rng() & 1) ? 0x7F800000u : 0xFF800000u;
                            break;
                        case 2:
                            // The low bit keeps the payload nonzero whatever the random bits are.
                            b = 0x7FC00000u | (rng() & 0x3FFFFF) | 1u;
                            break;
                        case 3:
                            b = rng() & 0x807FFFFFu;  // subnormal or zero
                            break;
                        case 4:
                            b ^= 0x80000000u;
                            break;
                        default:
                            break;
                    }
                img.set_bits(x, y, z, b);
            }
}

}  // namespace differential
