// Rigid bodies: falling and resting, contacts, following their objects, forces and requests.

#include "PhysicsFixture.h"

#include <cmath>

namespace {

using namespace physics_test;
using engine::ForceMode;

// Drops a box from y = 3 and looks at it twice: first while falling, then at rest with its centre
// 0.5 above the floor's top at y = 0.
TEST_F(PhysicsTest, BodyFallsAndRestsOnTheFloorWithOneContactBegin) {
    Floor();
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 3.0f, 0.0f));
    auto& journal = With<Journal>(box.GetGameObject());
    Frames(30);
    EXPECT_LT(box.GetTransform().GetPosition().y, 2.0f) << "gravity pulls it down";
    EXPECT_LT(box.GetVelocity().y, 0.0f);
    Frames(240);
    EXPECT_NEAR(box.GetTransform().GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(box.GetVelocity()), 0.0f, 0.05f);
    // The box lies on the floor for many frames, and the count must not grow with them.
    EXPECT_EQ(journal.Count("contact", "floor"), 1u) << "a resting contact begins once";
    ASSERT_FALSE(journal.entries.empty());
    EXPECT_GT(journal.entries[0].normal.y, 0.9f) << "normal points from the floor to the box";
}

TEST_F(PhysicsTest, ContactBeginReachesBothSidesWithTheOtherBody) {
    engine::GameObject& floor = Floor();
    auto& floorJournal = With<Journal>(floor);
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 1.0f, 0.0f));
    Frames(60);
    ASSERT_EQ(floorJournal.Count("contact", "box"), 1u);
    EXPECT_TRUE(floorJournal.entries[0].otherHasBody);
    // Each side gets the normal that points towards itself, so the floor sees the opposite sign
    // from the box in the test above.
    EXPECT_LT(floorJournal.entries[0].normal.y, -0.9f) << "seen by the floor, from the box down";
    (void)box;
}

TEST_F(PhysicsTest, NoStepsWhileTheTimeScaleIsZero) {
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 10.0f, 0.0f));
    engine.GetTime().SetTimeScale(0.0f);
    Frames(30);
    // Compared exactly: frames still run at time scale 0, but a single physics step would already
    // have lowered the box.
    EXPECT_EQ(box.GetTransform().GetPosition().y, 10.0f);
    engine.GetTime().SetTimeScale(1.0f);
    Frames(30);
    EXPECT_LT(box.GetTransform().GetPosition().y, 10.0f);
}

// Moves a kinematic body and a bare collider through their transforms, then finds them with rays
// cast straight down. A one-metre box centred at y = 0.5 has its top at 1, which is where the ray
// must land.
TEST_F(PhysicsTest, KinematicBodyAndStaticColliderFollowTheirObjects) {
    engine::Rigidbody& mover = BodyBox("mover", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), 1.0f, true);
    engine::GameObject& wall = StaticBox("wall", Vec3(0.0f, 0.5f, 20.0f), Vec3(1.0f));
    // Both are in the physics world at their first places before they are moved, so the last ray
    // can show that the wall's old place is empty.
    Frames(2);
    mover.GetTransform().SetPosition(Vec3(5.0f, 0.5f, 0.0f));
    wall.GetTransform().SetPosition(Vec3(-5.0f, 0.5f, 0.0f));
    Frames(2);
    engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(5.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(hit.rigidbody, &mover);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    ASSERT_TRUE(world.Raycast(Vec3(-5.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), &wall);
    EXPECT_FALSE(world.Raycast(Vec3(0.0f, 5.0f, 20.0f), Vec3(0.0f, -1.0f, 0.0f), hit))
        << "left its old place";
    EXPECT_EQ(mover.GetTransform().GetPosition(), Vec3(5.0f, 0.5f, 0.0f)) << "gravity does not move it";
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOne) {
    Floor();
    engine::Rigidbody& pusher = BodyBox("pusher", Vec3(-2.0f, 0.5f, 0.0f), Vec3(1.0f), 1.0f, true);
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 0.5f, 0.0f));
    Frames(10);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 carry the pusher 3 m, from x = -2 to 1. Its front face ends at 1.5,
        // so the box has to be shoved well past x = 1. A frame runs after each small move, which
        // makes it a push and not one jump.
        pusher.GetTransform().Translate(Vec3(0.05f, 0.0f, 0.0f));
        engine.RunFrame(kFrame);
    }
    EXPECT_GT(box.GetTransform().GetPosition().x, 1.0f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vec3 applied;
    // Worked out for a step of 0.02 s. Force gives 100 / 2 * 0.02 = 1, Acceleration ignores mass
    // and gives 100 * 0.02 = 2, Impulse gives 6 / 2 = 3, and VelocityChange gives 6 whatever the
    // mass.
    Vec3 velocityAfterOneStep; // horizontal only; gravity is off
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheirUnitsSay) {
    const ForceCase& c = GetParam();
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 10.0f, 0.0f), Vec3(1.0f), c.mass);
    // Gravity goes off before the first frame, so the vertical speed checked at the end stays at
    // zero.
    body.SetUseGravity(false);
    Frames(1);
    body.AddForce(c.applied, c.mode);
    engine.RunFrame(0.02f); // exactly one step
    const Vec3 v = body.GetVelocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, 2.0f, Vec3(100.0f, 0, 0), Vec3(1.0f, 0, 0)},
        ForceCase{"Acceleration", ForceMode::Acceleration, 2.0f, Vec3(100.0f, 0, 0), Vec3(2.0f, 0, 0)},
        ForceCase{"Impulse", ForceMode::Impulse, 2.0f, Vec3(6.0f, 0, 0), Vec3(3.0f, 0, 0)},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, Vec3(6.0f, 0, 0), Vec3(6.0f, 0, 0)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, ForceAtAPointTurnsUnlessRotationIsFrozen) {
    engine::Rigidbody& free = BodyBox("free", Vec3(0.0f, 10.0f, 0.0f));
    engine::Rigidbody& frozen = BodyBox("frozen", Vec3(5.0f, 10.0f, 0.0f));
    frozen.SetFreezeRotation(true);
    Frames(1);
    for (engine::Rigidbody* body : {&free, &frozen}) {
        body->SetUseGravity(false);
        // The push points along z but acts half a metre out along x, so it has a turning effect of
        // 25 about the vertical axis.
        body->AddForceAtPosition(Vec3(0.0f, 0.0f, 50.0f), body->GetPosition() + Vec3(0.5f, 0.0f, 0.0f));
    }
    engine.RunFrame(0.02f);
    EXPECT_GT(glm::length(free.GetAngularVelocity()), 0.1f);
    // Exactly zero, not merely small: a frozen body takes no spin at all from the push.
    EXPECT_EQ(glm::length(frozen.GetAngularVelocity()), 0.0f);
    EXPECT_GT(frozen.GetVelocity().z, 0.5f) << "it still moves";
}

