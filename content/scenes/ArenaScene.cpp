/*
 * Builds the "arena" scene: RegisterArenaScene enters BuildArenaScene in the scene manager's list
 * under that name, and the manager runs it when the scene loads. BuildYard lays the sun, floor and
 * walls first, then a Level and an ArenaLevel go onto one object, and the characters are
 * instantiated after them. Nextbot, humans and ally are handed to the ArenaLevel as they are made,
 * while pickups, props and the player are not. Positions come from the arena constants in the
 * header, so a piece is moved there and not here.
 */
#include "content/scenes/ArenaScene.h"

#include <string>

#include "content/bots/AllyTemplate.h"
#include "content/bots/HumanTemplate.h"
#include "content/bots/LootTemplate.h"
#include "content/bots/NextbotTemplate.h"
#include "content/kit/SceneKit.h"
#include "content/player/PlayerTemplate.h"
#include "content/props/PropTemplates.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/ai/Allies.h"
#include "game/ai/Humman.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/Nextbot.h"
#include "game/modes/ArenaLevel.h"
#include "game/modes/Level.h"
#include "game/world/FallGuard.h"

namespace content {

namespace {

using engine::Vec3;

constexpr Vec3 kFloor{0.42f, 0.46f, 0.4f};
constexpr Vec3 kOuterWall{0.7f, 0.68f, 0.64f};
constexpr Vec3 kInnerWall{0.62f, 0.56f, 0.5f};
constexpr float kWallHeight = 3.0f;

// Heights are dropped so that the character turns but does not tilt: from the nextbot's spawn to
// the player's the direction is (0, 0, -11), without the 0.05 m of height. The two points must
// differ in X or Z, or there is no direction to look along.
engine::Quat Facing(Vec3 from, Vec3 to) {
    return engine::math::LookRotation(Vec3(to.x - from.x, 0.0f, to.z - from.z));
}

void BuildYard(engine::Engine& engine) {
    AddSun(engine, {50.0f, -30.0f, 0.0f});
    const float size = 2.0f * arena::kHalfSize;
    // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, the height the arena
    // positions count from.
    engine::GameObject& floor =
        AddStaticBox(engine, "Floor", {0.0f, -0.5f, 0.0f}, {size, 1.0f, size}, kFloor);
    floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.3f;
    const float h = arena::kHalfSize;
    const float y = kWallHeight / 2.0f;
    // Each outer wall is centred on the floor's edge, so half of its 0.6 m reaches inwards and the
    // free yard ends at 19.7 m.
    AddStaticBox(engine, "Wall North", {0.0f, y, h}, {size, kWallHeight, 0.6f}, kOuterWall);
    AddStaticBox(engine, "Wall South", {0.0f, y, -h}, {size, kWallHeight, 0.6f}, kOuterWall);
    AddStaticBox(engine, "Wall East", {h, y, 0.0f}, {0.6f, kWallHeight, size}, kOuterWall);
    AddStaticBox(engine, "Wall West", {-h, y, 0.0f}, {0.6f, kWallHeight, size}, kOuterWall);
    // A few walls to duck behind, none between the player and the nextbot's spawn.
    AddStaticBox(engine, "Cover West", {-9.0f, y, 4.0f}, {6.0f, kWallHeight, 0.4f}, kInnerWall);
    AddStaticBox(engine, "Cover East", {9.0f, y, 2.0f}, {0.4f, kWallHeight, 7.0f}, kInnerWall);
    AddStaticBox(engine, "Cover North", {4.0f, y, 11.0f}, {7.0f, kWallHeight, 0.4f}, kInnerWall);
}

} // namespace

void BuildArenaScene(engine::Engine& engine, engine::Scene&) {
    BuildYard(engine);

    // The level first: the characters find it when they are created.
    engine::GameObject& levelObject = engine.CreateObject("Level");
    auto& level = levelObject.AddComponent<Level>();
    // The points are children of the level object, and MovePos keeps them in the order of
    // kWalkPoints.
    for (size_t i = 0; i < arena::kWalkPoints.size(); ++i) {
        engine::GameObject& point =
            engine.CreateObject("Walk Point " + std::to_string(i), &levelObject.GetTransform());
        point.GetTransform().SetPosition(arena::kWalkPoints[i]);
        level.MovePos.emplace_back(&point);
    }
    auto& standIn = levelObject.AddComponent<ArenaLevel>();
    standIn.level = &level;

    engine::GameObject& nextbot = engine.Instantiate(NextbotTemplate(), arena::kNextbotSpawn,
                                                     Facing(arena::kNextbotSpawn, arena::kPlayerSpawn));
    // Set on this instance, so the template itself keeps its own skin setting.
    nextbot.GetComponent<NextBotInfo>()->nextSkin = NextbotSkin(0);
    standIn.nextbots.emplace_back(nextbot.GetComponent<Nextbot>());

    engine::GameObject& walker =
        engine.Instantiate(HumanTemplate(3), arena::kHumanSpawn, engine::math::kIdentity);
    standIn.humans.emplace_back(walker.GetComponent<Humman>());
    engine::GameObject& gunman =
        engine.Instantiate(HumanTemplate(8), arena::kArmedHumanSpawn, engine::math::kIdentity);
    standIn.humans.emplace_back(gunman.GetComponent<Humman>());
    // The gunman stands in both lists: he is one of the humans and also one of the armed.
    standIn.armed.emplace_back(gunman.GetComponent<Humman>());

    engine::GameObject& ally = engine.Instantiate(AllyTemplate(0), arena::kAllyPosition,
                                                  Facing(arena::kAllyPosition, arena::kPlayerSpawn));
    standIn.allies.emplace_back(ally.GetComponent<Allies>());

    for (size_t i = 0; i < arena::kLootTypes.size(); ++i) {
        // Pickup i stands at x = 4 + 1.6 * i, so the ninth is at 16.8, still inside the east wall.
        // A longer row or wider spacing has to stay below 19.7.
        const Vec3 at = arena::kLootRowStart + Vec3(arena::kLootSpacing * static_cast<float>(i), 0.0f, 0.0f);
        // The header holds the types as plain ints and the cast checks nothing, so each number
        // there must be a value of Loot::Type.
        engine.Instantiate(LootTemplate(static_cast<Loot::Type>(arena::kLootTypes[i])), at,
                           engine::math::kIdentity);
    }

    engine.Instantiate(PracticeTargetTemplate(), arena::kPracticeTargetSpot,
                       Facing(arena::kPracticeTargetSpot, arena::kPlayerSpawn));
    engine.Instantiate(ExplosiveBarrelTemplate(), arena::kExplosiveBarrelSpot, engine::math::kIdentity);

    engine.Instantiate(PlayerTemplate(), arena::kPlayerSpawn, engine::math::kIdentity);
    // Flight clears the walls: a fall off the floor brings him back rather than dropping for ever.
    auto& guard = engine.CreateObject("Fall Guard").AddComponent<FallGuard>();
    // Well under the floor, whose underside is at -1, so nobody standing in the yard reaches it.
    guard.killY = -10.0f;
    guard.spawnPosition = arena::kPlayerSpawn;
}

void RegisterArenaScene(engine::SceneManager& scenes) {
    scenes.AddToBuildList("arena", BuildArenaScene);
}

} // namespace content
