/*
 * Turns the arms' leaning input into a spring-smoothed offset: Tick picks the equipped weapon's
 * curves for the aiming state and sets both springs' targets, then the two getters advance those
 * springs, so each is called once per frame, after Tick.
 */
#pragma once

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// The weapon's leaning curves at the arms' "Leaning Input" (-1 left .. 1 right).
class LeaningMotion final : public Motion {
public:
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<engine::Animator> characterAnimator;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    ACurvesRef leaningCurves;
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
