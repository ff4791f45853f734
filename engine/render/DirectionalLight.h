#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// The sun: light travels along its object's forward axis. The first enabled one lights the
// scene; without one, lit materials see only the ambient.
class DirectionalLight : public Component {
public:
    Vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    bool castShadows = true; // at quality levels that have shadows

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
