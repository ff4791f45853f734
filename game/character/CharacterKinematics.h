#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

// Puts the hands of the first-person arms onto the weapon's grips after the arms' animation has
// posed them: per arm a two-bone reach (elbow bend, shoulder turn, an optional swing of the
// elbow toward a hint point, the hand turned to the target). The arms' graph says how strongly
// each hand holds on through "Alpha IK Hand Left" and "Alpha IK Hand Right", so a clip can let
// a hand go (the left one while it changes the magazine).
class CharacterKinematics : public engine::Component {
public:
    // Settings. Each hierarchy is upper arm, forearm, hand; all positions are world space.
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<engine::GameObject> armLeftTarget;
    float armLeftWeightPosition = 1.0f;
    float armLeftWeightRotation = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> armLeftHierarchy;
    engine::Ref<engine::GameObject> armRightTarget;
    float armRightWeightPosition = 1.0f;
    float armRightWeightRotation = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> armRightHierarchy;
    engine::Ref<engine::GameObject> hint;
    float weightHint = 0.0f; // the elbow swing is off at 0

    static constexpr float kSqrEpsilon = 1e-8f;

    float GetAlphaLeft() const { return alphaLeft; }
    float GetAlphaRight() const { return alphaRight; }

    // Radians between the sides `aLen1` and `aLen2` of a triangle whose third side is `aLen`.
    static float TriangleAngle(float aLen, float aLen1, float aLen2);

protected:
    void OnFrame() override;
    void OnAfterFrame() override;

private:
    friend struct KinematicsTestAccess;

    void Compute(float weightLeft, float weightRight);
    void ComputeOnce(const std::vector<engine::Ref<engine::GameObject>>& hierarchy,
                     const engine::Ref<engine::GameObject>& target, float weightPosition,
                     float weightRotation);

    // The hand goes to the target itself and takes its rotation, never an offset kept from the
    // start.
    static constexpr bool maintainTargetPositionOffset = false;
    static constexpr bool maintainTargetRotationOffset = false;
    float alphaLeft = 0.0f;
    float alphaRight = 0.0f;
};

} // namespace Vantor::Tessark
