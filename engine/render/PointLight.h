#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// A local light at its object's position: a lamp, a muzzle flash, a blast. It lights lit
// surfaces within `range`, fading to nothing there, and casts no shadow. Each object is lit by
// the few nearest the view that reach it (the quality level's `lightsPerObject`).
class PointLight : public Component {
public:
    Vec3 color{1.0f, 0.9f, 0.7f}; // linear
    float intensity = 1.0f;       // at the light; a flash animates this
    float range = 6.0f;           // metres

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
