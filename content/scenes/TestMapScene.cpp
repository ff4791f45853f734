#include "content/scenes/TestMapScene.h"

#include "content/kit/SceneKit.h"
#include "content/player/PlayerTemplate.h"
#include "content/world/WorldPieces.h"
#include "engine/core/Engine.h"
#include "game/world/FallGuard.h"

namespace content {

namespace {

using engine::Vec3;

constexpr Vec3 kGround{0.36f, 0.42f, 0.34f};
constexpr Vec3 kWall{0.72f, 0.7f, 0.66f};
constexpr Vec3 kStep{0.55f, 0.52f, 0.6f};
constexpr Vec3 kRoof{0.5f, 0.36f, 0.3f};
constexpr Vec3 kCrate{0.7f, 0.52f, 0.28f};

void BuildTestMap(engine::Engine& engine, engine::Scene&) {
    AddSun(engine, {50.0f, -30.0f, 0.0f});

    // Ground and the yard's walls: 60 m square, 4 m high.
    AddStaticBox(engine, "Ground", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}, kGround);
    AddStaticBox(engine, "Wall North", {0.0f, 2.0f, 30.0f}, {60.0f, 4.0f, 1.0f}, kWall);
    AddStaticBox(engine, "Wall South", {0.0f, 2.0f, -30.0f}, {60.0f, 4.0f, 1.0f}, kWall);
    AddStaticBox(engine, "Wall East", {30.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 60.0f}, kWall);
    AddStaticBox(engine, "Wall West", {-30.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 60.0f}, kWall);

    // Steps of 0.3 m up to a 0.9 m landing, and beside them a 1 m block that is no step.
    for (int i = 0; i < 3; ++i) {
        const float top = 0.3f * static_cast<float>(i + 1);
        AddStaticBox(engine, "Step " + std::to_string(i + 1),
                     {6.0f, top / 2.0f, 4.0f + 0.6f * static_cast<float>(i)}, {3.0f, top, 0.6f}, kStep);
    }
    AddStaticBox(engine, "Landing", {6.0f, 0.45f, 7.3f}, {3.0f, 0.9f, 2.0f}, kStep);
    AddStaticBox(engine, "Block", {10.0f, 0.5f, 5.0f}, {2.0f, 1.0f, 2.0f}, kWall);

    // A 20 degree ramp up to a 2 m platform.
    AddStaticBox(engine, "Ramp", {-6.0f, 1.0f, 6.0f}, {3.0f, 0.2f, 6.0f}, kStep, {-20.0f, 0.0f, 0.0f});
    AddStaticBox(engine, "Platform", {-6.0f, 1.0f, 10.5f}, {3.0f, 2.0f, 3.0f}, kStep);

    // A roofed corner: posts and a slab 3 m up, low enough that a flight under it stops.
    for (const Vec3 post :
         {Vec3(12, 1.5f, -12), Vec3(20, 1.5f, -12), Vec3(12, 1.5f, -20), Vec3(20, 1.5f, -20)}) {
        AddStaticBox(engine, "Post", post, {0.4f, 3.0f, 0.4f}, kWall);
    }
    AddStaticBox(engine, "Roof", {16.0f, 3.15f, -16.0f}, {9.0f, 0.3f, 9.0f}, kRoof);

    // Loose crates to push and shoot.
    for (int i = 0; i < 6; ++i) {
        AddLooseBox(engine, "Crate " + std::to_string(i + 1),
                    {-4.0f + 1.3f * static_cast<float>(i), 0.4f, -4.0f}, {0.8f, 0.8f, 0.8f}, kCrate, 8.0f);
    }
    AddLooseBox(engine, "Crate Stack", {-1.0f, 1.2f, -4.0f}, {0.8f, 0.8f, 0.8f}, kCrate, 8.0f);

    engine.Instantiate(PlayerTemplate(), {0.0f, 0.05f, -12.0f}, engine::math::kIdentity);
    // Interaction and the game-speed keys, with a switch beside the start to try them on.
    AddWorldHookup(engine, nullptr);
    AddLightSwitch(engine, {2.5f, 0.0f, -9.5f}, 0.0f);
    // Flight clears the walls: a fall off the floor brings him back rather than dropping for ever.
    auto& guard = engine.CreateObject("Fall Guard").AddComponent<FallGuard>();
    guard.killY = -10.0f;
    guard.spawnPosition = {0.0f, 0.05f, -12.0f};
}

} // namespace

void RegisterTestMapScene(engine::SceneManager& scenes) {
    scenes.AddToBuildList("testmap", BuildTestMap);
}

} // namespace content
