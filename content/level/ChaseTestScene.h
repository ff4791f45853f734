#pragma once

// A plain place to play a chase round before the real maps: a flat walled floor 40 m square
// with a few walls to dodge behind, 8 walk points round it and the player in the middle.

#include "content/level/ChaseLevel.h"

namespace engine {
class SceneManager;
}

namespace content {

inline constexpr int kChaseTestWalkPoints = 8;

// Builds the floor, the walls and the walk points, adds them to `setup` (after any it already
// has) and the round with AddChaseLevel. The player's spawn is set to the middle.
Level& BuildChaseTestYard(engine::Engine& engine, engine::Scene& scene, ChaseLevelSetup setup = {});

// The yard with the default round, as a build-list entry.
void BuildChaseTestScene(engine::Engine& engine, engine::Scene& scene);
void RegisterChaseTestScene(engine::SceneManager& scenes); // as "chasetest"

} // namespace content
