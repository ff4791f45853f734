#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

class MotionApplier;

// A procedural offset of the camera or the held item, smoothed by its springs. The applier it
// subscribed to ticks it and reads it once per frame, after every frame.
class Motion : public engine::Component {
public:
    float alpha = 1.0f; // weight of this motion in the applier's sum
    // Setting; when empty, the applier on the same object.
    engine::Ref<MotionApplier> motionApplier;

    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }

    // Sets the springs' targets for this frame.
    virtual void Tick() = 0;
    // Advance the location and rotation springs by the frame and return them (metres, degrees).
    virtual engine::Vec3 GetLocation() = 0;
    virtual engine::Vec3 GetEulerAngles() = 0;

protected:
    // Subscribes to the applier, in creation order.
    void OnCreate() override;
};

} // namespace Vantor::Tessark
