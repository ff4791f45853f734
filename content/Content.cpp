#include "content/Content.h"

#include "content/bots/BotLooksScene.h"
#include "content/level/ChaseLevel.h"
#include "content/level/ChaseTestScene.h"
#include "content/maps/BuiltInMaps.h"
#include "content/maps/MapData.h"
#include "content/maps/MapSceneBuilder.h"
#include "content/scenes/ArenaScene.h"
#include "content/scenes/FrameTestScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "content/scenes/TestMapScene.h"
#include "engine/core/Engine.h"

namespace content {

namespace {

// Every map scene, the built-in ones and a player's own file (--map), is a chase round.
void AddChaseRound(engine::Engine& engine, const MapData& map, MapSceneParts& parts) {
    ChaseLevelSetup setup;
    setup.walkPoints = parts.walkPoints;
    if (parts.spawn) {
        setup.playerSpawn = parts.spawn->GetTransform().GetPosition();
    }
    setup.player = parts.player;
    setup.nextbots = map.settings.nextbots;
    setup.humans = map.settings.humans;
    setup.roundSeconds = map.settings.roundTime;
    setup.skins = map.settings.skins;
    AddChaseLevel(engine, setup);
}

} // namespace

void RegisterContent(engine::Engine& engine) {
    engine::SceneManager& scenes = engine.GetScenes();
    SetMapSceneDecorator(engine, AddChaseRound);
    // Index 0 is the menu's and 1 the sandbox's; until they exist, a plain run starts in the test
    // map and index 1 is the arena, so every path (a plain run, the level's menu button) lands
    // somewhere playable. The chase maps are 2 and up.
    RegisterTestMapScene(scenes); // 0 "testmap"
    RegisterArenaScene(scenes);   // 1 "arena"
    for (const BuiltInMap& map : BuiltInMaps()) {
        scenes.AddToBuildList(std::string(map.name),
                              MapSceneBuilder::SceneForBytes(map.bytes, std::string(map.file)));
    }                                                      // 2 "yellow_rooms", 3 "yard"
    RegisterShowcaseScene(scenes);                         // 4 "showcase"
    scenes.AddToBuildList("botlooks", BuildBotLooksScene); // 5 "botlooks"
    RegisterChaseTestScene(scenes);                        // 6 "chasetest"
    RegisterFrameTestScenes(scenes);                       // 7 "frametest", 8 "frametest_next"
}

} // namespace content
