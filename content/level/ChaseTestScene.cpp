#include "content/level/ChaseTestScene.h"

#include <cmath>
#include <string>

#include "content/kit/SceneKit.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSurface.h"

namespace content {

namespace {

using engine::Vec3;

constexpr float kHalfSize = 20.0f;
constexpr float kWallHeight = 3.0f;
constexpr Vec3 kFloor{0.36f, 0.44f, 0.5f};
constexpr Vec3 kWall{0.72f, 0.7f, 0.66f};
constexpr Vec3 kCover{0.58f, 0.5f, 0.44f};

} // namespace

Level& BuildChaseTestYard(engine::Engine& engine, engine::Scene&, ChaseLevelSetup setup) {
    AddSun(engine, {50.0f, -30.0f, 0.0f});
    const float size = 2.0f * kHalfSize;
    engine::GameObject& floor =
        AddStaticBox(engine, "Floor", {0.0f, -0.5f, 0.0f}, {size, 1.0f, size}, kFloor);
    floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.3f;
    const float h = kHalfSize;
    const float y = kWallHeight / 2.0f;
    AddStaticBox(engine, "Wall North", {0.0f, y, h}, {size, kWallHeight, 0.6f}, kWall);
    AddStaticBox(engine, "Wall South", {0.0f, y, -h}, {size, kWallHeight, 0.6f}, kWall);
    AddStaticBox(engine, "Wall East", {h, y, 0.0f}, {0.6f, kWallHeight, size}, kWall);
    AddStaticBox(engine, "Wall West", {-h, y, 0.0f}, {0.6f, kWallHeight, size}, kWall);
    AddStaticBox(engine, "Cover 1", {-8.0f, y, 6.0f}, {6.0f, kWallHeight, 0.4f}, kCover);
    AddStaticBox(engine, "Cover 2", {8.0f, y, -6.0f}, {6.0f, kWallHeight, 0.4f}, kCover);
    AddStaticBox(engine, "Cover 3", {6.0f, y, 9.0f}, {0.4f, kWallHeight, 5.0f}, kCover);

    // Walk points on a ring 14 m out, the first straight ahead of the player.
    engine::GameObject& points = engine.CreateObject("Walk Points");
    for (int i = 0; i < kChaseTestWalkPoints; ++i) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kChaseTestWalkPoints;
        engine::GameObject& point =
            engine.CreateObject("Walk Point " + std::to_string(i), &points.GetTransform());
        point.GetTransform().SetPosition({14.0f * std::sin(angle), 0.0f, 14.0f * std::cos(angle)});
        setup.walkPoints.emplace_back(&point);
    }
    setup.playerSpawn = {0.0f, 0.05f, 0.0f};
    // Off the walk points' ring, each gate facing the middle: a portal to the yellow rooms (back
    // right), one to a map that is not in the build (left and a little behind, between two walk
    // points: its loading screen says so and leads to the menu), and a switch ahead to his right.
    if (setup.portals.empty()) {
        setup.portals.push_back({{16.0f, 0.0f, -16.0f}, -45.0f, "yellow_rooms", "portal.yellow_rooms"});
        setup.portals.push_back({{-17.0f, 0.0f, -6.0f}, 70.0f, "lost_rooms", "portal.lost_rooms"});
    }
    if (setup.switches.empty()) {
        setup.switches.push_back({{2.0f, 0.0f, 3.0f}, 180.0f});
    }
    return AddChaseLevel(engine, setup);
}

void BuildChaseTestScene(engine::Engine& engine, engine::Scene& scene) {
    BuildChaseTestYard(engine, scene);
}

void RegisterChaseTestScene(engine::SceneManager& scenes) {
    scenes.AddToBuildList("chasetest", BuildChaseTestScene);
}

} // namespace content
