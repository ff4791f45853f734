#pragma once

// The ally's look: a computer monitor walking on two thin legs in sneakers, with thin arms in white
// cartoon gloves and a bow tie under its screen, the screen glowing with a big friendly cartoon face (round
// eyes, a wide smile, rosy cheeks) on a calm coloured screen. It is built to read as the opposite of a
// nextbot: a clean machine-drawn smile, no teeth, no photo. The root stands on the ground at its origin and
// faces +Z; the whole thing is 1.55 m tall and 0.9 m wide (a box collider of 0.9 x 1.55 x 0.3 m centred 0.78
// m up holds it).

#include <cstdint>
#include <vector>

#include "game/roles/AssetRefs.h"

namespace engine {
class GameObject;
}

namespace content {

class HumanWalkCycle;

inline constexpr int kAllyScreenCount = 4;
// Screen picture size, pixels: the screen is 0.8 x 0.55 m.
inline constexpr int kAllyScreenWidth = 192;
inline constexpr int kAllyScreenHeight = 132;

// RGBA, rows top to bottom; `index` wraps around the count (colours and smile change).
std::vector<uint8_t> AllyScreenPixels(int index);
// Shared per index, made on first use.
SpriteRef AllyScreenPicture(int index);

struct AllyParts {
    engine::GameObject* screen = nullptr; // the glowing picture, a child of "Monitor"
    engine::GameObject* legLeft = nullptr;
    engine::GameObject* legRight = nullptr;
    HumanWalkCycle* walk = nullptr; // added to `root`: the legs step while it moves
};

// Builds "Monitor" (casing with the arms, screen, antenna) and "Leg L" / "Leg R" under `root`.
AllyParts BuildAllyLook(engine::GameObject& root, int index);

} // namespace content
