#pragma once

// "arena": a walled yard to meet the monsters and the people in. One nextbot wakes 11 m in front
// of the player, two humans (the one on the right armed) wander between the walk points, an ally
// stands ahead to the player's left, and a row of pickups of every kind lies ahead to his right. A stand-in
// level (ArenaLevel) provides the walk points and brings the dead back.

#include <array>

#include "engine/core/MathTypes.h"

namespace engine {
class Engine;
class Scene;
class SceneManager;
} // namespace engine

namespace content {

void RegisterArenaScene(engine::SceneManager& scenes);
void BuildArenaScene(engine::Engine& engine, engine::Scene& scene);

// Where things stand, metres (feet on the floor at y = 0). The player faces +Z.
namespace arena {
inline constexpr float kHalfSize = 20.0f; // the floor runs from -20 to 20 on X and Z
inline constexpr engine::Vec3 kPlayerSpawn{0.0f, 0.05f, -14.0f};
inline constexpr engine::Vec3 kNextbotSpawn{0.0f, 0.0f, -3.0f};
// The humans start in view ahead-left and ahead-right of the player, beyond the nextbot's
// spotting radius, so that the player is the one it sees first.
inline constexpr engine::Vec3 kHumanSpawn{-9.0f, 0.0f, -12.0f};
inline constexpr engine::Vec3 kArmedHumanSpawn{9.0f, 0.0f, -12.0f};
inline constexpr engine::Vec3 kAllyPosition{-4.0f, 0.0f, -9.0f};
// The pickups: one of each kind of look, in a row along +X from the first.
inline constexpr std::array<int, 9> kLootTypes{0, 1, 4, 8, 9, 13, 19, 22, 23};
inline constexpr engine::Vec3 kLootRowStart{4.0f, 0.0f, -9.0f};
inline constexpr float kLootSpacing = 1.6f;
// Left free for the props: a practice target by the west wall to the player's left, a barrel in
// the corner behind the west cover wall.
inline constexpr engine::Vec3 kPracticeTargetSpot{-14.0f, 0.0f, -8.0f};
inline constexpr engine::Vec3 kExplosiveBarrelSpot{-8.0f, 0.0f, 8.0f};
inline constexpr std::array<engine::Vec3, 8> kWalkPoints{{
    {-15.0f, 0.0f, -15.0f},
    {15.0f, 0.0f, -15.0f},
    {-15.0f, 0.0f, 15.0f},
    {15.0f, 0.0f, 15.0f},
    {0.0f, 0.0f, 15.0f},
    {-15.0f, 0.0f, 0.0f},
    {15.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 5.0f},
}};
} // namespace arena

} // namespace content
