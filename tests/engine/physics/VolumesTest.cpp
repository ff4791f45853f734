// Trigger volumes: enter and exit once per pair, and exits on deactivation and destruction.

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

// Trigger volumes are placed around or in the path of other objects, frames are run, and a journal
// on one side or both counts the enter, exit and contact reports. Bodies pass through, fall
// through, vanish while inside or are destroyed by a handler, and in one test the volume itself is
// switched off. Each test needs a few frames between a change and its check, because the reports
// come from stepping the world.
struct VolumeTest : PhysicsTest {
    engine::GameObject& Zone(const std::string& name, Vec3 position, Vec3 size) {
        engine::GameObject& zone = StaticBox(name, position, size);
        zone.GetComponent<engine::BoxCollider>()->SetTrigger(true);
        return zone;
    }
};

TEST_F(VolumeTest, KinematicBodyPassingThroughEntersAndExitsOnce) {
    engine::GameObject& zone = Zone("zone", Vec3(0.0f), Vec3(2.0f));
    auto& journal = With<Journal>(zone);
    // The last argument makes the body kinematic, so it goes only where the loop moves it.
    engine::Rigidbody& agent = BodyBox("agent", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f), 1.0f, true);
    for (int i = 0; i < 100; ++i) {
        // 100 moves of 0.1 take the agent from x = -5 to 5. It overlaps the zone from about -1.25
        // to 1.25, so it starts and ends well outside.
        agent.GetTransform().Translate(Vec3(0.1f, 0.0f, 0.0f));
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(journal.Count("enter", "agent"), 1u);
    EXPECT_EQ(journal.Count("exit", "agent"), 1u);
    EXPECT_EQ(journal.Count("contact"), 0u) << "a volume never reports solid contacts";
}

TEST_F(VolumeTest, DynamicBodyFallsThroughAVolumeOntoTheFloor) {
    Floor();
    // The volume fills y from 1.5 to 2.5, between the box's start at 5 and its resting height of
    // 0.25, so the box must cross it fully.
    engine::GameObject& zone = Zone("zone", Vec3(0.0f, 2.0f, 0.0f), Vec3(3.0f, 1.0f, 3.0f));
    auto& journal = With<Journal>(zone);
    engine::Rigidbody& box = BodyBox("box", Vec3(0.0f, 5.0f, 0.0f), Vec3(0.5f));
    auto& boxJournal = With<Journal>(box.GetGameObject());
    Frames(180);
    EXPECT_NEAR(box.GetTransform().GetPosition().y, 0.25f, 0.05f);
    EXPECT_EQ(journal.Count("enter", "box"), 1u);
    EXPECT_EQ(journal.Count("exit", "box"), 1u);
    // Both sides of a pair are told, each with the other's name.
    EXPECT_EQ(boxJournal.Count("enter", "zone"), 1u);
    EXPECT_EQ(boxJournal.Count("contact", "floor"), 1u);
}

TEST_F(VolumeTest, StaticCollidersNeverReportToAStaticVolume) {
    engine::GameObject& zone = Zone("zone", Vec3(0.0f), Vec3(4.0f));
    auto& journal = With<Journal>(zone);
    // The crate lies wholly inside the volume, so the empty journal cannot be due to a lack of
    // overlap.
    StaticBox("crate", Vec3(0.0f), Vec3(1.0f));
    Frames(10);
    EXPECT_TRUE(journal.entries.empty());
}

// The ways an agent can stop being inside without moving. The first three take away the whole
// object; the last leaves the object and its body in place.
enum class Leave { Deactivate, Destroy, DestroyImmediate, DisableCollider };

