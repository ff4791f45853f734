#pragma once

// The nextbots' faces: grotesque heads drawn from pixels like a photo cut out with scissors,
// a paper-white edge around the head and full transparency outside it (for an alpha-tested,
// camera-facing sprite). Each index is its own creature: skin, head shape, eyes, brows, mouth,
// hair and expression all change, so no two read alike even from across a room.

#include <cstdint>
#include <vector>

#include "game/roles/AssetRefs.h"

namespace content {

inline constexpr int kNextbotFaceCount = 12;
// Pixels per side. A face shown 1.9 m tall at 2 m fills most of a 720-line view, so 256 keeps
// it sharp there; at 10 m the bold features still span several screen pixels each.
inline constexpr int kNextbotFaceSize = 256;

// RGBA, rows top to bottom, kNextbotFaceSize² pixels. `index` wraps around the count.
std::vector<uint8_t> NextbotFacePixels(int index);
// A new texture of those pixels (callers share it; see NextbotSkins.h for the cached set).
SpriteRef MakeNextbotFace(int index);
// A short name of the creature ("Grinner", "Howler"), for object and clip names.
const char* NextbotFaceName(int index);

} // namespace content
