#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// Two small scenes that show the frame's order in a trace: hooks logging, a routine, a delayed
// call, a switch to the second scene and an object that survives it.
void RegisterFrameTestScenes(engine::SceneManager& scenes);

} // namespace content
