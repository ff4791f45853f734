#pragma once

// Authored data of the motions: the feel presets, chosen per scene through a FeelManager (one
// camera feel and one item feel, each with a state per stance), and the item animation data on
// each weapon (its own stance offsets, lowering, leaning and recoil curves). Read-only at run
// time, except the manager's preset.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/feel/ACurves.h"
#include "game/feel/Spring.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

// What a motion moves: the camera or the held item.
enum class MotionType : int32_t {
    Camera = 0,
    Item = 1,
};

struct FeelStateOffset {
    engine::Vec3 offsetLocation{0.0f}; // metres
    SpringSettings springSettingsLocation = SpringSettings::Default();
    engine::Vec3 offsetRotation{0.0f}; // Euler degrees
    SpringSettings springSettingsRotation = SpringSettings::Default();

    engine::Vec3 OffsetLocation() const { return offsetLocation; }
    const SpringSettings& SpringSettingsLocation() const { return springSettingsLocation; }
    engine::Vec3 OffsetRotation() const { return offsetRotation; }
    const SpringSettings& SpringSettingsRotation() const { return springSettingsRotation; }
};

// One input axis of sway: curves over the input value (-1..1), three per channel.
struct SwayDirection {
    float locationMultiplier = 0.0f;
    std::vector<engine::AnimationCurve> locationCurves; // metres
    float rotationMultiplier = 0.0f;
    std::vector<engine::AnimationCurve> rotationCurves; // Euler degrees
};

struct SwayType {
    SwayDirection horizontal;
    SwayDirection vertical;

    const SwayDirection& Horizontal() const { return horizontal; }
    const SwayDirection& Vertical() const { return vertical; }
};

struct SwayData {
    SwayType look;
    SwayType movement;
    SpringSettings springSettings = SpringSettings::Default();

    const SwayType& Look() const { return look; }
    const SwayType& Movement() const { return movement; }
    const SpringSettings& GetSpringSettings() const { return springSettings; }
};

// Missing pieces (none) make the motions that read them contribute zero.
struct FeelState {
    std::shared_ptr<const FeelStateOffset> offset;
    std::shared_ptr<const SwayData> swayData;
    ACurvesRef jumpingCurves;
    ACurvesRef fallingCurves;
    ACurvesRef landingCurves;

    const FeelStateOffset* Offset() const { return offset.get(); }
    const SwayData* GetSwayData() const { return swayData.get(); }
    const ACurvesRef& JumpingCurves() const { return jumpingCurves; }
    const ACurvesRef& FallingCurves() const { return fallingCurves; }
    const ACurvesRef& LandingCurves() const { return landingCurves; }
};

struct Feel {
    FeelState standing;
    FeelState crouching;
    FeelState aiming;
    FeelState running;

    const FeelState& Standing() const { return standing; }
    const FeelState& Crouching() const { return crouching; }
    const FeelState& Aiming() const { return aiming; }
    const FeelState& Running() const { return running; }

    // By the arms' booleans, first match: "Running", then "Aim", then "Crouching", else
    // standing. Without an animator: standing.
    const FeelState& GetState(const engine::Animator* characterAnimator) const;
};

struct FeelPreset {
    std::shared_ptr<const Feel> cameraFeel;
    std::shared_ptr<const Feel> itemFeel;

    // The item feel for Item, the camera feel for Camera (either may be none); throws
    // std::invalid_argument for any other value.
    const Feel* GetFeel(MotionType motionType) const;
};

// The scene's choice of preset.
class FeelManager : public engine::Component {
public:
    std::shared_ptr<const FeelPreset> preset;

    const FeelPreset* Preset() const { return preset.get(); }
    void SetPreset(std::shared_ptr<const FeelPreset> value) { preset = std::move(value); }
};

// An item's own pose per stance, added to the feel's offsets. Metres and Euler degrees.
struct ItemOffsets {
    engine::Vec3 standingLocation{0.0f};
    engine::Vec3 standingRotation{0.0f};
    engine::Vec3 aimingLocation{0.0f};
    engine::Vec3 aimingRotation{0.0f};
    engine::Vec3 runningLocation{0.0f};
    engine::Vec3 runningRotation{0.0f};
    engine::Vec3 crouchingLocation{0.0f};
    engine::Vec3 crouchingRotation{0.0f};
    engine::Vec3 actionLocation{0.0f};
    engine::Vec3 actionRotation{0.0f};

