// The physics gun: the pull toward the hold point, the turn with the view, the throw on release
// and what it restores, the presses it ignores, and the beam points it publishes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/Bootstraper.h"
#include "game/weapons/PhysicsGunInteractionBehavior.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;

struct CameraCharacter final : testdoubles::StubCharacter {
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Camera> GetCameraWorld() const override { return camera; }
};

constexpr float kStep = 0.02f; // one fixed physics step per frame

// Camera at the origin looking down +Z; crates float (no gravity) in front of it.
struct Gun : ::testing::Test {
    // OnObjectGrabbed's arguments, in order. Before the engine: its teardown puts the gun away,
    // which lets go of a body still held.
    std::vector<engine::GameObject*> grabbed;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    PhysicsGunInteractionBehavior* gun = nullptr;

    Gun() {
        Bootstraper::Initialize(engine);
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& player = engine.CreateObject("Player");
        camera = &engine.CreateObject("World Camera", &player.GetTransform()).AddComponent<engine::Camera>();
        player.AddComponent<CameraCharacter>().camera = camera;
        engine::GameObject& object = engine.CreateObject("Physics Gun", &camera->GetTransform());
        object.GetTransform().SetLocalPosition({0.2f, -0.2f, 0.4f});
        gun = &object.AddComponent<PhysicsGunInteractionBehavior>();
        gun->GravityGun = true;
        gun->_grabLayer = engine::kAllLayers;
        gun->_camera = camera;
        gun->PlayerTransform = &camera->GetGameObject();
        gun->_laserStartPoint = &object;
        gun->OnObjectGrabbed.AddListener([this](engine::GameObject* o) { grabbed.push_back(o); });
    }
    engine::Rigidbody& Crate(engine::Vec3 position, float mass = 1.0f, bool kinematic = false) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject("Crate");
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(1.0f));
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.SetKinematic(kinematic);
        body.SetAngularDrag(0.0f);
        return body;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kStep * 1.02f); // just over: exactly one fixed step each
        }
    }
    // Degrees between two orientations.
    static float AngleBetween(engine::Quat a, engine::Quat b) {
        const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
        return glm::degrees(2.0f * std::acos(d));
    }
};

// The body is grabbed where the hold point is; the camera then steps 2 m aside, so the hold
// point is 2 m off the grab point for the next step.
TEST_F(Gun, PullClosesThirtyPercentOfTheGapPerStepAtMassOneAndLessWhenHeavier) {
    for (const float mass : {1.0f, 10.0f}) {
        SCOPED_TRACE(mass);
        engine::Rigidbody& crate = Crate({0.0f, 0.0f, 5.0f}, mass);
        Steps(1);
        gun->Fire({}, 1.0f);
        ASSERT_TRUE(gun->IsHolding());
        camera->GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
        Steps(1);
        const engine::Vec3 velocity = crate.GetVelocity();
        EXPECT_NEAR(velocity.x, 0.3f * 2.0f / kStep / mass, 0.05f);
        EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
        gun->OtherFireOver();
        engine.DestroyImmediate(&crate.GetGameObject());
        camera->GetTransform().SetPosition(engine::Vec3(0.0f));
    }
}

TEST_F(Gun, HeldBodyTurnsTowardTheViewByATenthOfTheRemainingTurnPerStep) {
    engine::Rigidbody& crate = Crate({0.0f, 0.0f, 5.0f});
    Steps(1);
    gun->Fire({}, 1.0f);
    ASSERT_TRUE(gun->IsHolding());
    camera->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // The crate started unturned; its transform is interpolated, so its body is read.
    const engine::Quat target = camera->GetTransform().GetRotation();
    float remaining = AngleBetween(crate.GetRotation(), target);
    ASSERT_NEAR(remaining, 90.0f, 1e-3f);
    for (int step = 0; step < 5; ++step) {
        Steps(1);
        const float now = AngleBetween(crate.GetRotation(), target);
        EXPECT_NEAR(now / remaining, 0.9f, 0.01f) << "step " << step << ": " << remaining << " -> " << now;
        remaining = now;
    }
}

