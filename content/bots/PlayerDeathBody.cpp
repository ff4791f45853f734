#include "content/bots/PlayerDeathBody.h"

#include "content/bots/BotSounds.h"
#include "content/bots/HumanBody.h"
#include "content/bots/HumanMeshes.h"
#include "content/kit/WeaponModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/RemoveAfter.h"

namespace content {

namespace {

using engine::Vec3;

// The player as others would see him: skin, a dark blue jacket, grey trousers, black boots.
constexpr Vec3 kSkin{0.9f, 0.72f, 0.6f};
constexpr Vec3 kJacket{0.12f, 0.2f, 0.38f};
constexpr Vec3 kTrousers{0.3f, 0.3f, 0.32f};
constexpr Vec3 kBoots{0.08f, 0.07f, 0.06f};
constexpr Vec3 kShirt{0.85f, 0.85f, 0.82f}; // at the jacket's collar
constexpr Vec3 kHair{0.15f, 0.1f, 0.07f};

} // namespace

void BuildPlayerDeathBody(engine::GameObject& root) {
    using namespace human;
    // Lying face down along +Z with the head at +Z, 0.25 m thick: the standing body's shaped
    // parts turned onto their front, the point 0.95 m above the feet (about the centre of mass)
    // at the root's origin.
    const HumanMeshes& meshes = HumanMeshesOf({kSkin, kHair, kJacket, kTrousers, kBoots, kShirt});
    // The parts that the meshes draw (the hair with the head, the boots with the legs) stay as
    // objects without a shape, so that the body is made of the objects it always was.
    const auto lying = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh, Vec3 pivot,
                           float spreadDegrees = 0.0f) -> engine::GameObject& {
        const Vec3 at{pivot.x, -pivot.z, pivot.y - 0.95f};
        return AddModelPart(root, name, mesh, at, Vec3(1.0f), Vec3(1.0f), {90.0f, spreadDegrees, 0.0f});
    };
    lying("Torso", meshes.torso, Vec3(0.0f));
    lying("Head", meshes.head, {0.0f, kHeadCentre, 0.0f});
    lying("Hair", nullptr, {0.0f, kHeadCentre, 0.0f});
    for (const float side : {-1.0f, 1.0f}) {
        // Arms flung out a little, legs slightly apart.
        lying("Arm", meshes.arm, {side * kShoulderSpread, kShoulderHeight - 0.03f, 0.0f}, side * -25.0f);
        lying("Leg", meshes.leg, {side * kHipSpread, kHipHeight, 0.0f}, side * 6.0f);
        lying("Boot", nullptr, {side * kHipSpread, kHipHeight, 0.0f}, side * 6.0f);
    }
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({0.5f, 0.24f, 1.75f});
    collider.SetCenter({0.0f, 0.0f, -0.1f});
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(70.0f);
    body.SetAngularDrag(2.0f);
    // Fall a little sideways onto the ground rather than land flat like a plank.
    body.SetAngularVelocity({0.0f, 0.0f, engine::Random::Range(-1.5f, 1.5f)});
    root.GetTransform().SetLocalEulerAngles({0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f});
    root.AddComponent<RemoveAfter>().seconds = kPlayerBodySeconds;
}

const engine::Template& PlayerDeathBodyTemplate() {
    static const engine::Template prefab{"Player Body", BuildPlayerDeathBody};
    return prefab;
}

AudioClipRef PlayerDeathClip() {
    return PlayerDeathSound();
}

} // namespace content
