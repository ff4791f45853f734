// The menu camera's four behaviours, one physics step (0.02 s) at a time.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/menu/MyCamera.h"

namespace {

using engine::Vec3;

// The fixture builds an engine with an empty scene, a target at (0, 1, 10) and a camera object
// carrying MyCamera. Each test picks a behaviour through camearStat, places the camera, runs
// frames of kStep and compares the transform with hand-worked numbers. The placing matters because
// the expected positions are shares of the way from that spot. SkyLerp is both input and result:
// tests set it to see it cleared, and the sky test waits for it to learn that the approach has
// become an orbit.
constexpr float kStep = 0.02f;

struct Camera : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* target = nullptr;
    MyCamera* mover = nullptr;
    Camera() {
        engine.GetScenes().AddToBuildList("menu", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().LoadScene(0);
        // Carries out the load requested above, so the objects below are created after the scene
        // change, not before it.
        engine.FlushSceneRequests();
        target = &engine.CreateObject("Target");
        target->GetTransform().SetPosition({0.0f, 1.0f, 10.0f});
        engine::GameObject& camera = engine.CreateObject("Camera");
        camera.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        mover = &camera.AddComponent<MyCamera>();
        mover->target = target;
    }
    engine::GameObject& Station(Vec3 at) {
        engine::GameObject& station = engine.CreateObject("Station");
        station.GetTransform().SetPosition(at);
        return station;
    }
    void Step() { engine.RunFrame(kStep); }
    engine::Transform& Self() { return mover->GetTransform(); }
    // How far the camera's view is off the line to the target, degrees.
    float OffTarget() {
        const Vec3 towards = glm::normalize(target->GetTransform().GetPosition() - Self().GetPosition());
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        return glm::degrees(std::acos(std::clamp(glm::dot(Self().Forward(), towards), -1.0f, 1.0f)));
    }
};

TEST_F(Camera, ShopAndStartCloseTheirShareOfTheWayToTheirStationFacingTheTarget) {
    engine::GameObject& shop = Station({10.0f, 0.0f, 0.0f});
    engine::GameObject& start = Station({0.0f, 0.0f, -10.0f});
    mover->ShopCamePos = &shop;
    mover->StartCamePos = &start;
    for (CamearStat stat : {CamearStat::Shop, CamearStat::Start}) {
        // Both stations lie 10 m from the origin, so a share of 0.1 is exactly 1 m; without this
        // reset the second pass would start from where the first ended.
        Self().SetPosition({0.0f, 0.0f, 0.0f});
        mover->camearStat = stat;
        mover->SkyLerp = true;
        Step();
        // f = followSpeed 5 × 0.02 = 0.1 of the way.
        const Vec3 expected = stat == CamearStat::Shop ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, -1.0f);
        EXPECT_LT(glm::distance(Self().GetPosition(), expected), 1e-4f) << static_cast<int>(stat);
        EXPECT_FALSE(mover->SkyLerp);
        // It turns to the target first, then moves: it faces the target from where it was.
        const Vec3 before = Self().GetPosition();
        Step();
        const Vec3 towards = glm::normalize(target->GetTransform().GetPosition() - before);
        // 0.9999 allows about 0.8 degrees. In the Shop pass the step moves the camera 0.9 m
        // sideways, which shifts the target's direction by about 5 degrees, so facing it from the
        // new position would fail.
        EXPECT_GT(glm::dot(Self().Forward(), towards), 0.9999f);
    }
}

