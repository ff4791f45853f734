#pragma once

namespace engine {
struct Template;
}

namespace content {

// The player: capsule, character, movement, camera holder and pivot, the world and weapon
// cameras, the arms with the inventory of every weapon, the knife, and the input connections.
// Objects named "Ads" and "Hard" (the gameplay panel's two paid controls) are its children.
const engine::Template& PlayerTemplate();

// Object layer of the held weapon and arms: only the weapon camera draws it.
inline constexpr int kWeaponLayer = 8;

} // namespace content
