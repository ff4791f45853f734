#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// "showcase": the renderer's and canvas's test scene.
void RegisterShowcaseScene(engine::SceneManager& scenes);

} // namespace content
