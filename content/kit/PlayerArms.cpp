#include "content/kit/PlayerArms.h"

#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "game/character/CharacterKinematics.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace content {

namespace {

using Vantor::Tessark::CharacterKinematics;
using Vantor::Tessark::InventoryBehaviour;

constexpr engine::Vec3 kSkin{0.86f, 0.66f, 0.52f};
constexpr engine::Vec3 kSleeve{0.6f, 0.53f, 0.37f}; // a sand field jacket, light against the dark weapons
constexpr engine::Vec3 kCuff{0.45f, 0.39f, 0.27f};

void SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().GetChildren()) {
        SetLayerRecursively(child->GetGameObject(), layer);
    }
}

engine::GameObject& Bone(engine::GameObject& parent, const char* name, engine::Vec3 position,
                         engine::Vec3 euler) {
    engine::GameObject& bone = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    bone.GetTransform().SetLocalPosition(position);
    bone.GetTransform().SetLocalEulerAngles(euler);
    return bone;
}

// A cylinder from the bone's origin along its +Z.
void Segment(engine::GameObject& bone, const char* name, float from, float to, float diameter,
             engine::Vec3 rgb) {
    AddModelPart(bone, name, UnitCylinder(), {0.0f, 0.0f, (from + to) * 0.5f},
                 {diameter, to - from, diameter}, rgb, {90.0f, 0.0f, 0.0f});
}

// A hand held as for a handshake: the palm a plate in the bone's YZ plane facing the inner side,
// the fingers along +Z curled round to the inner side, the thumb on top (+Y). The wrist is the
// bone's origin.
void Hand(engine::GameObject& hand, ArmSide side) {
    const float inner = side == ArmSide::Right ? -1.0f : 1.0f;
    AddModelPart(hand, "Palm", UnitBox(), {0.0f, 0.0f, 0.045f}, {0.035f, 0.085f, 0.09f}, kSkin);
    AddModelPart(hand, "Fingers", UnitBox(), {inner * 0.026f, -0.006f, 0.07f}, {0.03f, 0.075f, 0.05f},
                 kSkin * 0.93f);
    AddModelPart(hand, "Thumb", UnitBox(), {inner * 0.02f, 0.04f, 0.055f}, {0.024f, 0.024f, 0.06f},
                 kSkin * 0.97f, {0.0f, inner * -20.0f, 0.0f});
}

std::vector<engine::Ref<engine::GameObject>> BuildArm(engine::GameObject& arms, ArmSide side) {
    const bool left = side == ArmSide::Left;
    const ArmPose& pose = left ? kArmRestLeft : kArmRestRight;
    engine::GameObject& upper = Bone(arms, left ? "Upper Arm Left" : "Upper Arm Right",
                                     left ? kShoulderLeft : kShoulderRight, pose.upperArm);
    Segment(upper, "Sleeve", -0.04f, kUpperArmLength + 0.03f, 0.1f, kSleeve);
    engine::GameObject& forearm =
        Bone(upper, left ? "Forearm Left" : "Forearm Right", {0.0f, 0.0f, kUpperArmLength}, pose.forearm);
    Segment(forearm, "Sleeve", -0.02f, kForearmLength - 0.05f, 0.085f, kSleeve);
    Segment(forearm, "Cuff", kForearmLength - 0.06f, kForearmLength - 0.025f, 0.09f, kCuff);
    Segment(forearm, "Wrist", kForearmLength - 0.03f, kForearmLength + 0.01f, 0.05f, kSkin);
    engine::GameObject& hand =
        Bone(forearm, left ? "Hand Left" : "Hand Right", {0.0f, 0.0f, kForearmLength}, pose.hand);
    Hand(hand, side);
    return {&upper, &forearm, &hand};
}

// Aims the reach at the grip points of whatever weapon is in hand. Runs in the frame step, so
// the targets are in place before the reach after the frame whatever order the frame lists hold;
// a weapon change shows its new grips a frame late, while the weapon is lowered out of view.
class GripTargets final : public engine::Component {
public:
    engine::Ref<CharacterKinematics> kinematics;
    engine::Ref<InventoryBehaviour> inventory;

protected:
    void OnFrame() override {
        if (!kinematics || !inventory) {
            return;
        }
        const engine::Ref<Vantor::Tessark::WeaponBehaviour> weapon = inventory->GetEquipped();
        if (weapon == lastWeapon && kinematics->armLeftTarget && kinematics->armRightTarget) {
            return;
        }
        lastWeapon = weapon;
        kinematics->armLeftTarget = FindGrip(weapon, kGripLeftName);
        kinematics->armRightTarget = FindGrip(weapon, kGripRightName);
    }

private:
    static engine::GameObject* FindGrip(const engine::Ref<Vantor::Tessark::WeaponBehaviour>& weapon,
                                        const char* name) {
        if (!weapon) {
            return nullptr;
        }
        engine::Transform* grip = weapon->GetGameObject().GetTransform().Find(name);
        return grip ? &grip->GetGameObject() : nullptr;
    }

    engine::Ref<Vantor::Tessark::WeaponBehaviour> lastWeapon;
};

} // namespace

const char* ArmBonePath(ArmSide side, int bone) {
    static constexpr const char* kLeft[] = {"Upper Arm Left", "Upper Arm Left/Forearm Left",
                                            "Upper Arm Left/Forearm Left/Hand Left"};
    static constexpr const char* kRight[] = {"Upper Arm Right", "Upper Arm Right/Forearm Right",
                                             "Upper Arm Right/Forearm Right/Hand Right"};
    return (side == ArmSide::Left ? kLeft : kRight)[bone];
}

PlayerArms BuildPlayerArms(engine::GameObject& arms, int layer) {
    PlayerArms built;
    built.left = BuildArm(arms, ArmSide::Left);
    built.right = BuildArm(arms, ArmSide::Right);
    for (const auto& bones : {built.left, built.right}) {
        SetLayerRecursively(*bones.front(), layer);
    }
    engine::GameObject& hint = arms.GetEngine().CreateObject("Elbow Hint", &arms.GetTransform());
    hint.GetTransform().SetLocalPosition(kElbowHint);
    built.hint = &hint;
    return built;
}

void AddGripTargets(engine::GameObject& object, CharacterKinematics& kinematics,
                    InventoryBehaviour& inventory) {
    auto& targets = object.AddComponent<GripTargets>();
    targets.kinematics = &kinematics;
    targets.inventory = &inventory;
}

} // namespace content