TEST_F(Gun, ReleaseKeepsTheVelocityAndRestoresKinematicAndInterpolation) {
    struct Case {
        bool kinematic;
        engine::RigidbodyInterpolation interpolation;
    };
    for (const Case c :
         {Case{false, engine::RigidbodyInterpolation::None}, Case{true, engine::RigidbodyInterpolation::None},
          Case{false, engine::RigidbodyInterpolation::Interpolate}}) {
        SCOPED_TRACE(c.kinematic);
        grabbed.clear();
        engine::Rigidbody& crate = Crate({0.0f, 0.0f, 5.0f}, 1.0f, c.kinematic);
        crate.SetInterpolation(c.interpolation);
        Steps(1);
        gun->Fire({}, 1.0f);
        ASSERT_TRUE(gun->IsHolding());
        EXPECT_FALSE(crate.IsKinematic());
        EXPECT_TRUE(crate.GetFreezeRotation());
        EXPECT_EQ(crate.GetInterpolation(), engine::RigidbodyInterpolation::Interpolate);
        camera->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        Steps(1);
        const engine::Vec3 swing = crate.GetVelocity();
        ASSERT_GT(glm::length(swing), 1.0f);
        EXPECT_NE(glm::length(gun->StartPoint()), 0.0f);
        EXPECT_NE(glm::length(gun->EndPoint()), 0.0f);

        gun->OtherFireOver();
        EXPECT_FALSE(gun->IsHolding());
        EXPECT_EQ(crate.IsKinematic(), c.kinematic);
        EXPECT_EQ(crate.GetInterpolation(), c.interpolation);
        EXPECT_TRUE(crate.GetFreezeRotation()) << "the freeze set at the grab stays";
        EXPECT_EQ(gun->StartPoint(), engine::Vec3(0.0f));
        EXPECT_EQ(gun->MidPoint(), engine::Vec3(0.0f));
        EXPECT_EQ(gun->EndPoint(), engine::Vec3(0.0f));
        ASSERT_EQ(grabbed.size(), 2u);
        EXPECT_EQ(grabbed[0], &crate.GetGameObject());
        EXPECT_EQ(grabbed[1], nullptr);
        if (!c.kinematic) {
            Steps(1);
            const engine::Vec3 after = crate.GetVelocity();
            EXPECT_NEAR(glm::distance(after, swing), 0.0f, 1e-3f) << "thrown: no force at release";
        }
        gun->OtherFireOver(); // a second release does nothing
        EXPECT_EQ(grabbed.size(), 2u);
        engine.DestroyImmediate(&crate.GetGameObject());
        camera->GetTransform().SetPosition(engine::Vec3(0.0f));
    }
}

TEST_F(Gun, APressWhileHoldingKeepsTheFirstBody) {
    engine::Rigidbody& first = Crate({0.0f, 0.0f, 5.0f});
    Crate({5.0f, 0.0f, 0.0f});
    Steps(1);
    gun->Fire({}, 1.0f);
    camera->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // now facing the second crate
    gun->Fire({}, 1.0f);
    EXPECT_EQ(gun->CurrentGrabbedRigidbody().Get(), &first);
    EXPECT_EQ(grabbed.size(), 1u);
}

TEST_F(Gun, NothingToGrabRaisesNothing) {
    {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& wall = engine.CreateObject("Wall");
        wall.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(4.0f));
    }
    Crate({60.0f, 0.0f, 0.0f});                              // past the 50 m range
    Crate({-10.0f, 0.0f, 0.0f}).GetGameObject().SetLayer(3); // off the grab layers
    gun->_grabLayer = ~(1u << 3);
    Steps(1);
    gun->Fire({}, 1.0f); // the wall: static
    camera->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    gun->Fire({}, 1.0f);
    camera->GetTransform().SetEulerAngles({0.0f, -90.0f, 0.0f});
    gun->Fire({}, 1.0f);
    EXPECT_FALSE(gun->IsHolding());
    EXPECT_TRUE(grabbed.empty());
}

// A held body that is destroyed counts as none: the hold stops, the beam keeps its last points,
// no event, and the next press grabs at once.
TEST_F(Gun, ADestroyedBodyIsLetGoSilently) {
    engine::Rigidbody& crate = Crate({0.0f, 0.0f, 5.0f});
    Steps(1);
    gun->Fire({}, 1.0f);
    Steps(1);
    const engine::Vec3 end = gun->EndPoint();
    engine.DestroyImmediate(&crate.GetGameObject());
    Steps(1);
    EXPECT_FALSE(gun->IsHolding());
    EXPECT_EQ(gun->EndPoint(), end);
    gun->OtherFireOver();
    EXPECT_EQ(grabbed.size(), 1u);
    engine::Rigidbody& next = Crate({0.0f, 0.0f, 4.0f});
    Steps(1);
    gun->Fire({}, 1.0f);
    EXPECT_EQ(gun->CurrentGrabbedRigidbody().Get(), &next);
}

} // namespace
