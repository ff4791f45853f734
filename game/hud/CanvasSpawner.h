#pragma once

#include "engine/core/Component.h"

namespace engine {
struct Template;
}

// Creates the heads-up display when its scene loads: one instance of `canvasPrefab`, under the
// spawner's own object, so the display lives and goes dark with it (the player's death).
// `qualitySettingsPrefab` is kept for scenes that set it; the quality menu is part of the canvas.
class CanvasSpawner : public engine::Component {
public:
    const engine::Template* canvasPrefab = nullptr;
    const engine::Template* qualitySettingsPrefab = nullptr;

protected:
    void OnCreate() override;
};
