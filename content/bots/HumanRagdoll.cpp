#include "content/bots/HumanRagdoll.h"

#include <cmath>

#include "content/bots/HumanMeshes.h"
#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/RemoveAfter.h"

namespace content {

namespace {

using engine::Vec3;

// The root sits this far above the feet.
constexpr float kRootHeight = 1.0f;

struct Limb {
    const char* name;
    Vec3 centre; // metres above the feet, standing
    Vec3 size;
    float mass; // kg, roughly a person's share
    std::shared_ptr<engine::Mesh> mesh;
    Vec3 pivot;        // where the mesh's axes sit on the standing body
    bool hand = false; // an object "Hand" with it (the arm's mesh draws the hand)
};

} // namespace

void BuildHumanRagdoll(engine::GameObject& root, const HumanLook& look, float seconds) {
    using namespace human;
    engine::Engine& engine = root.GetEngine();
    // The living body's shaped parts, each placed as it stood; the colliders stay boxes.
    const HumanMeshes& meshes = HumanMeshesOf(look);
    const float shoulder = kShoulderHeight - 0.03f;
    const Limb limbs[] = {
        {"Head", {0.0f, kHeadCentre, 0.0f}, kHeadSize, 5.0f, meshes.head, {0.0f, kHeadCentre, 0.0f}},
        {"Torso",
         {0.0f, kHipHeight + kTorsoSize.y * 0.5f - 0.05f, 0.0f},
         kTorsoSize + Vec3(0.0f, 0.1f, 0.0f),
         30.0f,
         meshes.torso,
         Vec3(0.0f)},
        {"Arm L",
         {-kShoulderSpread, kShoulderHeight - kArmSize.y * 0.5f, 0.0f},
         kArmSize,
         4.0f,
         meshes.arm,
         {-kShoulderSpread, shoulder, 0.0f},
         true},
        {"Arm R",
         {kShoulderSpread, kShoulderHeight - kArmSize.y * 0.5f, 0.0f},
         kArmSize,
         4.0f,
         meshes.arm,
         {kShoulderSpread, shoulder, 0.0f},
         true},
        {"Leg L",
         {-kHipSpread, kHipHeight - kLegSize.y * 0.5f, 0.0f},
         kLegSize,
         10.0f,
         meshes.leg,
         {-kHipSpread, kHipHeight, 0.0f}},
        {"Leg R",
         {kHipSpread, kHipHeight - kLegSize.y * 0.5f, 0.0f},
         kLegSize,
         10.0f,
         meshes.leg,
         {kHipSpread, kHipHeight, 0.0f}},
    };
    // One way to fall for the whole body: like a tree from the feet, so higher parts move faster.
    const float heading = engine::Random::Range(0.0f, 360.0f);
    const Vec3 away{std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading))};
    const Vec3 tipAxis = glm::cross(Vec3(0.0f, 1.0f, 0.0f), away); // turning about it tips towards `away`
    for (const Limb& limb : limbs) {
        engine::GameObject& part = engine.CreateObject(limb.name, &root.GetTransform());
        part.GetTransform().SetLocalPosition(limb.centre - Vec3(0.0f, kRootHeight, 0.0f));
        AddModelPart(part, "Mesh", limb.mesh, limb.pivot - limb.centre, Vec3(1.0f), Vec3(1.0f));
        if (limb.hand) {
            // The arm's mesh has its hand: kept without a shape, so the ragdoll's objects stay.
            AddModelPart(part, "Hand", nullptr, Vec3(0.0f), Vec3(1.0f), look.skin);
        }
        auto& collider = part.AddComponent<engine::BoxCollider>();
        collider.SetSize(limb.size);
        auto& body = part.AddComponent<engine::Rigidbody>();
        body.SetMass(limb.mass);
        body.SetDrag(0.1f);
        body.SetAngularDrag(0.5f);
        const float height = limb.centre.y / kHeadCentre; // 0 at the feet, 1 at the head
        body.SetVelocity(away * (0.6f + 2.4f * height) + Vec3(0.0f, 0.3f, 0.0f));
        body.SetAngularVelocity(tipAxis * 2.5f);
    }
    root.AddComponent<RemoveAfter>().seconds = seconds;
}

engine::Template MakeHumanRagdollTemplate(const HumanLook& look) {
    return {"Human Ragdoll", [look](engine::GameObject& root) { BuildHumanRagdoll(root, look); }};
}

} // namespace content
