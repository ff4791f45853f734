#pragma once

// The seven motions. Each ticks its springs' targets from the character's state and its authored
// data, and evaluates the springs with the settings of the data in use; missing references are
// reported (and leave the targets as they were), missing data contributes zero.

#include <optional>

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
class LowerWeapon;
class MovementBehaviour;

// The item animation data of the inventory's equipped weapon, if any.
const ItemAnimationDataBehaviour* EquippedItemAnimationData(const InventoryBehaviour& inventory);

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

// Towards the weapon's lowered pose while the lower-weapon component says so.
class LoweredMotion final : public Motion {
public:
    // Setting; when empty, the lower-weapon component on the character's object. Without one the
    // weapon counts as raised.
    engine::Ref<LowerWeapon> lowerWeapon;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    // The equipped weapon's lowering, copied at each tick (none without data).
    std::optional<LowerData> lowerData;
    Spring loweredSpringLocation;
    Spring loweredSpringRotation;
};

// The stance pose: the feel state's offset plus, for the item, the weapon's own offsets of the
// stance (running, else crouching, else standing), blended towards its aiming offsets by the
// arms' damped "Aiming" float, plus its action offsets weighted by "Alpha Action Offset" (in full
// while reloading or inspecting).
class OffsetMotion final : public Motion {
public:
    engine::Ref<FeelManager> feelManager;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    // The springs of the feel state in use; none without it.
    std::optional<SpringSettings> locationSettings;
    std::optional<SpringSettings> rotationSettings;
    Spring springLocation;
    Spring springRotation;
};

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

// The feel state's sway curves at the look input (as a rate, full at kLookRateFull) and the
// movement input, horizontal and vertical, summed.
class SwayMotion final : public Motion {
public:
    static constexpr float kLookRateFull = 240.0f; // degrees per second of turning for input 1

    engine::Ref<FeelManager> feelManager;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

    engine::Vec2 GetInput() const { return input; }

private:
    std::optional<SpringSettings> springSettings; // the sway data's; none without it
    engine::Vec2 input{0.0f};
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
