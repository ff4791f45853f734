// Pairs of sleeping bodies are kept as they were without being read again, and they must still
// end when something other than the two bodies changes; and the frame loop's catch-up bound.

#include <string>

#include "PhysicsFixture.h"
#include "engine/core/EngineLog.h"

namespace {

using namespace physics_test;

// A box asleep on the floor, inside a static volume that records what it hears.
struct AsleepInVolume : PhysicsTest {
    engine::GameObject* zone = nullptr;
    Journal* zoneJournal = nullptr;
    Journal* boxJournal = nullptr;
    engine::Rigidbody* box = nullptr;

    void SetUp() override {
        Floor();
        zone = &StaticBox("zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f));
        zone->GetComponent<engine::BoxCollider>()->SetTrigger(true);
        zoneJournal = &With<Journal>(*zone);
        box = &BodyBox("box", Vec3(0.0f, 0.6f, 0.0f));
        boxJournal = &With<Journal>(box->GetGameObject());
        Frames(240); // settled, and asleep for well over two steps
        ASSERT_TRUE(box->IsSleeping());
    }
};

TEST_F(AsleepInVolume, KeepsItsPairsWithoutNewReports) {
    const size_t pairs = world.GetTouchingPairCount();
    EXPECT_EQ(pairs, 2u); // the floor and the volume
    Frames(120);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_EQ(world.GetTouchingPairCount(), pairs);
    EXPECT_EQ(boxJournal->Count("contact", "floor"), 1u);
    EXPECT_EQ(zoneJournal->Count("enter", "box"), 1u);
    EXPECT_EQ(zoneJournal->Count("exit"), 0u);
}

TEST_F(AsleepInVolume, HearsTheExitWhenTheVolumeIsMovedAway) {
    zone->GetTransform().SetPosition(Vec3(20.0f, 1.0f, 0.0f));
    Frames(5);
    EXPECT_EQ(zoneJournal->Count("exit", "box"), 1u);
    EXPECT_EQ(boxJournal->Count("exit", "zone"), 1u);
    // Still on the floor: that pair stays, with no second begin.
    EXPECT_EQ(world.GetTouchingPairCount(), 1u);
    EXPECT_EQ(boxJournal->Count("contact", "floor"), 1u);
}

TEST_F(AsleepInVolume, HearsTheExitWhenItsLayerStopsMeetingTheVolume) {
    world.IgnoreLayerCollision(0, 3);
    box->GetGameObject().SetLayer(3);
    Frames(5);
    EXPECT_EQ(zoneJournal->Count("exit", "box"), 1u);
    world.IgnoreLayerCollision(0, 3, false);
}

TEST_F(AsleepInVolume, WokenAndLiftedOutItExitsAndComesBackOnce) {
    box->WakeUp();
    box->GetTransform().SetPosition(Vec3(0.0f, 6.0f, 0.0f));
    Frames(5);
    EXPECT_EQ(zoneJournal->Count("exit", "box"), 1u);
    Frames(240); // falls back in and goes to sleep again
    EXPECT_EQ(zoneJournal->Count("enter", "box"), 2u);
    EXPECT_EQ(boxJournal->Count("contact", "floor"), 2u);
}

// A frame far longer than the bound allows runs only the bound's steps and drops the rest,
// logged once however often it happens; normal frames after it step as usual.
TEST(FixedStepBound, SlowFramesRunAtMostTheBoundAndDropTheRest) {
    struct Steps : engine::Component {
        int count = 0;
        void OnPhysicsStep() override { ++count; }
    };
    engine::Engine engine;
    engine.SetMaxFixedStepsPerFrame(4);
    auto& steps = engine.CreateObject("s").AddComponent<Steps>();
    engine.RunFrame(1.0f / 60.0f); // joins the frame
    const int before = steps.count;
    engine::EngineLog::DiscardPendingLines();
    engine.RunFrame(0.2f); // ten steps' worth
    EXPECT_EQ(steps.count - before, 4);
    // The 0.12 s beyond the four steps, with what the frame before left in the accumulator.
    const double first = engine.GetDroppedFixedSeconds();
    EXPECT_GT(first, 0.12 - 1e-4);
    EXPECT_LT(first, 0.14);
    engine.RunFrame(0.2f);
    EXPECT_EQ(steps.count - before, 8);
    EXPECT_NEAR(engine.GetDroppedFixedSeconds() - first, 0.2 - 4 * 0.02, 1e-4);
    size_t warnings = 0;
    for (const engine::LogLine& line : engine::EngineLog::TakePendingLines()) {
        warnings += line.text.find("fixed steps") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1u);
    const int afterSlow = steps.count;
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_NEAR(steps.count - afterSlow, 50, 1);
    engine.SetMaxFixedStepsPerFrame(0);
    EXPECT_EQ(engine.GetMaxFixedStepsPerFrame(), 1);
}

} // namespace
