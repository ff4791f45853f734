#pragma once

// The first-person arms: per side an upper arm, a forearm and a hand, bones under "Arms" that
// the arms' graph poses (every arms graph drives all six, so each frame starts from the clip's
// pose) and that CharacterKinematics then puts onto the weapon's grip points.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {
class CharacterKinematics;
class InventoryBehaviour;
} // namespace Vantor::Tessark

namespace content {

enum class ArmSide { Left, Right };

// Local Euler angles (degrees) of the three bones of one arm. Each bone points along its +Z.
struct ArmPose {
    engine::Vec3 upperArm;
    engine::Vec3 forearm;
    engine::Vec3 hand;
};

// Metres, in the axes of "Arms" (the eye): where each upper arm starts, and the bone lengths.
inline constexpr engine::Vec3 kShoulderLeft{-0.2f, -0.3f, -0.06f};
inline constexpr engine::Vec3 kShoulderRight{0.22f, -0.3f, -0.2f};
inline constexpr float kUpperArmLength = 0.34f;
inline constexpr float kForearmLength = 0.33f;
// The point both elbows swing toward: low and a little behind, so the elbows hang down.
inline constexpr engine::Vec3 kElbowHint{0.0f, -1.2f, -0.1f};
inline constexpr float kElbowHintWeight = 0.8f;

// The animated poses: at rest both hands are roughly where the grips are; while reloading the
// left hand drops to the magazine well.
inline constexpr ArmPose kArmRestLeft{{12.0f, 28.0f, 0.0f}, {-20.0f, 25.0f, 0.0f}, {0.0f, 0.0f, -30.0f}};
inline constexpr ArmPose kArmRestRight{{18.0f, -8.0f, 0.0f}, {-25.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
inline constexpr ArmPose kArmReloadLeft{{42.0f, 22.0f, 0.0f}, {-35.0f, 40.0f, 0.0f}, {30.0f, 0.0f, -60.0f}};

// Object layer of the held weapon and arms: only the weapon camera draws it.
inline constexpr int kWeaponLayer = 8;

// '/'-separated path below "Arms" of bone 0 (upper arm), 1 (forearm) or 2 (hand).
const char* ArmBonePath(ArmSide side, int bone);

struct PlayerArms {
    std::vector<engine::Ref<engine::GameObject>> left;  // upper arm, forearm, hand
    std::vector<engine::Ref<engine::GameObject>> right; // upper arm, forearm, hand
    engine::Ref<engine::GameObject> hint;
};

// Builds both arms and the elbow hint under `arms`, in their rest pose, on the layer `layer`.
PlayerArms BuildPlayerArms(engine::GameObject& arms, int layer);

// Adds to `object` the component that aims `kinematics` at the grip points of the weapon in
// hand, in each frame step (before the reach, which runs after the frame).
void AddGripTargets(engine::GameObject& object, Vantor::Tessark::CharacterKinematics& kinematics,
                    Vantor::Tessark::InventoryBehaviour& inventory);

} // namespace content
