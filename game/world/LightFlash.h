#pragma once

// A flash of light that dies away: the object's PointLight starts at `peak` and fades to nothing
// over `seconds` (squared, so it drops fast as a real flash does), then switches itself off.
// For blasts and gunfire; the light needs no other care and costs nothing once faded.

#include "engine/core/Component.h"

namespace content {

class LightFlash : public engine::Component {
public:
    float peak = 3.0f;    // the light's intensity at the start
    float seconds = 0.3f; // until it is dark

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    float age_ = 0.0f;
};

} // namespace content
