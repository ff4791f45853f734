#pragma once

// The hook through which a game mode adds itself to every map scene: the chase level's
// controller takes the walk points, the spawn and the player from here.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

namespace content {

struct MapData;

// What a map scene was built with, handed to the decorator while the scene is being built (in
// its build batch: nothing has had OnCreate yet).
struct MapSceneParts {
    std::vector<engine::Ref<engine::GameObject>> walkPoints; // the file's, in file order, or derived
    bool walkPointsDerived = false;                          // the file marks none
    engine::Ref<engine::GameObject> spawn;                   // where the player starts
    engine::Ref<engine::GameObject> player;                  // the player, placed at the spawn
    std::vector<engine::Ref<engine::GameObject>> loot;       // placed pickups
    std::vector<engine::Ref<engine::GameObject>> props;      // placed props
};

using MapSceneDecorator = std::function<void(engine::Engine&, const MapData&, MapSceneParts&)>;

// The engine's decorator, set once at start-up (none: a map scene is the map and the player
// only). Replaces any decorator set before; each engine holds its own.
void SetMapSceneDecorator(engine::Engine& engine, MapSceneDecorator decorator);
const MapSceneDecorator& GetMapSceneDecorator(engine::Engine& engine);

} // namespace content
