#pragma once

#include <string_view>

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

// The root object the player template makes beside the player for what must outlive his
// death: the death sound and a canvas with the respawn panel (hidden) and its button. A level
// respawns the player from that button: PATH "Player Afterlife/Respawn Panel/Respawn".
inline constexpr std::string_view kPlayerAfterlifeName = "Player Afterlife";
inline constexpr std::string_view kRespawnPanelName = "Respawn Panel";
inline constexpr std::string_view kRespawnButtonName = "Respawn";

} // namespace content
