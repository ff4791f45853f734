// The wheeled vehicle with its default settings on a flat map.

#include "PhysicsFixture.h"

#include "engine/core/EngineLog.h"
#include "engine/physics/WheeledVehicle.h"

namespace {

using namespace physics_test;

struct VehicleTest : PhysicsTest {
    engine::WheeledVehicle* car = nullptr;

    void SetUp() override {
        // One unit thick and centred at -0.5, so the top of the ground is y = 0, the height the
        // wheel checks rely on.
        StaticBox("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(400.0f, 1.0f, 400.0f));
        // The batch stays open until SetUp returns, so the collider, the body and the vehicle are
        // all added within it.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject("car");
        object.GetTransform().SetPosition(Vec3(0.0f, 0.8f, 0.0f));
        object.AddComponent<engine::BoxCollider>().SetSize(Vec3(1.8f, 0.6f, 4.0f));
        object.AddComponent<engine::Rigidbody>().SetMass(1200.0f);
        car = &object.AddComponent<engine::WheeledVehicle>();
    }

    // Calls Move every physics step, as the game's car input does.
    void Drive(float steering, float throttle, float seconds) {
        // The count is truncated to whole steps: 2 s gives 100 calls, and 0 s gives none, which
        // the coasting case without throttle relies on.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            // One value serves as both accelerator and foot brake, since Move takes only the
            // positive side of the first and the negative side of the second: 1 is full throttle,
            // -1 is full brake.
            car->Move(steering, throttle, throttle, 0.0f);
            engine.RunFrame(0.02f);
        }
    }
    Vec3 Position() const { return car->GetTransform().GetPosition(); }
};

TEST_F(VehicleTest, SettlesOnItsWheels) {
    Drive(0.0f, 0.0f, 2.0f);
    for (int wheel = 0; wheel < 4; ++wheel) {
        EXPECT_TRUE(car->IsWheelGrounded(wheel)) << wheel;
    }
    EXPECT_NEAR(car->GetForwardSpeed(), 0.0f, 0.05f);
    EXPECT_GT(Position().y, 0.3f) << "on its suspension, not on its belly";
    // Drawn wheels go where the suspension holds them: touching the ground, pressed up from
    // their rest by the car's weight.
    for (int wheel = 0; wheel < 4; ++wheel) {
        // Wheel centres are local to the car. After the transform to world space, the centre's
        // height less the radius is the wheel's lowest point, which should be at y = 0.
        const Vec3 centre = car->GetTransform().TransformPoint(car->GetWheelCentre(wheel));
        EXPECT_NEAR(centre.y - car->wheelRadius, 0.0f, 0.03f) << wheel;
        // A hanging wheel would sit a full rest length below its mount; being higher than that
        // shows the spring is compressed.
        EXPECT_GT(car->GetWheelCentre(wheel).y, car->wheelPositions[0].y - car->suspensionRestLength)
            << wheel;
    }
}

TEST_F(VehicleTest, AcceleratesForwardBrakesToAStopAndReverses) {
    Drive(0.0f, 0.0f, 1.0f);
    const float startZ = Position().z;
    Drive(0.0f, 1.0f, 3.0f);
    const float cruising = car->GetForwardSpeed();
    EXPECT_GT(cruising, 8.0f);
    EXPECT_GT(Position().z, startZ + 10.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.3f) << "straight ahead";

    // Full brake: stops within a few seconds and does not go backwards yet while rolling.
    float stoppedAfter = -1.0f;
    // The -1 marks "not stopped yet" and also ends the loop once a time is stored. The limit of
    // 300 steps is 6 s.
    for (int i = 0; i < 300 && stoppedAfter < 0.0f; ++i) {
        car->Move(0.0f, -1.0f, -1.0f, 0.0f);
        engine.RunFrame(0.02f);
        // The threshold is above zero because the same held input turns into reverse once the car
        // has stopped.
        if (car->GetForwardSpeed() < 0.6f) {
            stoppedAfter = i * 0.02f;
        }
    }
    ASSERT_GE(stoppedAfter, 0.0f) << "the brake stops the car";
    // Braking from speed v at 5 m/s^2 takes v / 5 seconds, so a car at 10 m/s has to stop in under
    // 2 s.
    EXPECT_LT(stoppedAfter, cruising / 5.0f) << "at least 5 m/s^2 of braking";

    const float stopZ = Position().z;
    Drive(0.0f, -1.0f, 3.0f);
    EXPECT_LT(car->GetForwardSpeed(), -2.0f) << "held brake reverses once stopped";
    EXPECT_LT(Position().z, stopZ - 2.0f);
}

// Let go, a car slows by itself and stands: at cruising speed, and rolling slowly backwards as
// it does after bouncing off a wall.
struct Coast {
    const char* name;
    float drive; // seconds of full throttle first
    float push;  // then m/s along its forward axis, set on the body
};

struct Coasting : VehicleTest, ::testing::WithParamInterface<Coast> {};

TEST_P(Coasting, LetGoItComesToRestWithinAFewSeconds) {
    const Coast c = GetParam();
    Drive(0.0f, 0.0f, 1.0f);
    Drive(0.0f, 1.0f, c.drive);
    if (c.push != 0.0f) {
        // The velocity is given in world axes. It matches the car's forward axis only because the
        // car has not been turned.
        car->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, c.push));
    }
    // Makes sure the car really moves before the coasting is timed: over 5 m/s after throttle, and
    // over 0.2 for the push of 0.25.
    EXPECT_GT(std::abs(car->GetForwardSpeed()), c.drive > 0.0f ? 5.0f : 0.2f);
    float restedAfter = -1.0f;
    // 600 steps of 0.02 s make the 12 s named in the failure message below.
    for (int i = 0; i < 600 && restedAfter < 0.0f; ++i) {
        car->Move(0.0f, 0.0f, 0.0f, 0.0f);
        engine.RunFrame(0.02f);
        if (std::abs(car->GetForwardSpeed()) < 0.1f) {
            restedAfter = static_cast<float>(i) * 0.02f;
        }
    }
    ASSERT_GE(restedAfter, 0.0f) << "still rolling after 12 s";
    EXPECT_LT(restedAfter, 8.0f);
    // A car could pass through zero speed while rocking, so it is watched for 2 s more.
    Drive(0.0f, 0.0f, 2.0f);
    EXPECT_LT(std::abs(car->GetForwardSpeed()), 0.1f) << "and stays at rest";
}

