// The capsule controller: ground, walls, steps, ceilings, volumes and frame rates.

#include "PhysicsFixture.h"

#include <cmath>

#include "engine/core/EngineLog.h"

namespace {

using namespace physics_test;

// Walks capsule controllers into floors, walls, steps, ramps, ceilings and volumes, and checks
// where they end up, whether they are grounded and which hits their journals hold. Most tests let
// the controller settle on the floor first, then walk it further than the obstacle allows, so the
// final position shows whether it was stopped. Walk runs a frame before each Move, and the
// grounded state left by one Move picks the downward push of the next. Tests about a single Move
// call it directly, after clearing the journal of hits from settling.
struct ControllerTest : PhysicsTest {
    // Walks with a constant horizontal velocity (m/s) and the game's per-frame ground push.
    void Walk(engine::CharacterController& c, Vec3 velocity, int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(dt);
            // On the ground the push is a fixed 0.03 m per move whatever the frame time, which
            // keeps the feet pressed down. In the air it is a steady 5 m/s, about 0.083 m at 60
            // frames a second, with no build-up of speed.
            c.Move(Vec3(velocity.x * dt, c.IsGrounded() ? -0.03f : -5.0f * dt, velocity.z * dt));
        }
    }
};

TEST_F(ControllerTest, StandsStillOnFlatGroundWithoutJitter) {
    Floor();
    auto& c = Controller("player", Vec3(0.0f, 0.2f, 0.0f));
    Walk(c, Vec3(0.0f), 30);
    ASSERT_TRUE(c.IsGrounded());
    const float y = c.GetTransform().GetPosition().y;
    EXPECT_NEAR(y, c.GetSkinWidth(), 0.02f) << "feet just above the floor";
    // Walking one frame at a time lets every frame be checked. The height is compared with the
    // first settled one, not with the previous frame, so a slow drift fails as well as a jump.
    for (int i = 0; i < 120; ++i) {
        Walk(c, Vec3(0.0f), 1);
        ASSERT_TRUE(c.IsGrounded()) << "frame " << i;
        ASSERT_NEAR(c.GetTransform().GetPosition().y, y, 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(glm::length(c.GetVelocity()), 0.0f, 1e-2f);
}

TEST_F(ControllerTest, SlidesAlongAWallAndStaysGrounded) {
    Floor();
    StaticBox("wall", Vec3(0.0f, 1.5f, 2.0f), Vec3(20.0f, 3.0f, 1.0f)); // face at z = 1.5
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& journal = With<Journal>(c.GetGameObject());
    Walk(c, Vec3(0.0f), 10);
    // Into the wall at 45 degrees: the along-wall part carries on.
    for (int i = 0; i < 120; ++i) {
        Walk(c, Vec3(3.0f, 0.0f, 3.0f), 1);
        ASSERT_TRUE(c.IsGrounded()) << "frame " << i;
    }
    const Vec3 p = c.GetTransform().GetPosition();
    EXPECT_LT(p.z, 1.5f - c.GetRadius() + 0.01f) << "never inside the wall";
    EXPECT_GT(p.z, 1.5f - c.GetRadius() - 0.2f) << "pressed against it";
    // Two seconds at 3 m/s would cover 6 m without friction from the wall, so at least three
    // quarters of the sideways motion has to survive.
    EXPECT_GT(p.x, 4.5f) << "slid along it";
    EXPECT_TRUE(c.GetCollisionFlags() & engine::kCollisionSides);
    EXPECT_GT(c.GetVelocity().x, 2.5f);
    EXPECT_NEAR(c.GetVelocity().z, 0.0f, 0.1f);
    EXPECT_GE(journal.Count("hit", "wall"), 1u);
}

struct StepCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    float height; // m
    bool climbs;
};

class Steps : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsUpToTheStepOffsetOnly) {
    const StepCase& s = GetParam();
    Floor();
    StaticBox("step", Vec3(0.0f, s.height * 0.5f, 5.0f), Vec3(10.0f, s.height, 4.0f)); // front face at z = 3
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    Walk(c, Vec3(0.0f), 10);
    // Asks for 6 m, which ends near z = 6 on a step that can be climbed. The top reaches from z =
    // 3 to 7, so the walk does not run off its far side.
    Walk(c, Vec3(0.0f, 0.0f, 4.0f), 90);
    const Vec3 p = c.GetTransform().GetPosition();
    EXPECT_TRUE(c.IsGrounded());
    if (s.climbs) {
        EXPECT_GT(p.z, 3.5f);
        EXPECT_NEAR(p.y, s.height + c.GetSkinWidth(), 0.03f) << "standing on top";
    } else {
        EXPECT_LT(p.z, 3.0f - c.GetRadius() + 0.01f);
        EXPECT_NEAR(p.y, c.GetSkinWidth(), 0.03f) << "still on the floor";
    }
}