TEST_F(Camera, SkyFliesToItsStationThenOrbitsTheTargetFasterAndFaster) {
    engine::GameObject& sky = Station({0.0f, 1.0f, 0.0f}); // 10 m from the target, level with it
    mover->SkyCamePos = &sky;
    mover->camearStat = CamearStat::Sky;
    Self().SetPosition({0.0f, 1.0f, -20.0f});
    Step();
    EXPECT_FALSE(mover->SkyLerp);
    EXPECT_NEAR(Self().GetPosition().z, -18.0f, 1e-3f); // 0.1 of the 20 m
    int steps = 1;
    // The distance left shrinks by a tenth a step and drops under 1 m after 29 steps (20 × 0.9^29
    // ≈ 0.94); the cap of 200 only ends the loop if the orbit never starts.
    while (!mover->SkyLerp && steps < 200) {
        Step();
        ++steps;
    }
    ASSERT_TRUE(mover->SkyLerp) << "within 1 m of the station it starts orbiting";

    const Vec3 pivot = target->GetTransform().GetPosition();
    auto bearing = [&] {
        const Vec3 from = Self().GetPosition() - pivot;
        return glm::degrees(std::atan2(from.x, from.z));
    };
    auto turnOfOneStep = [&] {
        const float before = bearing();
        Step();
        float turned = bearing() - before;
        // Wraps the difference into -180 to 180, so crossing the ±180 seam counts as a small turn:
        // from 179 to -179 is -358, plus 540 is 182, less 180 is 2.
        turned = std::fmod(turned + 540.0f, 360.0f) - 180.0f;
        return std::abs(turned);
    };
    const float radius = std::hypot(Self().GetPosition().x - pivot.x, Self().GetPosition().z - pivot.z);
    const double early = engine.GetTime().GameTime();
    const float earlyTurn = turnOfOneStep();
    EXPECT_NEAR(earlyTurn, 0.01 * (early + kStep), 0.01 * kStep + 1e-3);
    // 500 steps add 10 s of game time, which at 0.01 degrees per second of age adds about 0.1
    // degrees to each step's turn.
    for (int i = 0; i < 500; ++i) {
        Step();
    }
    const double late = engine.GetTime().GameTime();
    const float lateTurn = turnOfOneStep();
    EXPECT_NEAR(lateTurn, 0.01 * (late + kStep), 0.01 * kStep + 1e-3);
    EXPECT_GT(lateTurn, 2.0f * earlyTurn);
    EXPECT_NEAR(std::hypot(Self().GetPosition().x - pivot.x, Self().GetPosition().z - pivot.z), radius, 1e-2f)
        << "the orbit keeps its radius";
    EXPECT_LT(OffTarget(), 1.5f);

    // Once orbiting it keeps orbiting, even when the station moves away.
    sky.GetTransform().SetPosition({100.0f, 1.0f, 0.0f});
    EXPECT_GT(turnOfOneStep(), 0.0f);
    EXPECT_TRUE(mover->SkyLerp);
}

TEST_F(Camera, GameFollowsTheTargetsBodyFromBehindAndAboveAlongItsVelocity) {
    target->AddComponent<engine::SphereCollider>();
    auto& body = target->AddComponent<engine::Rigidbody>();
    // Gravity would bend the velocity away from +X, and the camera takes its direction from that
    // velocity.
    body.SetUseGravity(false);
    mover->camearStat = CamearStat::Game;
    mover->SkyLerp = true;
    Step();                                // the body joins the world
    const Vec3 velocity(4.0f, 0.0f, 0.0f); // along +X: "behind" is -X
    body.SetVelocity(velocity);
    Self().SetPosition({0.0f, 0.0f, 0.0f});
    const Vec3 at = target->GetTransform().GetPosition();
    Step();
    // The body's 0.08 m of travel in this step shifts the expected camera position by only 0.008
    // m, within the tolerance, so it does not matter whether the camera reads the body before or
    // after it moves.
    const Vec3 desired = at + velocity * kStep + Vec3(-mover->distance, mover->height, 0.0f);
    EXPECT_LT(glm::distance(Self().GetPosition(), desired * 0.1f), 1e-2f); // f = 0.1 from the origin
    EXPECT_FALSE(mover->SkyLerp);
    for (int i = 0; i < 600; ++i) {
        Step();
    }
    // The view has turned to the direction of travel (rotationSpeed 1: 2 % a step).
    EXPECT_GT(glm::dot(Self().Forward(), Vec3(1.0f, 0.0f, 0.0f)), 0.99f);
    const Vec3 offset = Self().GetPosition() - target->GetTransform().GetPosition();
    // Closing a tenth of the gap on a target moving 0.08 m a step leaves a lag of 0.7 to 0.8 m, so
    // the camera sits farther back than `distance` and only the near side is bounded.
    EXPECT_LT(offset.x, -mover->distance + 1.0f) << "behind it";
    EXPECT_NEAR(offset.y, mover->height, 0.1f);

    // A body at rest looks along the identity rotation: nothing breaks.
    body.SetVelocity(Vec3(0.0f));
    Step();
    EXPECT_TRUE(std::isfinite(Self().GetPosition().x));
}

TEST_F(Camera, WithoutATargetItStaysPut) {
    mover->target = nullptr;
    mover->camearStat = CamearStat::Sky;
    Self().SetPosition({3.0f, 4.0f, 5.0f});
    Step();
    EXPECT_EQ(Self().GetPosition(), Vec3(3.0f, 4.0f, 5.0f));
}

} // namespace