class LeavingWhileInside : public VolumeTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingWhileInside, ReportsAnExitToTheVolume) {
    engine::GameObject& zone = Zone("zone", Vec3(0.0f), Vec3(4.0f));
    auto& journal = With<Journal>(zone);
    engine::Rigidbody& agent = BodyBox("agent", Vec3(0.0f), Vec3(0.5f), 1.0f, true);
    Frames(3);
    // The enter must be on record first, otherwise a missing exit would prove nothing.
    ASSERT_EQ(journal.Count("enter", "agent"), 1u);
    switch (GetParam()) {
    case Leave::Deactivate:
        agent.GetGameObject().SetActive(false);
        break;
    case Leave::Destroy:
        engine.Destroy(&agent.GetGameObject());
        break;
    case Leave::DestroyImmediate:
        engine.DestroyImmediate(&agent.GetGameObject());
        break;
    case Leave::DisableCollider:
        agent.GetGameObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
        break;
    }
    Frames(3);
    // The journal belongs to the zone, so it can still be read after the agent has been destroyed.
    EXPECT_EQ(journal.Count("exit", "agent"), 1u);
    EXPECT_EQ(journal.Count("enter", "agent"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Volume, LeavingWhileInside,
                         ::testing::Values(Leave::Deactivate, Leave::Destroy, Leave::DestroyImmediate,
                                           Leave::DisableCollider));

TEST_F(VolumeTest, DeactivatedVolumeTellsTheOneInsideAndReentersWhenBack) {
    engine::GameObject& zone = Zone("zone", Vec3(0.0f), Vec3(4.0f));
    engine::Rigidbody& agent = BodyBox("agent", Vec3(0.0f), Vec3(0.5f), 1.0f, true);
    // Here the agent keeps the journal, since the volume is the one that goes away.
    auto& journal = With<Journal>(agent.GetGameObject());
    Frames(3);
    zone.SetActive(false);
    Frames(3);
    EXPECT_EQ(journal.Count("exit", "zone"), 1u);
    zone.SetActive(true);
    Frames(3);
    // One enter from the start and one from the return: reactivation counts as a new entry
    // although nothing moved.
    EXPECT_EQ(journal.Count("enter", "zone"), 2u);
}

TEST_F(VolumeTest, HandlerThatDestroysTheOtherMidReportIsSafe) {
    // Two zones that both see the agent in the same step; the first destroys it at once.
    struct Killer : engine::Component {
        // Destroys the other object while reports are still being handed out, so the second zone's
        // report may concern an object that is already gone.
        void OnVolumeEnter(engine::Collider& other) override {
            GetEngine().DestroyImmediate(&other.GetGameObject());
        }
    };
    // In x, a covers -2 to 2 and b covers -1.5 to 2.5, so the agent at the origin is inside both
    // from the start.
    engine::GameObject& a = Zone("a", Vec3(0.0f), Vec3(4.0f));
    engine::GameObject& b = Zone("b", Vec3(0.5f, 0.0f, 0.0f), Vec3(4.0f));
    a.AddComponent<Killer>();
    b.AddComponent<Killer>();
    BodyBox("agent", Vec3(0.0f), Vec3(0.5f), 1.0f, true);
    Frames(3);
    EXPECT_EQ(engine.FindObject("agent"), nullptr);
}

TEST_F(VolumeTest, VolumeOnABodyMovesWithIt) {
    engine::GameObject* car = nullptr;
    {
        // The inner block closes the batch before the player is created and the frames are run.
        engine::Engine::BuildBatch batch(engine);
        car = &engine.CreateObject("car");
        car->GetTransform().SetPosition(Vec3(-10.0f, 0.0f, 0.0f));
        car->AddComponent<engine::BoxCollider>();
        // A second box on the same object: the first stays solid, while this one, 4 units wide, is
        // the volume that travels with the car.
        auto& entry = car->AddComponent<engine::BoxCollider>();
        entry.SetSize(Vec3(4.0f));
        entry.SetTrigger(true);
        auto& body = car->AddComponent<engine::Rigidbody>();
        // There is no floor in this scene, so gravity would pull the car off its path.
        body.SetUseGravity(false);
        body.SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    }
    // Beside the car's path: inside the entry zone's reach, clear of its solid box.
    auto& c = Controller("player", Vec3(0.0f, -1.0f, 1.5f));
    auto& journal = With<Journal>(c.GetGameObject());
    Frames(240);
    // From -10 to 9 is 19 units, or 3.8 s at 5 units per second, so a collision that slowed the
    // car would show here.
    EXPECT_GT(car->GetTransform().GetPosition().x, 9.0f) << "it drove past untouched";
    EXPECT_EQ(journal.Count("enter", "car"), 1u);
    EXPECT_EQ(journal.Count("exit", "car"), 1u);
}

} // namespace