INSTANTIATE_TEST_SUITE_P(Controller, Steps,
                         ::testing::Values(StepCase{"Step10cm", 0.1f, true}, StepCase{"Step30cm", 0.3f, true},
                                           StepCase{"Ledge50cm", 0.5f, false},
                                           StepCase{"Wall1m", 1.0f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ControllerTest, RampBelowTheSlopeLimitIsWalkedUpAndASteeperOneIsNot) {
    Floor();
    // Turning about the centre drops the near end by 5 m times the sine of the angle. At 20
    // degrees that is 1.71 m, so a lift of 1.61 m leaves the middle of the near end 0.1 m below
    // the floor's top. With the slab's half thickness of 0.1 m, its upper edge meets the floor
    // without a lip to climb.
    auto ramp = [&](const char* name, float x, float degrees) {
        // 10 m long, its lower end at floor level near z = 0.
        const float lift = 5.0f * std::sin(glm::radians(degrees)) - 0.1f;
        engine::GameObject& r = StaticBox(name, Vec3(x, lift, 5.0f), Vec3(3.0f, 0.2f, 10.0f));
        r.GetTransform().SetEulerAngles(Vec3(-degrees, 0.0f, 0.0f)); // negative pitch raises the far end
        return &r;
    };
    ramp("gentle", -5.0f, 20.0f);
    ramp("steep", 5.0f, 60.0f);
    auto& gentle = Controller("a", Vec3(-5.0f, 0.1f, -1.0f));
    auto& steep = Controller("b", Vec3(5.0f, 0.1f, -1.0f));
    // Walk would run a separate frame for each controller, so the loop is written out to move both
    // in the same frame.
    for (int i = 0; i < 150; ++i) {
        engine.RunFrame(kFrame);
        for (engine::CharacterController* c : {&gentle, &steep}) {
            c->Move(Vec3(0.0f, c->IsGrounded() ? -0.03f : -5.0f * kFrame, 3.0f * kFrame));
        }
    }
    EXPECT_GT(gentle.GetTransform().GetPosition().y, 1.5f);
    EXPECT_LT(steep.GetTransform().GetPosition().y, 0.6f);
}

TEST_F(ControllerTest, CeilingStopsTheRiseAndIsReportedMovingUp) {
    Floor();
    StaticBox("ceiling", Vec3(0.0f, 3.0f, 0.0f), Vec3(10.0f, 0.5f, 10.0f)); // underside at 2.75
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& journal = With<Journal>(c.GetGameObject());
    Walk(c, Vec3(0.0f), 5);
    journal.entries.clear();
    // The head is about 0.7 m below the ceiling, so a rise of 2 m in one call must be cut short.
    const unsigned flags = c.Move(Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(flags & engine::kCollisionAbove);
    EXPECT_FALSE(c.IsGrounded());
    const float top = c.GetTransform().GetPosition().y + 2.0f;
    EXPECT_NEAR(top, 2.75f - c.GetSkinWidth(), 0.02f);
    ASSERT_EQ(journal.Count("hit", "ceiling"), 1u);
    for (const auto& e : journal.entries) {
        if (e.other == "ceiling") {
            EXPECT_GT(e.direction.y, 0.99f);
            EXPECT_LT(e.normal.y, -0.99f);
        }
    }
}

class FrameRates : public ControllerTest, public ::testing::WithParamInterface<float> {};

TEST_P(FrameRates, FallingNeverPassesThroughAThinFloor) {
    StaticBox("slab", Vec3(0.0f, -0.05f, 0.0f), Vec3(10.0f, 0.1f, 10.0f));
    auto& c = Controller("player", Vec3(0.0f, 30.0f, 0.0f));
    const float dt = GetParam();
    float vy = 0.0f;
    // Four seconds are enough for the 30 m fall, which takes about 2.5 s. The speed at the end is
    // near 24 m/s, or 0.8 m per move at 30 frames a second, eight times the slab's thickness. The
    // sideways drift of 4 m stays within the slab's half width of 5 m.
    for (int i = 0; i < static_cast<int>(4.0f / dt); ++i) {
        engine.RunFrame(dt);
        vy = c.IsGrounded() ? 0.0f : vy - 9.81f * dt;
        c.Move(Vec3(1.0f * dt, c.IsGrounded() ? -0.03f : vy * dt, 0.0f));
    }
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_NEAR(c.GetTransform().GetPosition().y, c.GetSkinWidth(), 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Controller, FrameRates, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f),
                         [](const auto& param) { return param.param > 0.02f ? "Fps30" : "Fps60"; });

TEST_F(ControllerTest, WalkingUnderALowCeilingReportsNoCeilingHit) {
    Floor();
    StaticBox("ceiling", Vec3(0.0f, 2.35f, 0.0f), Vec3(20.0f, 0.2f, 20.0f)); // 0.17 m above the head
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& journal = With<Journal>(c.GetGameObject());
    Walk(c, Vec3(0.0f), 5);
    Walk(c, Vec3(3.0f, 0.0f, 0.0f), 30);
    EXPECT_GT(c.GetTransform().GetPosition().x, 1.0f);
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_EQ(journal.Count("hit", "ceiling"), 0u) << "the step probe is not a move upwards";
    EXPECT_FALSE(c.GetCollisionFlags() & engine::kCollisionAbove);
}

TEST_F(ControllerTest, HitsReportTheBodyTouchedOncePerMove) {
    Floor();
    engine::Rigidbody& crate = BodyBox("crate", Vec3(0.0f, 0.5f, 2.0f));
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& journal = With<Journal>(c.GetGameObject());
    Walk(c, Vec3(0.0f), 5);
    journal.entries.clear();
    // One long move both presses on the floor and runs into the crate's face at z = 1.5, yet each
    // object may be reported only once.
    c.Move(Vec3(0.0f, -0.03f, 3.0f));
    EXPECT_EQ(journal.Count("hit", "crate"), 1u);
    EXPECT_EQ(journal.Count("hit", "floor"), 1u);
    for (const auto& e : journal.entries) {
        EXPECT_EQ(e.otherHasBody, e.other == "crate");
    }
    (void)crate;
}

TEST_F(ControllerTest, HeightAndCentreChangeTheCapsule) {
    Floor();
    StaticBox("ceiling", Vec3(0.0f, 2.25f, 0.0f), Vec3(10.0f, 0.5f, 10.0f)); // underside at 2.0
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 5.5f));                  // outside, in front
    Walk(c, Vec3(0.0f), 5);
    Walk(c, Vec3(0.0f, 0.0f, -3.0f), 60);
    EXPECT_GT(c.GetTransform().GetPosition().z, 5.0f) << "2 m tall: blocked at the ceiling's edge";
    c.SetHeight(1.0f);
    // Half the new height keeps the feet at the object's origin. With the old centre of 1 m they
    // would hang 0.5 m above it.
    c.SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(c.GetHeight(), 1.0f);
    Walk(c, Vec3(0.0f, 0.0f, -3.0f), 60);
    EXPECT_LT(c.GetTransform().GetPosition().z, 3.0f) << "1 m tall: walks under it";
}

TEST_F(ControllerTest, ControllerEntersAndLeavesAVolume) {
    Floor();
    engine::GameObject& zone = StaticBox("zone", Vec3(0.0f, 1.0f, 5.0f), Vec3(2.0f, 2.0f, 2.0f));
    zone.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    auto& zoneJournal = With<Journal>(zone);
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& playerJournal = With<Journal>(c.GetGameObject());
    // Covers 10 m in steps of about 0.07 m, so the capsule overlaps the zone from z = 4 to 6 for
    // many frames before leaving it.
    Walk(c, Vec3(0.0f, 0.0f, 4.0f), 150); // through the zone and beyond
    EXPECT_GT(c.GetTransform().GetPosition().z, 7.0f) << "a volume does not block";
    EXPECT_EQ(zoneJournal.Count("enter", "player"), 1u);
    EXPECT_EQ(zoneJournal.Count("exit", "player"), 1u);
    EXPECT_EQ(playerJournal.Count("enter", "zone"), 1u);
    EXPECT_EQ(playerJournal.Count("exit", "zone"), 1u);
    EXPECT_EQ(playerJournal.Count("hit", "zone"), 0u);
}

TEST_F(ControllerTest, MoveOfAnInactiveControllerDoesNothing) {
    auto& c = Controller("player", Vec3(0.0f, 1.0f, 0.0f));
    c.GetGameObject().SetActive(false);
    engine::LogCapture log;
    EXPECT_EQ(c.Move(Vec3(1.0f, 0.0f, 0.0f)), engine::kCollisionNone);
    EXPECT_EQ(c.GetTransform().GetPosition(), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(log.Contains("not active"));
}

} // namespace
