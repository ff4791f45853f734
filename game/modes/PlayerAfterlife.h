#pragma once

#include <string_view>

// The root object the player template makes beside the player for what must outlive his
// death: the death sound and a canvas with the respawn panel (hidden) and its button. A level
// respawns the player from that button: PATH "Player Afterlife/Respawn Panel/Respawn".
inline constexpr std::string_view kPlayerAfterlifeName = "Player Afterlife";
inline constexpr std::string_view kRespawnPanelName = "Respawn Panel";
inline constexpr std::string_view kRespawnButtonName = "Respawn";
