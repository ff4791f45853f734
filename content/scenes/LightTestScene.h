#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// "lighttest": a box on a floor under a sun 45 degrees up in the east (its light travels west),
// seen from straight above: the box's shadow lies on the floor west of it, the east side is lit.
// A window test reads the shadow off the screen; small so that software GL draws it quickly.
void RegisterLightTestScene(engine::SceneManager& scenes);

} // namespace content
