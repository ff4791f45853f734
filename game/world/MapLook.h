#pragma once

// A map's ambient light, fog, exposure and sky, applied to the renderer while its scene runs and put back as
// they were when it ends (the renderer's look outlives scenes).

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"

namespace content {

class MapLook : public engine::Component {
public:
    engine::Vec3 ambient{0.35f, 0.37f, 0.42f};
    engine::Vec4 fogColor{0.62f, 0.7f, 0.8f, 1.0f};
    float fogStart = 25.0f; // metres
    float fogEnd = 200.0f;
    bool fogEnabled = true;
    float exposure = 1.0f;
    engine::SkyLook sky; // off unless the map gives its sky a gradient

    // Linear fog that is as thick at `fogEnd` as exponential fog of `density` per metre is at
    // 95 %, starting a tenth of the way there.
    void SetFogDensity(float density);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Vec3 savedAmbient_{0.0f};
    engine::Vec4 savedFogColor_{0.0f};
    float savedFogStart_ = 0.0f;
    float savedFogEnd_ = 0.0f;
    bool savedFogEnabled_ = true;
    float savedExposure_ = 1.0f;
    engine::SkyLook savedSky_;
};

} // namespace content
