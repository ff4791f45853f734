#include "content/Content.h"

#include "content/scenes/FrameTestScene.h"
#include "content/scenes/ShowcaseScene.h"
#include "content/scenes/TestMapScene.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterContent(engine::Engine& engine) {
    engine::SceneManager& scenes = engine.GetScenes();
    RegisterFrameTestScenes(scenes); // "frametest" (index 0 until the menu exists), "frametest_next"
    RegisterShowcaseScene(scenes);
    RegisterTestMapScene(scenes);
}

} // namespace content
