// The thrown grenade's blast, found through the physics world's overlap query: a body is pushed
// once however many of its colliders the blast reaches, and kinematic bodies stay put; a nextbot
// in reach dies at once, one beyond it does not, and a barrel in reach goes off after it.

#include <gtest/gtest.h>

#include <cmath>

#include "content/weapons/WeaponRoster.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/GrenadeFuse.h"
#include "tests/game/weapons/EffectScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(GrenadeBlast, PushesEachBodyOnceAndLeavesKinematicOnes) {
    engine::Engine engine;
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
    ground.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>();
    // Two bodies of the same mass at the same distance either side of the blast: one with one
    // collider, one with three (a crate made of slats).
    auto body = [&](const char* name, engine::Vec3 position, int slats,
                    bool kinematic) -> engine::Rigidbody& {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetLocalPosition(position);
        for (int i = 0; i < slats; ++i) {
            engine::GameObject& slat = engine.CreateObject("Slat", &object.GetTransform());
            slat.GetTransform().SetLocalPosition({0.0f, 0.0f, (i - (slats - 1) * 0.5f) * (1.0f / slats)});
            slat.AddComponent<engine::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f / slats});
        }
        auto& rigidbody = object.AddComponent<engine::Rigidbody>();
        rigidbody.SetMass(2.0f);
        rigidbody.SetKinematic(kinematic);
        return rigidbody;
    };
    engine::Rigidbody& single = body("Single", {2.5f, 0.5f, 0.0f}, 1, false);
    engine::Rigidbody& slatted = body("Slatted", {-2.5f, 0.5f, 0.0f}, 3, false);
    engine::Rigidbody& fixed = body("Fixed", {0.0f, 0.5f, 2.5f}, 1, true);
    engine::GameObject& grenade =
        engine.Instantiate(content::GrenadeTemplate(), {0.0f, 0.3f, 0.0f}, engine::math::kIdentity);
    grenade.GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vec3(0.0f));
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    grenade.GetComponent<content::GrenadeFuse>()->Explode();
    engine.RunFrame(kFrame);

    const float pushedOut = single.GetVelocity().x;
    EXPECT_GT(pushedOut, 1.0f);
    EXPECT_NEAR(-slatted.GetVelocity().x, pushedOut, 0.15f * pushedOut) << "pushed once, not once per slat";
    EXPECT_NEAR(fixed.GetTransform().GetPosition().z, 2.5f, 1e-4f);
}

TEST(GrenadeBlast, KillsNextbotsInReachAtOnceAndSetsOffBarrels) {
    effecttest::EffectYard yard;
    int nearDeaths = 0, farDeaths = 0;
    yard.Victim({4.0f, 0.0f, 0.0f}, nearDeaths);
    yard.Victim({-7.0f, 0.0f, 0.0f}, farDeaths);
    auto& barrel = yard.Barrel({0.0f, 0.0f, 4.0f});
    engine::GameObject& grenade =
        yard.engine.Instantiate(content::GrenadeTemplate(), {0.0f, 0.3f, 0.0f}, engine::math::kIdentity);
    auto& fuse = *grenade.GetComponent<content::GrenadeFuse>();
    ASSERT_LT(fuse.blastRadius, 7.0f - 0.4f) << "the far bot must be out of reach";
    fuse.blastEffect = &yard.boom;
    grenade.GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vec3(0.0f));
    yard.Frames(2);
    fuse.Explode();
    EXPECT_EQ(nearDeaths, 1);
    EXPECT_EQ(farDeaths, 0);
    EXPECT_TRUE(barrel.IsLit());
    EXPECT_EQ(yard.CountNamed("Boom"), 1u);
    fuse.Explode();
    EXPECT_EQ(nearDeaths, 1) << "a grenade goes off once";
    yard.Seconds(0.5f);
    EXPECT_EQ(yard.CountNamed("Boom"), 2u) << "and the barrel after it";
}

} // namespace
