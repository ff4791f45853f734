#pragma once

#include "game/modes/PlayerAfterlife.h"

namespace engine {
struct Template;
}

namespace content {

// The player: capsule, character, movement, camera holder and pivot, the world and weapon
// cameras, the arms with the inventory of every weapon, the knife, and the input connections.
// Objects named "Ads" and "Hard" (the gameplay panel's two paid controls) are its children. The
// player's body (Player) is on the root, tagged "Player"; its respawn panel is not under the
// player (see kPlayerAfterlifeName).
const engine::Template& PlayerTemplate();

// The names of the player's afterlife, its respawn panel and button (see PlayerAfterlife.h), which the
// template makes and the levels look up.
using ::kPlayerAfterlifeName;
using ::kRespawnButtonName;
using ::kRespawnPanelName;

} // namespace content
