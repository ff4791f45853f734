/*
 * Paints grey textures one pixel at a time for materials to tint. The four pattern functions share
 * one scheme: start from a mid or light grey, add small signed offsets for noise, tiles or seams,
 * and pass the sum to Grey, which clamps it to a byte. Layers within a picture mostly use shifted
 * seeds, so that their noise does not line up.
 */
#include "tools/mapgen/Patterns.h"

#include <cstdlib>

#include "tools/mapgen/Noise.h"

namespace mapgen {
namespace {

constexpr int kSize = 128; // pixels a side

void Grey(Picture& p, int x, int y, int v) {
    p.Set(x, y, Clamp8(v), Clamp8(v), Clamp8(v));
}

} // namespace

Picture PlasterPattern(uint32_t seed, int base) {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cloud = FractalNoise(x, y, kSize, 32, seed) - 128;
            const int grit = WhiteNoise(x, y, seed + 1) % 11 - 5;
            Grey(p, x, y, base + cloud / 9 + grit);
        }
    }
    return p;
}

Picture TilePattern(uint32_t seed, int across, int grout, int base, int groutShade) {
    Picture p(kSize, kSize);
    // Integer division: `across` should divide kSize. 4 gives cells of 32 pixels, while 3 would
    // give 42 and leave a strip of 2 pixels at the far edges.
    const int cell = kSize / across;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int tx = x / cell, ty = y / cell;
            // Grout lies only on a cell's low sides; the neighbour's line closes the other two,
            // also across the repeat.
            const bool joint = x % cell < grout || y % cell < grout;
            // Hashed from the tile's indices, so that a whole tile shares one offset from -8 to 8.
            const int tint =
                static_cast<int>(Hash(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), seed) % 17) - 8;
            const int speck = WhiteNoise(x, y, seed + 1) < 14 ? -14 : 0;
            const int cloud = FractalNoise(x, y, kSize, 32, seed + 2) - 128;
            Grey(p, x, y, joint ? groutShade + cloud / 12 : base + tint + speck + cloud / 14);
        }
    }
    return p;
}

Picture FibrePattern(uint32_t seed, bool woven, int across) {
    Picture p(kSize, kSize);
    const int cell = across > 0 ? kSize / across : kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int fibre = WhiteNoise(x, y, seed) % 31 - 15;
            const int tuft = ValueNoise(x, y, 4, kSize / 4, seed + 1) / 12 - 10;
            int v = 170 + fibre + tuft;
            // Two sets of diagonals, four pixels apart. kSize is a multiple of 4, so adding it
            // leaves the pattern unchanged and the lines meet at the picture's edges.
            if (woven && ((x + y) % 4 == 0 || (x - y + kSize) % 4 == 0)) {
                v -= 16;
            }
            if (across > 0) {
                // Carpet tiles laid with their pile turned a quarter each: alternate squares shade.
                v += ((x / cell + y / cell) % 2 == 0) ? 8 : -8;
                if (x % cell == 0 || y % cell == 0) {
                    v -= 22;
                }
            }
            Grey(p, x, y, v);
        }
    }
    return p;
}

Picture WoodPattern(uint32_t seed, int planks) {
    Picture p(kSize, kSize);
    const int board = kSize / planks;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int plank = y / board;
            // Grain: noise stretched eightfold along x, repeating every 16 pixels across.
            const int grain = ValueNoise(x / 8, y, 2, 8, seed + static_cast<uint32_t>(plank)) - 128;
            const int tone = static_cast<int>(Hash(static_cast<uint32_t>(plank), 0, seed) % 25) - 12;
            int v = 180 + grain / 6 + tone + WhiteNoise(x, y, seed + 7) % 7 - 3;
            if (y % board == 0) {
                v -= 50;
            }
            // Each board's butt joint at its own place along the run.
            if (x == static_cast<int>(Hash(static_cast<uint32_t>(plank), 1, seed) % kSize)) {
                v -= 40;
            }
            Grey(p, x, y, v);
        }
    }
    return p;
}

} // namespace mapgen
