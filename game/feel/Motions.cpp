// The seven motions. Each ticks its springs' targets from the character's state and its authored
// data, and evaluates the springs with the settings of the data in use; missing references are
// reported (and leave the targets as they were), missing data contributes zero. One file for
// them all, as they share the spring and curve helpers.

#include "game/feel/JumpMotion.h"
#include "game/feel/LandMotion.h"
#include "game/feel/LeaningMotion.h"
#include "game/feel/LoweredMotion.h"
#include "game/feel/OffsetMotion.h"
#include "game/feel/RecoilMotion.h"
#include "game/feel/SwayMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/character/AHashes.h"
#include "game/character/LowerWeapon.h"
#include "game/core/AnimationCurveUtilities.h"
#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/MovementBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

namespace {

constexpr engine::Vec3 kZero{0.0f};

// Yields null when the manager has no preset, so callers need a single check for a missing preset
// and a missing feel.
const Feel* FeelOf(const FeelManager& manager, MotionType type) {
    const FeelPreset* preset = manager.Preset();
    return preset ? preset->GetFeel(type) : nullptr;
}

// Picks the location or rotation spring settings of the curves in use. Without curves the spring
// isn't evaluated at all: the result is zero, while the spring keeps its value and velocity and
// resumes from there once curves are back.
engine::Vec3 EvaluateOrZero(Spring& spring, const ACurvesRef& curves, bool location, float deltaTime) {
    if (!curves) {
        return kZero;
    }
    return spring.Evaluate(location ? curves->LocationSpring() : curves->RotationSpring(), deltaTime);
}

engine::Vec3 EvaluateOrZero(Spring& spring, const std::optional<SpringSettings>& settings, float deltaTime) {
    return settings ? spring.Evaluate(*settings, deltaTime) : kZero;
}

// One sway direction at an input value, with its factors.
void AddSway(const SwayDirection& direction, float value, engine::Vec3& location, engine::Vec3& rotation) {
    location += AnimationCurveUtilities::EvaluateCurves(&direction.locationCurves, value) *
                direction.locationMultiplier;
    rotation += AnimationCurveUtilities::EvaluateCurves(&direction.rotationCurves, value) *
                direction.rotationMultiplier;
}

// NaN and infinities become 0, since a NaN would otherwise pass through std::clamp into the spring
// targets; finite values are limited, so 1.7 gives 1 and -3 gives -1.
float Clamp1(float value) {
    return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// The item animation data of the inventory's equipped weapon, if any.
const ItemAnimationDataBehaviour* EquippedItemAnimationData(const InventoryBehaviour& inventory) {
    const WeaponBehaviour* weapon = inventory.GetEquipped().Get();
    return weapon ? weapon->GetGameObject().GetComponent<ItemAnimationDataBehaviour>() : nullptr;
}

} // namespace

// -------------------------------------------------------------------------------------------

void JumpMotion::Tick() {
    if (!feelManager || !movementBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const Feel* feel = FeelOf(*feelManager, motionType);
    if (!feel) {
        // Dropping the curves makes both getters return zero until a feel is available again.
        playedCurves.reset();
        return;
    }
    const FeelState& state = feel->GetState(characterAnimator.Get());
    if (movementBehaviour->IsGrounded()) {
        // Settle with the springs of what played last (the jump's before any).
        if (!playedCurves) {
            playedCurves = state.JumpingCurves();
        }
        // On the ground only the target is zero: the getters keep moving the springs, so a jump's
        // offset eases out instead of snapping away.
        springLocation.UpdateEndValue(kZero);
        springRotation.UpdateEndValue(kZero);
        return;
    }
    const float t = static_cast<float>(GetTime().GameTime()) - movementBehaviour->GetLastJumpTime();
    const ACurvesRef& jumping = state.JumpingCurves();
    // Without jumping curves the length is 0, and a jump goes straight to the falling curves.
    const float length = jumping ? jumping->Length() : 0.0f;
    float time = t;
    if (movementBehaviour->IsJumping() && jumping && t < length) {
        playedCurves = jumping;
    } else {
        playedCurves = state.FallingCurves();
        if (movementBehaviour->IsJumping()) {
            // The falling curves start where the jumping ones ended: with a length of 0.4 s, 0.5 s
            // after the jump they are read at 0.1 s.
            time = t - length;
        }
    }
    // The curves' multipliers carry the preset's scale (a chase's heavier jumps, aiming's half).
    springLocation.UpdateEndValue(
        playedCurves ? playedCurves->Location(time) * playedCurves->LocationMultiplier() : kZero);
    springRotation.UpdateEndValue(
        playedCurves ? playedCurves->Rotation(time) * playedCurves->RotationMultiplier() : kZero);
}

engine::Vec3 JumpMotion::GetLocation() {
    return EvaluateOrZero(springLocation, playedCurves, true, GetTime().DeltaTime());
}

engine::Vec3 JumpMotion::GetEulerAngles() {
    return EvaluateOrZero(springRotation, playedCurves, false, GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void LandMotion::Tick() {
    if (!feelManager || !movementBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const bool grounded = movementBehaviour->IsGrounded();
    const double now = GetTime().GameTime();
    // Only the change from airborne to grounded counts as a landing; wasGrounded starts as true,
    // so a character that begins on the ground doesn't trigger one.
    if (grounded && !wasGrounded) {
        landingTime = now;
    }
    // Updated before the feel is looked up, so that a landing is still noticed and timed while no
    // feel is available.
    wasGrounded = grounded;
    const Feel* feel = FeelOf(*feelManager, motionType);
    if (!feel) {
        playedCurves.reset();
        return;
    }
    playedCurves = feel->GetState(characterAnimator.Get()).LandingCurves();
    // Subtracted as doubles and narrowed afterwards, which keeps short intervals precise late in a
    // long session: near 100000 s, neighbouring float values are about 0.008 s apart.
    const float time = static_cast<float>(now - landingTime);
    springLocation.UpdateEndValue(
        playedCurves ? playedCurves->Location(time) * playedCurves->LocationMultiplier() : kZero);
    springRotation.UpdateEndValue(
        playedCurves ? playedCurves->Rotation(time) * playedCurves->RotationMultiplier() : kZero);
}

engine::Vec3 LandMotion::GetLocation() {
    return EvaluateOrZero(springLocation, playedCurves, true, GetTime().DeltaTime());
}

engine::Vec3 LandMotion::GetEulerAngles() {
    return EvaluateOrZero(springRotation, playedCurves, false, GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void LeaningMotion::Tick() {
    if (!inventoryBehaviour || !characterBehaviour || !characterAnimator) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const ItemAnimationDataBehaviour* data = EquippedItemAnimationData(*inventoryBehaviour);
    const LeaningData* leaning = data ? data->GetLeaningData() : nullptr;
    if (!leaning) {
        return;
    }
    leaningCurves = leaning->GetCurves(motionType, characterBehaviour->IsAiming());
    if (!leaningCurves) {
        springLocation.UpdateEndValue(kZero);
        springRotation.UpdateEndValue(kZero);
        return;
    }
    // Here t is a position on the curves given by the lean, not a time: an input of -0.5 reads
    // them at -0.5, and a non-finite one counts as 0.
    const float t = Clamp1(characterAnimator->GetFloat(AHashes::LeaningInput));
    springLocation.UpdateEndValue(leaningCurves->Location(t) * leaningCurves->LocationMultiplier());
    springRotation.UpdateEndValue(leaningCurves->Rotation(t) * leaningCurves->RotationMultiplier());
}

engine::Vec3 LeaningMotion::GetLocation() {
    return EvaluateOrZero(springLocation, leaningCurves, true, GetTime().DeltaTime());
}

engine::Vec3 LeaningMotion::GetEulerAngles() {
    return EvaluateOrZero(springRotation, leaningCurves, false, GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void LoweredMotion::Tick() {
    if (!characterBehaviour || !inventoryBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    if (!lowerWeapon) {
        // Looked up on the character's object and kept once found; while there is none, the search
        // repeats at each tick, so a component added later is picked up.
        lowerWeapon = characterBehaviour->GetGameObject().GetComponent<LowerWeapon>();
    }
    const ItemAnimationDataBehaviour* data = EquippedItemAnimationData(*inventoryBehaviour);
    if (!data) {
        return;
    }
    const LowerData* lower = data->GetLowerData();
    if (!lower) {
        lowerData.reset();
        return;
    }
    // Copied by value so that the getters can read the spring settings without holding a pointer
    // into the weapon's data.
    lowerData = *lower;
    const bool lowered = lowerWeapon && lowerWeapon->IsLowered();
    // Lowering and raising only switch the target; the springs do the travel between the two poses
    // in both directions.
    loweredSpringLocation.UpdateEndValue(lowered ? lower->LocationOffset() : kZero);
    loweredSpringRotation.UpdateEndValue(lowered ? lower->RotationOffset() : kZero);
}

engine::Vec3 LoweredMotion::GetLocation() {
    if (!lowerData) {
        Log::ReferenceError(*this, GetGameObject());
        return kZero;
    }
    return loweredSpringLocation.Evaluate(lowerData->Interpolation(), GetTime().DeltaTime());
}

engine::Vec3 LoweredMotion::GetEulerAngles() {
    if (!lowerData) {
        Log::ReferenceError(*this, GetGameObject());
        return kZero;
    }
    return loweredSpringRotation.Evaluate(lowerData->Interpolation(), GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void OffsetMotion::Tick() {
    // The inventory is required for the item alone, since the other motion types take no weapon
    // offsets and never dereference it.
    if (!feelManager || !characterAnimator || !characterBehaviour ||
        (motionType == MotionType::Item && !inventoryBehaviour)) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const Feel* feel = FeelOf(*feelManager, motionType);
    const FeelStateOffset* offset = feel ? feel->GetState(characterAnimator.Get()).Offset() : nullptr;
    engine::Vec3 location = offset ? offset->OffsetLocation() : kZero;
    engine::Vec3 rotation = offset ? offset->OffsetRotation() : kZero;
    // Without a feel offset the default settings are used, so that the weapon's own offsets still
    // move with a spring.
    locationSettings = offset ? offset->SpringSettingsLocation() : SpringSettings::Default();
    rotationSettings = offset ? offset->SpringSettingsRotation() : SpringSettings::Default();

    const ItemAnimationDataBehaviour* data =
        motionType == MotionType::Item ? EquippedItemAnimationData(*inventoryBehaviour) : nullptr;
    const ItemOffsets* item = data ? data->GetItemOffsets() : nullptr;
    if (!offset && !item) {
        // The defaults set above are withdrawn when neither source exists, which makes the getters
        // return zero and leaves the springs where they are.
        locationSettings.reset();
        rotationSettings.reset();
        return;
    }
    if (item) {
        engine::Vec3 stanceLocation = item->StandingLocation();
        engine::Vec3 stanceRotation = item->StandingRotation();
        if (characterBehaviour->IsRunning()) {
            stanceLocation = item->RunningLocation();
            stanceRotation = item->RunningRotation();
        } else if (characterBehaviour->IsCrouching()) {
            stanceLocation = item->CrouchingLocation();
            stanceRotation = item->CrouchingRotation();
        }
        // The arms' damped aiming progress carries the pose to the sight and back.
        const float aiming = engine::math::Clamp01(characterAnimator->GetFloat(AHashes::AimingAlpha));
        // Action offsets follow the graph's "Alpha Action Offset", and hold in full through the
        // actions no graph weights: reloading and inspecting.
        const bool acting = characterBehaviour->IsReloading() || characterBehaviour->IsInspecting();
        const float action =
            acting ? 1.0f : engine::math::Clamp01(characterAnimator->GetFloat(AHashes::AlphaActionOffset));
        // Aiming replaces the stance by degrees while the feel offset stays in full: with a stance
        // x of 0.2, an aiming x of 0 and aiming at 0.25, the blend is 0.15. The action offset
        // comes on top and is not reduced by aiming.
        location +=
            glm::mix(stanceLocation, item->AimingLocation(), aiming) + item->ActionLocation() * action;
        // Euler angles are mixed as plain numbers, one component at a time, so they don't take the
        // shorter way round: halfway from 350 to 10 degrees is 180.
        rotation +=
            glm::mix(stanceRotation, item->AimingRotation(), aiming) + item->ActionRotation() * action;
    }
    springLocation.UpdateEndValue(location);
    springRotation.UpdateEndValue(rotation);
}

engine::Vec3 OffsetMotion::GetLocation() {
    return EvaluateOrZero(springLocation, locationSettings, GetTime().DeltaTime());
}

engine::Vec3 OffsetMotion::GetEulerAngles() {
    return EvaluateOrZero(springRotation, rotationSettings, GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void RecoilMotion::Tick() {
    if (!inventoryBehaviour || !characterBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const WeaponBehaviour* weapon = inventoryBehaviour->GetEquipped().Get();
    const int shots = characterBehaviour->GetShotsFired();
    const int ammunition = weapon ? weapon->GetAmmunitionCurrent() : 0;
    const engine::ObjectId weaponId = weapon ? weapon->GetId() : engine::ObjectId{};
    // The id is compared first because the counts of two weapons can't be compared: going from one
    // with 30 rounds to one with 7 would otherwise look like a shot.
    if (weaponId != lastWeapon) {
        fired = false; // a new weapon in hand starts still
    } else if (shots > lastShotsFired || ammunition < lastAmmunition) {
        // Either sign is enough. A drop from 30 to 29 rounds restarts the recoil time, while a
        // reload from 5 to 30 is a rise and is ignored. Several shots between two ticks make one
        // restart.
        fired = true;
        lastShotTime = GetTime().GameTime();
    }
    // Saved before the returns below, so that shots are still tracked while the weapon has no
    // recoil data, and an old count isn't taken for a new shot later.
    lastWeapon = weaponId;
    lastShotsFired = shots;
    lastAmmunition = ammunition;

    const ItemAnimationDataBehaviour* data =
        weapon ? weapon->GetGameObject().GetComponent<ItemAnimationDataBehaviour>() : nullptr;
    const RecoilData* recoil = data ? data->GetRecoilData(motionType) : nullptr;
    if (!recoil) {
        recoilCurves.reset();
        return;
    }
    // Aiming is read at each tick, so a change in the middle of a recoil switches curves and
    // factor while the time since the shot runs on.
    const bool aiming = characterBehaviour->IsAiming();
    recoilCurves = aiming ? recoil->AimingState() : recoil->StandingState();
    recoilMultiplier = aiming ? recoil->AimingStateMultiplier() : recoil->StandingStateMultiplier();
    // The fired flag keeps the curves silent until the first shot seen with this weapon; without
    // it lastShotTime, 0 at first or left from the previous weapon, would be taken for a shot.
    if (!recoilCurves || !fired) {
        recoilSpringLocation.UpdateEndValue(kZero);
        recoilSpringRotation.UpdateEndValue(kZero);
        return;
    }
    const float t = static_cast<float>(GetTime().GameTime() - lastShotTime);
    recoilSpringLocation.UpdateEndValue(recoilCurves->Location(t) *
                                        (recoilCurves->LocationMultiplier() * recoilMultiplier));
    recoilSpringRotation.UpdateEndValue(recoilCurves->Rotation(t) *
                                        (recoilCurves->RotationMultiplier() * recoilMultiplier));
}

engine::Vec3 RecoilMotion::GetLocation() {
    return EvaluateOrZero(recoilSpringLocation, recoilCurves, true, GetTime().DeltaTime());
}

engine::Vec3 RecoilMotion::GetEulerAngles() {
    return EvaluateOrZero(recoilSpringRotation, recoilCurves, false, GetTime().DeltaTime());
}

// -------------------------------------------------------------------------------------------

void SwayMotion::Tick() {
    if (!feelManager || !characterAnimator || !characterBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const Feel* feel = FeelOf(*feelManager, motionType);
    const SwayData* sway = feel ? feel->GetState(characterAnimator.Get()).GetSwayData() : nullptr;
    if (!sway) {
        springSettings.reset();
        return;
    }
    springSettings = sway->GetSpringSettings();
    // Look input is a per-frame amount of degrees: as a rate it sways alike at any frame rate.
    const float dt = GetTime().DeltaTime();
    // Look input counts only while the cursor is locked; a frame of no duration is left out too,
    // as no rate can be made from it.
    const engine::Vec2 look = characterBehaviour->IsCursorLocked() && dt > 0.0f
                                  ? characterBehaviour->GetInputLook()
                                  : engine::Vec2(0.0f);
    // The look amount that counts as full for this frame: at 1/60 s it is 4 degrees, so a look of
    // 2 degrees gives 0.5; at 1/120 s it is 2 degrees, and the halved look of 1 degree gives 0.5
    // again. With a zero dt the 1 only avoids a division by zero, as look is then zero.
    const float full = dt > 0.0f ? dt * kLookRateFull : 1.0f;
    // Turning faster than the full rate is cut to 1 and sways no further.
    input = {Clamp1(look.x / full), Clamp1(look.y / full)};
    const engine::Vec2 movement = characterBehaviour->GetInputMovement();
    engine::Vec3 location(0.0f);
    engine::Vec3 rotation(0.0f);
    // Only the inputs are clamped, not the sum: looking and moving at once can sway further than
    // either alone.
    AddSway(sway->Look().Horizontal(), input.x, location, rotation);
    AddSway(sway->Look().Vertical(), input.y, location, rotation);
    AddSway(sway->Movement().Horizontal(), Clamp1(movement.x), location, rotation);
    AddSway(sway->Movement().Vertical(), Clamp1(movement.y), location, rotation);
    springLocation.UpdateEndValue(location);
    springRotation.UpdateEndValue(rotation);
}

engine::Vec3 SwayMotion::GetLocation() {
    // Both getters use the same settings, but each advances a spring of its own, so location and
    // rotation don't affect each other.
    return EvaluateOrZero(springLocation, springSettings, GetTime().DeltaTime());
}

engine::Vec3 SwayMotion::GetEulerAngles() {
    return EvaluateOrZero(springRotation, springSettings, GetTime().DeltaTime());
}

} // namespace Vantor::Tessark
