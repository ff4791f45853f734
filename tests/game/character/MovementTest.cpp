// Movement on a real capsule over a real floor: stance speeds, ground and air rules, jumps,
// flight, ceilings and pushes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Movement.h"
#include "game/core/Bootstraper.h"
#include "tests/game/TestDoubles.h"

namespace {

using Vantor::Tessark::Movement;

constexpr float kFrame = 1.0f / 60.0f;

// A character whose input and stance the test sets.
struct DrivenCharacter : testdoubles::StubCharacter {
    engine::Vec2 input{0.0f};
    bool running = false;
    bool aiming = false;
    engine::Vec2 GetInputMovement() const override { return input; }
    bool IsRunning() const override { return running; }
    bool IsAiming() const override { return aiming; }
};

struct Walk : ::testing::Test {
    engine::Engine engine;
    DrivenCharacter* character = nullptr;
    Movement* movement = nullptr;
    engine::CharacterController* capsule = nullptr;

    Walk() {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        AddBox({0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f});
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& player = engine.CreateObject("Player");
        capsule = &player.AddComponent<engine::CharacterController>();
        capsule->SetHeight(2.0f);
        capsule->SetRadius(0.4f);
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        character = &player.AddComponent<DrivenCharacter>();
        movement = &player.AddComponent<Movement>();
    }
    engine::GameObject& AddBox(engine::Vec3 center, engine::Vec3 size) {
        engine::GameObject& box = engine.CreateObject("box");
        box.GetTransform().SetPosition(center);
        box.AddComponent<engine::BoxCollider>().SetSize(size);
        return box;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    engine::Vec3 Position() const { return capsule->GetTransform().GetPosition(); }
    float HorizontalSpeed() const {
        const engine::Vec3 v = movement->GetIntegratedVelocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
};

TEST_F(Walk, TargetSpeedFollowsTheStance) {
    struct Case {
        engine::Vec2 input;
        bool running;
        bool aiming;
        float speed;
    };
    const float diagonal = 4.0f; // normalised to length 1
    for (const Case c :
         {Case{{0, 1}, false, false, 4.0f}, Case{{0, 1}, true, false, 6.8f}, Case{{0, 1}, true, true, 6.8f},
          Case{{0, 1}, false, true, 3.2f}, Case{{1, 1}, false, false, diagonal},
          Case{{0.5f, 0.5f}, false, false, 4.0f * std::sqrt(0.5f)}}) {
        character->input = c.input;
        character->running = c.running;
        character->aiming = c.aiming;
        Frames(90); // long enough to reach the target
        EXPECT_NEAR(HorizontalSpeed(), c.speed, 0.05f)
            << c.input.x << "," << c.input.y << " run " << c.running;
    }
}

TEST_F(Walk, WalkingMultipliersApplyOnlyWhenWalking) {
    movement->walkingMultiplierSideways = 0.5f;
    movement->walkingMultiplierBackwards = 0.25f;
    character->input = {1.0f, 0.0f};
    Frames(90);
    EXPECT_NEAR(HorizontalSpeed(), 2.0f, 0.05f);
    character->input = {0.0f, -1.0f};
    Frames(90);
    EXPECT_NEAR(HorizontalSpeed(), 1.0f, 0.05f);
    character->running = true;
    character->input = {1.0f, 0.0f};
    Frames(90);
    EXPECT_NEAR(HorizontalSpeed(), 6.8f, 0.05f);
}

TEST_F(Walk, WithoutInputTheGroundSlowsAtTheDecelerationRate) {
    character->input = {0.0f, 1.0f};
    Frames(90);
    character->input = {0.0f, 0.0f};
    const float before = HorizontalSpeed();
    Frames(1);
    EXPECT_NEAR(HorizontalSpeed(), before * (1.0f - 11.0f * kFrame), 0.02f);
    Frames(120);
    EXPECT_LT(HorizontalSpeed(), 0.01f);
}

TEST_F(Walk, JumpRisesAtTenMetresPerSecondAndLands) {
    Frames(10);
    ASSERT_TRUE(movement->IsGrounded());
    movement->Jump();
    EXPECT_TRUE(movement->IsJumping());
    EXPECT_NEAR(movement->GetIntegratedVelocity().y, 10.0f, 1e-4f);
    Frames(30);
    EXPECT_FALSE(movement->IsGrounded());
    EXPECT_GT(Position().y, 1.0f);
    movement->Jump(); // refused in the air
    EXPECT_LT(movement->GetIntegratedVelocity().y, 10.0f);
    // Rising slows at 1 m/s^2: a long flight. Wait for the landing.
    for (int i = 0; i < 60 * 40 && !movement->IsGrounded(); ++i) {
        Frames(1);
    }
    Frames(2);
    EXPECT_TRUE(movement->IsGrounded());
    EXPECT_FALSE(movement->IsJumping());
}

TEST_F(Walk, FlightClimbsUntilACeilingAndGravityWaitsASecondAfterIt) {
    AddBox({0.0f, 6.5f, 0.0f}, {10.0f, 1.0f, 10.0f}); // ceiling underside at 6 m
    Frames(5);
    movement->Jump(); // a flight always follows the jump press that the hold began with
    Frames(18);
    movement->Fly();
    EXPECT_NEAR(movement->GetIntegratedVelocity().y, std::sqrt(10.0f), 1e-4f);
    Frames(60 * 4);
    EXPECT_NEAR(Position().y + 2.0f, 6.0f, 0.15f) << "the head stops under the ceiling";
    EXPECT_FLOAT_EQ(movement->GetIntegratedVelocity().y, 0.0f);

    movement->FlyEnd();
    const float top = Position().y;
    Frames(50); // within the second after the flight: no fall
    EXPECT_NEAR(Position().y, top, 0.05f);
    Frames(60);
    EXPECT_LT(Position().y, top - 0.05f);
}

// Held forward through a whole flight, air steering reaches the flying speed and stops there:
// before, it kept adding speed every frame (hundreds of metres a second after ten seconds).
TEST_F(Walk, AirSteeringNeverOutrunsTheTargetSpeed) {
    AddBox({0.0f, 30.5f, 0.0f}, {400.0f, 1.0f, 400.0f}); // a ceiling, so the flight stays level
    Frames(5);
    movement->Jump();
    Frames(18);
    movement->Fly();
    character->input = {0.0f, 1.0f};
    float fastest = 0.0f;
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        fastest = std::max(fastest, HorizontalSpeed());
    }
    EXPECT_GT(fastest, movement->speedWalking) << "it does speed up in the air";
    EXPECT_LE(fastest, 2.0f * movement->speedWalking * movement->walkingMultiplierForward * 1.01f)
        << "but no faster than flying forward asks";
}

TEST_F(Walk, WalkingOffALedgeStartsFallingFromRest) {
    AddBox({0.0f, 2.5f, 20.0f}, {4.0f, 1.0f, 4.0f}); // a shelf 3 m up
    capsule->GetTransform().SetPosition({0.0f, 3.05f, 20.0f});
    Frames(10);
    ASSERT_TRUE(movement->IsGrounded());
    character->input = {0.0f, 1.0f};
    bool sawFirstAirFrame = false;
    for (int i = 0; i < 120 && !sawFirstAirFrame; ++i) {
        Frames(1);
        if (!movement->IsGrounded() && movement->WasGrounded() == false && !sawFirstAirFrame) {
            sawFirstAirFrame = true;
            EXPECT_LE(movement->GetIntegratedVelocity().y, 0.0f);
            EXPECT_GT(movement->GetIntegratedVelocity().y, -0.1f) << "falling starts from rest";
        }
    }
    EXPECT_TRUE(sawFirstAirFrame);
}

TEST_F(Walk, TouchedBodiesArePushedOnlyWhenMoving) {
    engine::GameObject& crate = engine.CreateObject("crate");
    crate.GetTransform().SetPosition({0.0f, 0.5f, 1.6f});
    crate.AddComponent<engine::BoxCollider>();
    auto& body = crate.AddComponent<engine::Rigidbody>();
    body.SetMass(2.0f);
    Frames(30);
    const engine::Vec3 rest = crate.GetTransform().GetPosition();
    EXPECT_NEAR(rest.z, 1.6f, 0.05f) << "standing still pushes nothing";
    character->input = {0.0f, 1.0f};
    Frames(90);
    // Pushed well clear of where it stood (arm64's build of the physics library pushes it a
    // little less far than x86-64's: 0.18 m against 0.25 m).
    EXPECT_GT(crate.GetTransform().GetPosition().z, rest.z + 0.1f);
}

TEST_F(Walk, CrouchRequestsChangeNothing) {
    Frames(2);
    movement->TryToggleCrouch();
    EXPECT_FALSE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 2.0f);
}

} // namespace