TEST_F(PhysicsTest, MoveRotationTakesEffectInTheNextStep) {
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 10.0f, 0.0f));
    body.SetUseGravity(false);
    Frames(1);
    const engine::Quat turned = engine::math::AngleAxis(90.0f, engine::math::kUp);
    body.MoveRotation(turned);
    // MoveRotation is a request that waits for the step; reading the rotation straight back still
    // gives the old one.
    EXPECT_NE(body.GetRotation(), turned) << "not before the step";
    engine.RunFrame(0.02f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its size is what counts.
    EXPECT_NEAR(std::abs(glm::dot(body.GetRotation(), turned)), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(body.GetTransform().GetRotation(), turned)), 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, InterpolatedBodyIsShownBetweenSteps) {
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 10.0f, 0.0f));
    body.SetUseGravity(false);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(body.GetInterpolation(), engine::RigidbodyInterpolation::Interpolate);
    body.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    // One whole step at 10 m/s moves the body 0.2 m along x. The half step after it runs no
    // physics, so just the shown position can change.
    engine.RunFrame(0.02f);
    engine.RunFrame(0.01f); // no step: half way to the next one
    const float shown = body.GetTransform().GetPosition().x;
    // GetPosition on the body is where physics has it, while the transform holds what is shown.
    // The shown place trails the body, by no more than the 0.2 m of one step.
    EXPECT_LT(shown, body.GetPosition().x);
    EXPECT_GT(shown, body.GetPosition().x - 0.2f - 1e-4f);
    body.SetInterpolation(engine::RigidbodyInterpolation::None);
    EXPECT_EQ(body.GetInterpolation(), engine::RigidbodyInterpolation::None);
}

TEST_F(PhysicsTest, SleepingBodyWakesOnRequest) {
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 10.0f, 0.0f));
    Frames(1);
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    Frames(10);
    // Still exactly 10 after ten frames, so gravity does not act on a sleeping body; the frame
    // before Sleep cannot have moved it either.
    EXPECT_EQ(body.GetTransform().GetPosition().y, 10.0f);
    body.WakeUp();
    Frames(10);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(body.GetTransform().GetPosition().y, 10.0f);
}

