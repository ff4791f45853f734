#include "content/bots/PlayerDeathBody.h"

#include "content/bots/BotSounds.h"
#include "content/bots/HumanBody.h"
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

} // namespace

void BuildPlayerDeathBody(engine::GameObject& root) {
    using namespace human;
    // Lying along +Z with the head at +Z, 0.25 m thick; the parts are laid out in the root's axes
    // about its origin, which is the body's centre of mass.
    AddModelPart(root, "Torso", UnitBox(), {0.0f, 0.0f, 0.25f}, {kTorsoSize.x, kTorsoSize.z, kTorsoSize.y},
                 kJacket);
    AddModelPart(root, "Head", UnitBox(), {0.0f, 0.02f, 0.72f}, {kHeadSize.x, kHeadSize.z, kHeadSize.y},
                 kSkin);
    AddModelPart(root, "Hair", UnitBox(), {0.0f, 0.1f, 0.74f},
                 {kHeadSize.x * 1.04f, 0.08f, kHeadSize.y * 0.9f}, Vec3(0.15f, 0.1f, 0.07f));
    for (const float side : {-1.0f, 1.0f}) {
        // Arms flung out a little, legs slightly apart.
        AddModelPart(root, "Arm", UnitBox(), {side * 0.34f, -0.02f, 0.38f},
                     {kArmSize.x, kArmSize.z, kArmSize.y}, kJacket, {0.0f, side * 25.0f, 0.0f});
        AddModelPart(root, "Leg", UnitBox(), {side * 0.13f, -0.02f, -0.5f},
                     {kLegSize.x, kLegSize.z, kLegSize.y}, kTrousers, {0.0f, side * -6.0f, 0.0f});
        AddModelPart(root, "Boot", UnitBox(), {side * 0.16f, 0.0f, -0.95f}, {0.16f, 0.2f, 0.1f}, kBoots);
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
