#pragma once

// The sandbox as a map puts it together: the SandboxLevel with its templates (the nextbot and
// every skin, the player's own too, three allies, a crate and a barrel, the map's car when the
// game has one) and its panels on a canvas of their own: the on-foot panel (spawn menu, start
// fight, clear, menu, the get-in button), the driving panel (throttle, brake, left, right, get
// out), the respawn panel and the fly-energy gauge. The player respawns at the map's spawn. A
// picture dropped on the window while it runs joins the spawn menu at once.
//
// Object paths for scripted clicks (`ui click PATH`), under "Sandbox Panels/":
//   "Game Panel/Spawn" opens and closes the spawn menu; in it "Game Panel/Spawn Menu/Nextbot N"
//   (N a skin, 0..11), ".../Spawn Menu/Own/Nextbot N" (the player's own skins, N from 12 in the
//   skin library's order, up to 9 of them), ".../Ally N" (0..2, 2 paid), ".../Box N" (0 crate,
//   1 barrel), ".../Car" (paid); "Game Panel/Start Fight", "Game Panel/Clear", "Game Panel/Menu", "Game
//   Panel/Get In"; "Car Panel/Get Out", "Car Panel/Throttle", ".../Brake", ".../Left", ".../Right" (held);
//   "Respawn Panel/Respawn".

#include <string_view>

namespace engine {
class Engine;
struct Template;
} // namespace engine
class SandboxLevel;

namespace content {

struct MapData;
struct MapSceneParts;

inline constexpr std::string_view kSandboxPanelsName = "Sandbox Panels";
inline constexpr std::string_view kSandboxGamePanelName = "Game Panel";
inline constexpr std::string_view kSandboxSpawnMenuName = "Spawn Menu";
inline constexpr std::string_view kSandboxCarPanelName = "Car Panel";

// Builds the sandbox into the map scene being built (a map scene decorator).
void AddSandbox(engine::Engine& engine, const MapData& map, MapSceneParts& parts);

// The crate the spawn menu places: a loose 0.8 m wooden box of 8 kg.
const engine::Template& SandboxCrateTemplate();

} // namespace content
