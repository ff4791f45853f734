#pragma once

// A nextbot's look: its face and its own looping sound, one pair per index. Made on first use
// and kept for the whole process (clips are engine objects that sources hold by reference).

#include <string>

#include "content/bots/NextbotFaces.h"
#include "game/roles/AssetRefs.h"

namespace content {

struct NextbotSkinLook {
    std::string name;   // "Grinner"
    SpriteRef face;     // kNextbotFaceSize² RGBA, transparent outside the cut-out head
    AudioClipRef sound; // seamless loop; play it with loop on
};

inline constexpr int kNextbotSkinCount = kNextbotFaceCount;

// The skin at `index` (wrapping around the count); the same objects every call.
const NextbotSkinLook& MakeNextbotSkin(int index);

// How tall and wide the face stands in the world, metres: a little over a person's height, so
// a nextbot fills a doorway and reads from across a street. Stand it on its feet (pivot 0.5, 0).
inline constexpr float kNextbotSpriteSize = 2.0f;

} // namespace content