// The platform's top is at 2.1, so the box rests with its centre at 2.6. Lowering the platform by
// 1 m must wake the box, which would otherwise hang in the air, and bring it down to 1.6.
TEST_F(PhysicsTest, SleepingBodyFollowsAStaticPlatformThatCodeLowers) {
    engine::GameObject& platform = StaticBox("platform", Vec3(0.0f, 2.0f, 0.0f), Vec3(4.0f, 0.2f, 4.0f));
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 2.6f, 0.0f));
    Frames(60);
    box.Sleep();
    platform.GetTransform().Translate(Vec3(0.0f, -1.0f, 0.0f));
    Frames(60);
    EXPECT_NEAR(box.GetTransform().GetPosition().y, 1.6f, 0.05f);
}

TEST_F(PhysicsTest, KinematicFlagCanBeSwitchedBackAndForth) {
    Floor();
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 5.0f, 0.0f));
    Frames(1);
    body.SetKinematic(true);
    Frames(30);
    // Gravity leaves a kinematic body alone, so it hangs at exactly its starting height until the
    // flag is cleared.
    EXPECT_EQ(body.GetTransform().GetPosition().y, 5.0f);
    body.SetKinematic(false);
    Frames(120);
    EXPECT_NEAR(body.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

// Builds a root with a body and a box, plus a child with a box 2 m to the side, and checks that
// the two boxes act as one body.
TEST_F(PhysicsTest, ChildCollidersJoinTheirParentsBody) {
    Floor();
    engine::GameObject* root = nullptr;
    {
        // The braces end the batch before the body is looked up and tested.
        engine::Engine::BuildBatch batch(engine);
        root = &engine.CreateObject("car");
        root->GetTransform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
        engine::GameObject& child = engine.CreateObject("bumper", &root->GetTransform());
        child.GetTransform().SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
        child.AddComponent<engine::BoxCollider>();
        root->AddComponent<engine::BoxCollider>();
        root->AddComponent<engine::Rigidbody>();
    }
    auto* body = root->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body->GetColliders().size(), 2u);
    engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(2.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
    // A ray at x = 2 strikes the child's box. The hit names the child through its collider, but
    // its body and transform are the root's.
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "bumper");
    EXPECT_EQ(hit.transform, &root->GetTransform());
    Frames(180);
    EXPECT_NEAR(root->GetTransform().GetPosition().y, 0.5f, 0.05f) << "both boxes rest on the floor";
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBack) {
    engine::Rigidbody& body = BodyBox("b", Vec3(0.0f, 10.0f, 0.0f));
    body.SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    Frames(5);
    body.GetGameObject().SetActive(false);
    engine::RaycastHit hit;
    // Cast down at the body's current x, since it has drifted along x since the start and a ray at
    // 0 could miss it for the wrong reason.
    EXPECT_FALSE(world.Raycast(Vec3(body.GetTransform().GetPosition().x, 20.0f, 0.0f), Vec3(0, -1, 0), hit));
    body.GetGameObject().SetActive(true);
    EXPECT_TRUE(body.IsInWorld());
    // Nothing sets the velocity again after the object comes back, so this is the 1 m/s from
    // before.
    EXPECT_GT(body.GetVelocity().x, 0.9f) << "velocity kept across the pause";
}

} // namespace

// A shot that starts ignoring its shooter in flight carries on from where it is: re-adding its
// body to the world must not throw it back to where it was made.
TEST_F(PhysicsTest, IgnoringAPairInFlightLeavesAMovingBodyWhereItIs) {
    // Tried with and without interpolation, because an interpolated body's shown position differs
    // from its physics position and either could be the one put back.
    for (const bool interpolate : {false, true}) {
        SCOPED_TRACE(interpolate ? "interpolated" : "plain");
        engine::CharacterController& shooter = Controller("shooter", Vec3(0, 49, -5));
        engine::Rigidbody& shot = BodyBox("shot", Vec3(0, 50, 0), Vec3(0.1f));
        shot.SetUseGravity(false);
        if (interpolate) {
            shot.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        }
        shot.SetVelocity(Vec3(0, 0, 400));
        Frames(2); // one fixed step: 8 m
        const float before = shot.GetPosition().z;
        // Makes sure that the shot is well away from z = 0, or a jump back to the start could go
        // unnoticed.
        ASSERT_GT(before, 3.0f);
        world.IgnoreCollision(*shot.GetGameObject().GetComponent<engine::BoxCollider>(), shooter);
        Frames(1);
        EXPECT_GT(shot.GetPosition().z, before) << "it went on, not back";
        // The object's transform is checked as well as the body, so the shot must not appear to
        // jump back either.
        EXPECT_GT(shot.GetGameObject().GetTransform().GetPosition().z, before);
        // Both objects go before the next pass, which makes new ones with the same names in the
        // same places.
        engine.DestroyImmediate(&shot.GetGameObject());
        engine.DestroyImmediate(&shooter.GetGameObject());
    }
}
