#include "content/scenes/ShowcaseScene.h"

namespace content {

void RegisterShowcaseScene(engine::SceneManager&) {
    // Added with the renderer.
}

} // namespace content
