#include "content/Content.h"

#include "content/bots/BotLooksScene.h"
#include "content/feel/FeelPresets.h"
#include "content/kit/WeaponTuning.h"
#include "content/level/ChaseLevel.h"
#include "content/level/ChaseTestScene.h"
#include "content/maps/BuiltInMaps.h"
#include "content/maps/MapData.h"
#include "content/maps/MapSceneBuilder.h"
#include "content/menu/MenuScene.h"
#include "content/sandbox/SandboxScene.h"
#include "content/scenes/ArenaScene.h"
#include "content/scenes/FrameTestScene.h"
#include "content/scenes/LightTestScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "content/scenes/TestMapScene.h"
#include "engine/core/Engine.h"
#include "game/ai/AiTuning.h"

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

// A map plays as the game its settings name.
void AddMapGame(engine::Engine& engine, const MapData& map, MapSceneParts& parts) {
    if (map.settings.mode == MapMode::Sandbox) {
        AddSandbox(engine, map, parts);
        return;
    }
    AddChaseRound(engine, map, parts);
}

} // namespace

void RegisterContent(engine::Engine& engine) {
    // The tuning assets are read now rather than at their first use in a scene: the game ships
    // them, so a bad one is a broken build and stops the start (TuningError), never a round.
    AiTuning::Get();
    WeaponTuning::Get();
    FeelTuningOf(SceneKind::Plain);
    engine::SceneManager& scenes = engine.GetScenes();
    SetMapSceneDecorator(engine, AddMapGame);
    // 0 is the menu, where a plain run starts and the levels' menu buttons lead; 1 is the
    // sandbox, the chase maps are 2 and up (the menu's map buttons pass build index - 1).
    scenes.AddToBuildList("menu", BuildMenuScene); // 0 "menu"
    const BuiltInMap& sandbox = SandboxMap();
    scenes.AddToBuildList(std::string(sandbox.name),
                          MapSceneBuilder::SceneForBytes(sandbox.bytes, std::string(sandbox.file))); // 1
    // 2 "yellow_rooms", 3 "yard", 4 "office", 5 "supermarket", 6 "school", 7 "car_park", 8 "subway",
    // 9 "mall"
    for (const BuiltInMap& map : BuiltInMaps()) {
        scenes.AddToBuildList(std::string(map.name),
                              MapSceneBuilder::SceneForBytes(map.bytes, std::string(map.file)));
    }
    RegisterShowcaseScene(scenes);                         // 10 "showcase"
    RegisterArenaScene(scenes);                            // 11 "arena"
    scenes.AddToBuildList("botlooks", BuildBotLooksScene); // 12 "botlooks"
    RegisterChaseTestScene(scenes);                        // 13 "chasetest"
    RegisterFrameTestScenes(scenes);                       // 14 "frametest", 15 "frametest_next"
    RegisterTestMapScene(scenes);                          // 16 "testmap"
    RegisterLightTestScene(scenes);                        // 17 "lighttest"
}

} // namespace content
