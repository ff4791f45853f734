#include "content/bots/HumanRagdoll.h"

#include <cmath>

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
    Vec3 colour;
    bool hand = false;
};

} // namespace

void BuildHumanRagdoll(engine::GameObject& root, const HumanLook& look, float seconds) {
    using namespace human;
    engine::Engine& engine = root.GetEngine();
    const Limb limbs[] = {
        {"Head", {0.0f, kHeadCentre, 0.0f}, kHeadSize, 5.0f, look.skin},
        {"Torso",
         {0.0f, kHipHeight + kTorsoSize.y * 0.5f - 0.05f, 0.0f},
         kTorsoSize + Vec3(0.0f, 0.1f, 0.0f),
         30.0f,
         look.shirt},
        {"Arm L",
         {-kShoulderSpread, kShoulderHeight - kArmSize.y * 0.5f, 0.0f},
         kArmSize,
         4.0f,
         look.shirt,
         true},
        {"Arm R",
         {kShoulderSpread, kShoulderHeight - kArmSize.y * 0.5f, 0.0f},
         kArmSize,
         4.0f,
         look.shirt,
         true},
        {"Leg L", {-kHipSpread, kHipHeight - kLegSize.y * 0.5f, 0.0f}, kLegSize, 10.0f, look.trousers},
        {"Leg R", {kHipSpread, kHipHeight - kLegSize.y * 0.5f, 0.0f}, kLegSize, 10.0f, look.trousers},
    };
    // One way to fall for the whole body: like a tree from the feet, so higher parts move faster.
    const float heading = engine::Random::Range(0.0f, 360.0f);
    const Vec3 away{std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading))};
    const Vec3 tipAxis = glm::cross(Vec3(0.0f, 1.0f, 0.0f), away); // turning about it tips towards `away`
    for (const Limb& limb : limbs) {
        engine::GameObject& part = engine.CreateObject(limb.name, &root.GetTransform());
        part.GetTransform().SetLocalPosition(limb.centre - Vec3(0.0f, kRootHeight, 0.0f));
        AddModelPart(part, "Mesh", UnitBox(), Vec3(0.0f), limb.size, limb.colour);
        if (limb.hand) {
            // Hands show at the end of the sleeves.
            AddModelPart(part, "Hand", UnitBox(), {0.0f, -limb.size.y * 0.45f, 0.0f},
                         limb.size * Vec3(0.9f, 0.15f, 0.9f), look.skin);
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
