// Solid contacts between movers, fast projectiles, and a world that empties with its scene.

#include "PhysicsFixture.h"

#include <btBulletDynamicsCommon.h>

namespace {

using namespace physics_test;

// Checks that a contact is reported once when two objects meet, that a thin wall stops a fast shot
// only under continuous detection, and that unloading a scene leaves nothing in the physics world.
// The contact tests attach journals before the frames run, then read them together with the final
// positions. Controllers and kinematic bodies are moved by hand, while the shot flies on a set
// velocity. The controller moves after each frame has run, the kinematic bodies before it.
TEST_F(PhysicsTest, ControllerTouchingAKinematicBodyReportsAContactToBoth) {
    Floor();
    engine::Rigidbody& hitZone =
        BodyBox("hitzone", Vec3(0.0f, 1.0f, 3.0f), Vec3(1.0f, 2.0f, 1.0f), 1.0f, true);
    auto& zoneJournal = With<Journal>(hitZone.GetGameObject());
    auto& c = Controller("player", Vec3(0.0f, 0.1f, 0.0f));
    auto& playerJournal = With<Journal>(c.GetGameObject());
    for (int i = 0; i < 90; ++i) {
        engine.RunFrame(kFrame);
        c.Move(Vec3(0.0f, -0.03f, 3.0f * kFrame));
    }
    EXPECT_LT(c.GetTransform().GetPosition().z, 2.5f - c.GetRadius() + 0.01f) << "blocked by it";
    EXPECT_EQ(playerJournal.Count("contact", "hitzone"), 1u);
    EXPECT_EQ(zoneJournal.Count("contact", "player"), 1u);
    EXPECT_EQ(playerJournal.Count("contact", "floor"), 0u) << "a controller's ground is not a contact";
}

// The facing sides start 5 m apart and close by 0.1 m a frame, so they meet after about 50 frames.
// The remaining frames push the boxes further into each other, and the count must stay at one
// because the contact began only once.
TEST_F(PhysicsTest, TwoKinematicBodiesMeetingReportAContact) {
    engine::Rigidbody& a = BodyBox("a", Vec3(-3.0f, 0.0f, 0.0f), Vec3(1.0f), 1.0f, true);
    engine::Rigidbody& b = BodyBox("b", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), 1.0f, true);
    auto& journal = With<Journal>(a.GetGameObject());
    for (int i = 0; i < 60; ++i) {
        a.GetTransform().Translate(Vec3(0.05f, 0.0f, 0.0f));
        b.GetTransform().Translate(Vec3(-0.05f, 0.0f, 0.0f));
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(journal.Count("contact", "b"), 1u);
}

class FastShots : public PhysicsTest, public ::testing::WithParamInterface<engine::CollisionDetectionMode> {};

TEST_P(FastShots, ContinuousDetectionCatchesAThinWall) {
    engine::GameObject& wall = StaticBox("wall", Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 4.0f, 0.1f));
    wall.SetTag("Metal");
    auto& wallJournal = With<Journal>(wall);
    engine::GameObject* shot = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        shot = &engine.CreateObject("shot");
        shot->AddComponent<engine::SphereCollider>().SetRadius(0.05f);
        auto& body = shot->AddComponent<engine::Rigidbody>();
        body.SetMass(0.01f);
        body.SetUseGravity(false);
        body.SetCollisionDetection(GetParam());
        body.SetVelocity(Vec3(0.0f, 0.0f, 300.0f)); // 6 m per step
    }
    auto& shotJournal = With<Journal>(*shot);
    // Ten frames last about 0.17 s, time for some 50 m of flight, so an unstopped shot ends far
    // behind the wall.
    Frames(10);
    if (GetParam() == engine::CollisionDetectionMode::Continuous) {
        EXPECT_EQ(shotJournal.Count("contact", "wall"), 1u);
        EXPECT_EQ(wallJournal.Count("contact", "shot"), 1u);
        EXPECT_LT(shot->GetTransform().GetPosition().z, 10.0f);
        ASSERT_FALSE(shotJournal.entries.empty());
        EXPECT_LT(shotJournal.entries[0].normal.z, -0.9f) << "out of the wall, back at the shooter";
    } else {
        // Steps of 6 m put the centre at z = 6 and then 12, while the wall fills only 9.95 to
        // 10.05, so no step ends touching it.
        EXPECT_GT(shot->GetTransform().GetPosition().z, 10.0f) << "discrete steps jump over it";
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, FastShots,
                         ::testing::Values(engine::CollisionDetectionMode::Discrete,
                                           engine::CollisionDetectionMode::Continuous));

TEST_F(PhysicsTest, SceneUnloadEmptiesTheWorld) {
    engine::SceneManager& scenes = engine.GetScenes();
    const int level = scenes.AddToBuildList("level", [this](engine::Engine&, engine::Scene&) {
        Floor();
        BodyBox("box", Vec3(0.0f, 2.0f, 0.0f));
        Controller("player", Vec3(3.0f, 0.0f, 0.0f));
        // The box starts inside this volume, which reaches 2.5 m from the origin on each axis, so
        // a pair is touching when the level is unloaded.
        StaticBox("zone", Vec3(0.0f), Vec3(5.0f)).GetComponent<engine::BoxCollider>()->SetTrigger(true);
    });
    const int empty = scenes.AddToBuildList("empty", [](engine::Engine&, engine::Scene&) {});
    scenes.LoadScene(level);
    engine.FlushSceneRequests();
    Frames(30);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    EXPECT_EQ(world.GetColliderCount(), 3u) << "floor, zone and player have objects of their own";
    EXPECT_GT(world.GetTouchingPairCount(), 0u);
    scenes.LoadScene(empty);
    engine.FlushSceneRequests();
    // No frame runs between the flush and these counts, so the unload itself has to take the
    // objects out.
    EXPECT_EQ(world.GetBodyCount(), 0u);
    EXPECT_EQ(world.GetColliderCount(), 0u);
    EXPECT_EQ(world.GetTouchingPairCount(), 0u);
    EXPECT_EQ(world.GetBulletWorld().getNumCollisionObjects(), 0);
}

} // namespace
