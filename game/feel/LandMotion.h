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

// The landing curves from the moment of the last landing.
class LandMotion final : public Motion {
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
    // Seconds of game time; far in the past until the first landing, so that nothing plays at the
    // start of a scene.
    double landingTime = -1.0e9;
    bool wasGrounded = true; // the movement's grounded flag of the previous tick
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
