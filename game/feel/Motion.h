#pragma once

#include <cstdint>
#include <vector>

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

// Sums its motions after every frame, weighted by their alpha, onto its own transform.
class MotionApplier : public engine::Component {
public:
    enum class ApplyMode : int32_t {
        Override = 0, // the local pose is the sum
        Add = 1,      // the sum is added to the local pose every frame
    };
    ApplyMode applyMode = ApplyMode::Override;

    void Subscribe(Motion& motion);
    const std::vector<engine::Ref<Motion>>& GetMotions() const { return motions; }
    // The sums written last frame (metres, Euler degrees).
    engine::Vec3 GetLastLocation() const { return lastLocation; }
    engine::Vec3 GetLastEulerAngles() const { return lastEulerAngles; }

protected:
    void OnAfterFrame() override;

private:
    // Weak: a motion destroyed while still listed is skipped, then dropped from the list.
    std::vector<engine::Ref<Motion>> motions;
    engine::Vec3 lastLocation{0.0f};
    engine::Vec3 lastEulerAngles{0.0f};
};

} // namespace Vantor::Tessark
