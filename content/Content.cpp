#include "content/Content.h"

#include "content/bots/BotLooksScene.h"
#include "content/scenes/ArenaScene.h"
#include "content/scenes/FrameTestScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "content/scenes/TestMapScene.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterContent(engine::Engine& engine) {
    engine::SceneManager& scenes = engine.GetScenes();
    // Index 0 is where a plain run starts: the test map until the menu exists.
    RegisterTestMapScene(scenes);                          // 0 "testmap"
    RegisterFrameTestScenes(scenes);                       // 1 "frametest", 2 "frametest_next"
    RegisterShowcaseScene(scenes);                         // 3 "showcase"
    RegisterArenaScene(scenes);                            // 4 "arena"
    scenes.AddToBuildList("botlooks", BuildBotLooksScene); // 5 "botlooks"
}

} // namespace content