    engine::Vec3 StandingLocation() const { return standingLocation; }
    engine::Vec3 StandingRotation() const { return standingRotation; }
    engine::Vec3 AimingLocation() const { return aimingLocation; }
    engine::Vec3 AimingRotation() const { return aimingRotation; }
    engine::Vec3 RunningLocation() const { return runningLocation; }
    engine::Vec3 RunningRotation() const { return runningRotation; }
    engine::Vec3 CrouchingLocation() const { return crouchingLocation; }
    engine::Vec3 CrouchingRotation() const { return crouchingRotation; }
    engine::Vec3 ActionLocation() const { return actionLocation; }
    engine::Vec3 ActionRotation() const { return actionRotation; }
};

// Where the item goes while lowered, and how it gets there.
struct LowerData {
    SpringSettings interpolation = SpringSettings::Default();
    engine::Vec3 locationOffset{0.0f}; // metres
    engine::Vec3 rotationOffset{0.0f}; // Euler degrees

    const SpringSettings& Interpolation() const { return interpolation; }
    engine::Vec3 LocationOffset() const { return locationOffset; }
    engine::Vec3 RotationOffset() const { return rotationOffset; }
};

// Curves over the lean value (-1 left .. 1 right), per motion type and aiming.
struct LeaningData {
    ACurvesRef itemAiming;
    ACurvesRef itemStanding;
    ACurvesRef cameraAiming;
    ACurvesRef cameraStanding;

    // Item: itemAiming or itemStanding; Camera: cameraAiming or cameraStanding; any other type:
    // itemStanding.
    const ACurvesRef& GetCurves(MotionType motionType, bool aiming) const;
};

// Curves over the time since the last shot, seconds, per stance, with a factor each.
struct RecoilData {
    float standingStateMultiplier = 1.0f;
    ACurvesRef standingState;
    float aimingStateMultiplier = 1.0f;
    ACurvesRef aimingState;

    float StandingStateMultiplier() const { return standingStateMultiplier; }
    const ACurvesRef& StandingState() const { return standingState; }
    float AimingStateMultiplier() const { return aimingStateMultiplier; }
    const ACurvesRef& AimingState() const { return aimingState; }
};

// The item animation data on a weapon's object, as the motions read it.
class ItemAnimationDataBehaviour : public engine::Component {
public:
    virtual const RecoilData* GetCameraRecoilData() const = 0;
    virtual const RecoilData* GetWeaponRecoilData() const = 0;
    virtual const RecoilData* GetRecoilData(MotionType motionType) const = 0;
    virtual const LowerData* GetLowerData() const = 0;
    virtual const LeaningData* GetLeaningData() const = 0;
    virtual const ItemOffsets* GetItemOffsets() const = 0;
};

class ItemAnimationData final : public ItemAnimationDataBehaviour {
public:
    std::shared_ptr<const ItemOffsets> itemOffsets;
    std::shared_ptr<const LowerData> lowerData;
    std::shared_ptr<const LeaningData> leaningData;
    std::shared_ptr<const RecoilData> cameraRecoilData;
    std::shared_ptr<const RecoilData> weaponRecoilData;

    const RecoilData* GetCameraRecoilData() const override { return cameraRecoilData.get(); }
    const RecoilData* GetWeaponRecoilData() const override { return weaponRecoilData.get(); }
    // The weapon's recoil for Item, the camera's for Camera and any other value.
    const RecoilData* GetRecoilData(MotionType motionType) const override {
        return motionType == MotionType::Item ? GetWeaponRecoilData() : GetCameraRecoilData();
    }
    const LowerData* GetLowerData() const override { return lowerData.get(); }
    const LeaningData* GetLeaningData() const override { return leaningData.get(); }
    const ItemOffsets* GetItemOffsets() const override { return itemOffsets.get(); }
};

} // namespace Vantor::Tessark
