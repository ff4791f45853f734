/*
 * Plays a knock-down as a cycle of four poses timed by one clock, which restarts at each change of
 * pose. The new pose starts moving on the next frame. Each lean is built afresh from the rotation
 * stored at creation, so no error piles up.
 */
#include "game/weapons/legacy/TargetScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Vantor::Tessark::Legacy {

void TargetScript::OnCreate() {
    upright_ = GetTransform().GetLocalRotation();
}

void TargetScript::OnFrame() {
    poseTime_ += GetTime().DeltaTime();
    switch (pose_) {
    case Pose::Standing:
        if (isHit) {
            pose_ = Pose::Falling;
            poseTime_ = 0.0f;
        }
        break;
    case Pose::Falling: {
        // The floor avoids dividing by a zero `fallTime`; the cap ends the fall exactly at
        // `fallAngle`.
        const float t = std::min(poseTime_ / std::max(fallTime, 1e-3f), 1.0f);
        SetLean(fallAngle * t * t);
        if (t >= 1.0f) {
            pose_ = Pose::Down;
            poseTime_ = 0.0f;
        }
        break;
    }
    case Pose::Down:
        if (poseTime_ >= downTime) {
            pose_ = Pose::Rising;
            poseTime_ = 0.0f;
        }
        break;
    case Pose::Rising: {
        const float t = std::min(poseTime_ / std::max(riseTime, 1e-3f), 1.0f);
        // Smoothstep, run backwards from `fallAngle`: with 85 degrees, halfway through leaves
        // 42.5.
        SetLean(fallAngle * (1.0f - t * t * (3.0f - 2.0f * t)));
        if (t >= 1.0f) {
            pose_ = Pose::Standing;
            poseTime_ = 0.0f;
            isHit = false;
        }
        break;
    }
    }
}

void TargetScript::SetLean(float degrees) {
    lean_ = degrees;
    // Back is towards -Z: the face looks along +Z, at the shooter.
    GetTransform().SetLocalRotation(upright_ * engine::math::FromEuler({-degrees, 0.0f, 0.0f}));
}

} // namespace Vantor::Tessark::Legacy