INSTANTIATE_TEST_SUITE_P(Vehicle, Coasting,
                         ::testing::Values(Coast{"LetGoAtCruisingSpeed", 1.6f, 0.0f},
                                           Coast{"RollingBackAfterACrash", 0.0f, -0.25f}),
                         [](const ::testing::TestParamInfo<Coast>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(VehicleTest, ParkedCarStillDrivesAfterItsBodyIsReshaped) {
    Drive(0.0f, 0.0f, 4.0f); // long enough for a body to fall asleep
    car->GetGameObject().AddComponent<engine::SphereCollider>().SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    auto* body = car->GetGameObject().GetComponent<engine::Rigidbody>();
    body->SetMass(1000.0f);
    // Puts the body to sleep explicitly, so the test does not depend on when it would do so by
    // itself. The throttle alone then has to get it moving.
    body->Sleep();
    Drive(0.0f, 1.0f, 2.0f);
    EXPECT_GT(car->GetForwardSpeed(), 5.0f);
}

TEST_F(VehicleTest, PositiveSteeringTurnsRight) {
    Drive(0.0f, 0.0f, 1.0f);
    Drive(1.0f, 0.6f, 3.0f);
    // The car starts out facing +Z, so a right turn carries it towards +X.
    EXPECT_GT(Position().x, 2.0f);
    EXPECT_NEAR(car->GetSteerAngle(), car->maxSteerAngle, 1e-4f);
}

// Accelerator and foot brake are separate here, unlike in Drive, so each can be out of range by
// itself.
struct ClampCase {
    const char* name;
    float steering, accelerator, footBrake;
    float steerAngleFraction; // of the maximum
    bool drives;              // moves forwards from rest
};

class Clamping : public VehicleTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(Clamping, ArgumentsAreHeldToTheirRanges) {
    const ClampCase& c = GetParam();
    Drive(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 50; ++i) {
        car->Move(c.steering, c.accelerator, c.footBrake, 0.0f);
        engine.RunFrame(0.02f);
    }
    EXPECT_NEAR(car->GetSteerAngle(), c.steerAngleFraction * car->maxSteerAngle, 1e-3f);
    if (c.drives) {
        EXPECT_GT(car->GetForwardSpeed(), 1.0f);
    } else {
        // Not exactly zero, to leave room for the small motion of a car standing on its springs.
        EXPECT_LT(car->GetForwardSpeed(), 0.3f);
    }
}

// Out-of-range values act as the nearest bound: steering of 5 gives the full angle and -3 the full
// angle the other way. NaN compares false with both bounds, so an ordinary clamp would let it
// through; it has to count as zero.
INSTANTIATE_TEST_SUITE_P(
    Vehicle, Clamping,
    ::testing::Values(ClampCase{"SteeringAboveOne", 5.0f, 0.0f, 0.0f, 1.0f, false},
                      ClampCase{"SteeringBelowMinusOne", -3.0f, 0.0f, 0.0f, -1.0f, false},
                      ClampCase{"NegativeAcceleratorIsNone", 0.0f, -1.0f, 0.0f, 0.0f, false},
                      ClampCase{"PositiveFootBrakeIsNone", 0.0f, 0.0f, 1.0f, 0.0f, false},
                      ClampCase{"AcceleratorAboveOne", 0.0f, 7.0f, 0.0f, 0.0f, true},
                      ClampCase{"NotANumberIsZero", NAN, NAN, NAN, 0.0f, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(VehicleTest, HandBrakeHoldsTheCarAgainstTheEngine) {
    Drive(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 100; ++i) {
        // Full throttle and full hand brake for 2 s. Some creep is allowed, but far less than the
        // 8 m/s the car exceeds after 3 s of free throttle.
        car->Move(0.0f, 1.0f, 1.0f, 1.0f);
        engine.RunFrame(0.02f);
    }
    EXPECT_LT(car->GetForwardSpeed(), 3.0f);
}

TEST_F(VehicleTest, WithoutABodyItLogsAndDoesNothing) {
    // Capturing starts before the vehicle is added, so an error raised at any point from then on
    // is counted.
    engine::LogCapture log;
    engine::GameObject& object = engine.CreateObject("wreck");
    auto& wreck = object.AddComponent<engine::WheeledVehicle>();
    wreck.Move(1.0f, 1.0f, 0.0f, 0.0f);
    Frames(5);
    EXPECT_EQ(wreck.GetForwardSpeed(), 0.0f);
    EXPECT_FALSE(wreck.IsWheelGrounded(0));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "reported once, not every step";
    EXPECT_TRUE(log.Contains("needs an active Rigidbody"));
}

TEST_F(VehicleTest, RemovingTheBodyFirstLeavesNoDanglingVehicle) {
    Drive(0.0f, 1.0f, 0.5f);
    car->GetGameObject().GetComponent<engine::Rigidbody>()->SetEnabled(false);
    Drive(0.0f, 1.0f, 0.5f); // steps without the body: must not touch it
    car->GetGameObject().GetComponent<engine::Rigidbody>()->SetEnabled(true);
    Drive(0.0f, 1.0f, 0.5f);
    // A grounded wheel shows that the vehicle found its body again after it was re-enabled.
    EXPECT_TRUE(car->IsWheelGrounded(2));
}

} // namespace
