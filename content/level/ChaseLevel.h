#pragma once

// The chase round as a map puts it together: the Level with its panels on a canvas of their
// own (countdown digit, round clock, fly-energy gauge, respawn panel, game-over panel with the
// tally and the restart and menu buttons), the nextbot and human templates, the skins, the
// player at his spawn with the level's respawn panel as his, the timed advert, and the world
// pieces: the hookup that binds "Interact" and the time-speed keys, portals and light switches.
//
// Object paths for scripted clicks (`ui click PATH`):
//   "Chase Level Panels/Respawn Panel/Respawn", ".../Game Over Panel/Restart", ".../Game Over Panel/Menu".

#include <cstdint>
#include <string_view>
#include <vector>

#include "content/world/WorldPieces.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
} // namespace engine
class Level;

namespace content {

struct ChaseLevelSetup {
    // Spawn, revive and respawn points, in order: nextbot i and human i start at point i.
    std::vector<engine::Ref<engine::GameObject>> walkPoints;
    engine::Vec3 playerSpawn{0.0f};
    float playerYaw = 0.0f; // degrees, 0 looks along +Z
    // A player the scene has already placed (a map scene puts him at its spawn); none: the level
    // makes one at playerSpawn.
    engine::Ref<engine::GameObject> player;
    int nextbots = 7;
    int humans = 5;
    int roundSeconds = 250;
    // Nextbot skin indices (NextbotSkin); each nextbot draws one, no two the same. Empty: all.
    std::vector<int> skins;
    uint32_t humanLook = 0;       // HumanTemplate seed
    float advertSeconds = 180.0f; // seconds of play between timed adverts
    // Portals and light switches to place. Left empty, the built-in maps get their own: a portal
    // in "yellow_rooms" to "yard" 4 m behind the spawn, and in each a switch 2.5 m ahead of it,
    // 1.4 m to the right, facing the player.
    std::vector<PortalPlacement> portals;
    struct SwitchPlacement {
        engine::Vec3 position{0.0f};
        float yaw = 0.0f; // degrees
    };
    std::vector<SwitchPlacement> switches;
};

inline constexpr std::string_view kChasePanelsName = "Chase Level Panels";
inline constexpr std::string_view kStartTimerPanelName = "Start Timer Panel";
inline constexpr std::string_view kRoundTimerPanelName = "Round Timer Panel";
inline constexpr std::string_view kFlyGaugeName = "Fly Gauge";
inline constexpr std::string_view kGameOverPanelName = "Game Over Panel";
inline constexpr std::string_view kRestartButtonName = "Restart";
inline constexpr std::string_view kMenuButtonName = "Menu";
// The respawn panel and its button carry the player's own names (kRespawnPanelName,
// kRespawnButtonName in game/modes/PlayerAfterlife.h).

// Builds the round into the scene being built; call it from a scene builder. Returns the level.
Level& AddChaseLevel(engine::Engine& engine, const ChaseLevelSetup& setup);

} // namespace content
