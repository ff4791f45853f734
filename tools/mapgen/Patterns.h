#pragma once

// Grey-scale pictures that the newer maps tint with their materials' colours, so that one
// pattern serves several surfaces (a carpet on each floor, walls of two colours) without another
// picture in the file. Each tiles without a seam; `seed` varies the noise.

#include <cstdint>

#include "tools/mapgen/Png.h"

namespace mapgen {

// Smooth plaster or paint: faint clouds and grit around `base` (0..255).
Picture PlasterPattern(uint32_t seed, int base = 224);
// Square tiles, `across` to a side of the picture, with grout lines `grout` pixels wide and each
// tile a little lighter or darker than the next.
Picture TilePattern(uint32_t seed, int across, int grout, int base = 210, int groutShade = 150);
// Carpet or fabric: fine fibres, with a woven cross-hatch when `woven`, and `across` squares of
// carpet tile to a side (0: one piece).
Picture FibrePattern(uint32_t seed, bool woven, int across = 0);
// Wood: long grain along the picture's x, in `planks` boards down its height.
Picture WoodPattern(uint32_t seed, int planks);

} // namespace mapgen
