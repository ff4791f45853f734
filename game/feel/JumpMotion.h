#pragma once

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class MovementBehaviour;

// Kick of the jump, then the falling curves while in the air; zero on the ground.
class JumpMotion final : public Motion {
public:
    engine::Ref<FeelManager> feelManager;
    engine::Ref<MovementBehaviour> movementBehaviour;
    engine::Ref<engine::Animator> characterAnimator;
    MotionType motionType = MotionType::Camera;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    ACurvesRef playedCurves;
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
