#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// "testmap": a walled yard with steps, a ramp, a roofed corner low enough to stop a flight, loose
// boxes to push, and the player.
void RegisterTestMapScene(engine::SceneManager& scenes);

} // namespace content
