#include "content/kit/PlayerArms.h"

#include <memory>

#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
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

engine::Mat4 At(engine::Vec3 position, engine::Vec3 eulerDegrees = engine::Vec3(0.0f)) {
    return glm::translate(engine::Mat4(1.0f), position) *
           glm::mat4_cast(engine::Quat(glm::radians(eulerDegrees)));
}

// Turned about the bone's +Z: `profile` is (radius, distance along the bone), metres.
std::shared_ptr<engine::Mesh> AlongBone(const std::vector<engine::Vec2>& profile) {
    return engine::Mesh::Lathe(profile, 14);
}
// Lathe profiles run up Y; this lays them along +Z.
constexpr engine::Vec3 kAlongZ{90.0f, 0.0f, 0.0f};

// The bones' shapes, each one mesh in its own colours (vertex colours, drawn with a white
// material), shared by both arms where they are alike.
struct ArmMeshes {
    // Sleeve, ribbed cuff and the bare wrist; the upper arm wears it too, its cuff a band at the
    // elbow and its wrist inside the forearm's sleeve, so both bones draw in one batch.
    std::shared_ptr<engine::Mesh> forearm;
    std::shared_ptr<engine::Mesh> handLeft, handRight;
};

// A hand held as for a handshake: the palm a plate in the bone's YZ plane facing the inner side,
// four fingers along +Z curled round to the inner side, the thumb on top (+Y). The wrist is the
// bone's origin.
std::shared_ptr<engine::Mesh> HandMesh(ArmSide side) {
    const float inner = side == ArmSide::Right ? -1.0f : 1.0f;
    auto mesh = std::make_shared<engine::Mesh>();
    const engine::Vec4 skin(kSkin, 1.0f);
    mesh->Append(*engine::Mesh::RoundedBox({0.035f, 0.085f, 0.09f}, 0.014f), At({0.0f, 0.0f, 0.045f}), skin);
    // Four fingers, the little one lowest; their joints a shade darker where they bend.
    const auto finger = engine::Mesh::RoundedBox({0.028f, 0.0175f, 0.05f}, 0.008f, 2);
    for (int i = 0; i < 4; ++i) {
        const float y = 0.026f - 0.0185f * static_cast<float>(i);
        mesh->Append(*finger, At({inner * 0.026f, y - 0.006f, 0.07f - 0.003f * static_cast<float>(i)}),
                     skin * engine::Vec4(engine::Vec3(i % 2 == 0 ? 0.95f : 0.9f), 1.0f));
    }
    const auto knuckle = engine::Mesh::Sphere(0.5f, 8, 5);
    for (int i = 0; i < 4; ++i) {
        const float y = 0.026f - 0.0185f * static_cast<float>(i);
        mesh->Append(*knuckle,
                     At({-inner * 0.002f, y - 0.006f, 0.09f}) *
                         glm::scale(engine::Mat4(1.0f), {0.03f, 0.017f, 0.02f}),
                     skin * engine::Vec4(engine::Vec3(0.88f), 1.0f));
    }
    mesh->Append(*engine::Mesh::Capsule(0.012f, 0.062f, 10),
                 At({inner * 0.02f, 0.04f, 0.055f}, {90.0f, inner * -20.0f, 0.0f}),
                 skin * engine::Vec4(engine::Vec3(0.97f), 1.0f));
    return mesh;
}

const ArmMeshes& SharedArmMeshes() {
    static const ArmMeshes meshes = [] {
        ArmMeshes made;
        made.forearm = std::make_shared<engine::Mesh>();
        made.forearm->Append(*AlongBone({{0.0f, -0.025f},
                                         {0.042f, -0.02f},
                                         {0.044f, kForearmLength * 0.4f},
                                         {0.04f, kForearmLength - 0.06f},
                                         {0.0f, kForearmLength - 0.055f}}),
                             At(engine::Vec3(0.0f), kAlongZ), engine::Vec4(kSleeve, 1.0f));
        // The cuff in ribs, and the wrist coming out of it.
        for (int i = 0; i < 3; ++i) {
            const float from = kForearmLength - 0.062f + 0.012f * static_cast<float>(i);
            made.forearm->Append(*AlongBone({{0.0f, from},
                                             {0.045f, from},
                                             {0.046f, from + 0.006f},
                                             {0.045f, from + 0.011f},
                                             {0.0f, from + 0.011f}}),
                                 At(engine::Vec3(0.0f), kAlongZ),
                                 engine::Vec4(kCuff * (i == 1 ? 0.85f : 1.0f), 1.0f));
        }
        made.forearm->Append(*AlongBone({{0.0f, kForearmLength - 0.03f},
                                         {0.025f, kForearmLength - 0.03f},
                                         {0.024f, kForearmLength + 0.005f},
                                         {0.0f, kForearmLength + 0.012f}}),
                             At(engine::Vec3(0.0f), kAlongZ) *
                                 glm::scale(engine::Mat4(1.0f), {1.0f, 1.0f, 0.75f}),
                             engine::Vec4(kSkin * 0.95f, 1.0f));
        made.handLeft = HandMesh(ArmSide::Left);
        made.handRight = HandMesh(ArmSide::Right);
        return made;
    }();
    return meshes;
}

// A part whose shape its bone's merged mesh draws: kept, with a renderer that has no mesh, so
// that the objects the arms are made of (and every later object's id, which traces show) stay as
// they were.
void MergedPart(engine::GameObject& bone, const char* name) {
    engine::GameObject& part = bone.GetEngine().CreateObject(name, &bone.GetTransform());
    part.AddComponent<engine::MeshRenderer>();
}

void Shape(engine::GameObject& bone, const char* name, std::shared_ptr<engine::Mesh> mesh) {
    AddModelPart(bone, name, std::move(mesh), engine::Vec3(0.0f), engine::Vec3(1.0f), engine::Vec3(1.0f));
}

std::vector<engine::Ref<engine::GameObject>> BuildArm(engine::GameObject& arms, ArmSide side) {
    const bool left = side == ArmSide::Left;
    const ArmPose& pose = left ? kArmRestLeft : kArmRestRight;
    const ArmMeshes& meshes = SharedArmMeshes();
    engine::GameObject& upper = Bone(arms, left ? "Upper Arm Left" : "Upper Arm Right",
                                     left ? kShoulderLeft : kShoulderRight, pose.upperArm);
    Shape(upper, "Sleeve", meshes.forearm);
    engine::GameObject& forearm =
        Bone(upper, left ? "Forearm Left" : "Forearm Right", {0.0f, 0.0f, kUpperArmLength}, pose.forearm);
    Shape(forearm, "Sleeve", meshes.forearm);
    MergedPart(forearm, "Cuff");
    MergedPart(forearm, "Wrist");
    engine::GameObject& hand =
        Bone(forearm, left ? "Hand Left" : "Hand Right", {0.0f, 0.0f, kForearmLength}, pose.hand);
    Shape(hand, "Palm", left ? meshes.handLeft : meshes.handRight);
    MergedPart(hand, "Fingers");
    MergedPart(hand, "Thumb");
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
