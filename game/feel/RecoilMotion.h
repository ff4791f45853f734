#pragma once

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// The weapon's recoil curves over the time since the last shot (aiming or standing state, with
// its factor). A shot is seen as a rise of the character's shots fired or a round spent by the
// same weapon since the last tick; changing weapons starts with no recoil.
class RecoilMotion final : public Motion {
public:
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    ACurvesRef recoilCurves;
    float recoilMultiplier = 1.0f;
    engine::ObjectId lastWeapon;
    int lastShotsFired = 0;
    int lastAmmunition = 0;
    bool fired = false;
    double lastShotTime = 0.0; // seconds of game time
    Spring recoilSpringLocation;
    Spring recoilSpringRotation;
};

} // namespace Vantor::Tessark
