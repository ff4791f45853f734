#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark::Legacy {

// A knock-down practice target. A projectile (or a blast) that strikes it raises `isHit`: the
// target swings back about its own X axis (its object's origin is the hinge) until it lies
// flat, stays down `downTime`, and swings up again; `isHit` falls when it stands once more, so
// hits while it is down or on its way up are not counted again. Its object turns with its
// collider, so a fallen target is fallen for shots too.
class TargetScript : public engine::Component {
public:
    static constexpr float kFallAngle = 85.0f; // degrees back from upright, lying on its stop
    static constexpr float kFallTime = 0.3f;   // seconds to go down, gathering speed like a fall
    static constexpr float kDownTime = 3.0f;   // seconds lying down
    static constexpr float kRiseTime = 0.8f;   // seconds to stand up again, easing in and out

    bool isHit = false;

    float fallAngle = kFallAngle;
    float fallTime = kFallTime;
    float downTime = kDownTime;
    float riseTime = kRiseTime;

    enum class Pose { Standing, Falling, Down, Rising };
    Pose GetPose() const { return pose_; }
    // Degrees back from upright now.
    float GetLean() const { return lean_; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void SetLean(float degrees);

    engine::Quat upright_{1.0f, 0.0f, 0.0f, 0.0f}; // local rotation when standing
    Pose pose_ = Pose::Standing;
    float poseTime_ = 0.0f; // seconds in the current pose
    float lean_ = 0.0f;
};

} // namespace Vantor::Tessark::Legacy
