// The applier: weighted sums written over or added onto its transform, subscription, and motions
// that were destroyed while still listed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/feel/Motion.h"
#include "game/feel/MotionApplier.h"

namespace {

using namespace Vantor::Tessark;

// Returns fixed offsets and writes what the applier asked of it, in order.
struct FixedMotion final : Motion {
    engine::Vec3 location{0.0f};
    engine::Vec3 euler{0.0f};
    // Shared by several motions in a test, so that the order across objects shows. Null records
    // nothing.
    std::vector<std::string>* calls = nullptr;
    void Tick() override { Record("tick"); }
    engine::Vec3 GetLocation() override {
        Record("location");
        return location;
    }
    engine::Vec3 GetEulerAngles() override {
        Record("euler");
        return euler;
    }
    // Entries read like "View tick": the object's name, then the call.
    void Record(const char* what) {
        if (calls) {
            calls->push_back(GetGameObject().GetName() + " " + what);
        }
    }
};

struct Applier : ::testing::Test {
    // The three members are initialised in this order and each needs the one before, so they can't
    // be rearranged.
    engine::Engine engine;
    engine::GameObject& object = engine.CreateObject("View");
    MotionApplier& applier = object.AddComponent<MotionApplier>();

    // The applier already sits on this object, so the new motion subscribes to it without being
    // told. `alpha` is the motion's weight in the sum.
    FixedMotion& Add(engine::Vec3 location, float alpha, engine::Vec3 euler = engine::Vec3(0.0f)) {
        FixedMotion& motion = object.AddComponent<FixedMotion>();
        motion.location = location;
        motion.euler = euler;
        motion.alpha = alpha;
        return motion;
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST_F(Applier, OverrideWritesTheWeightedSum) {
    Add({1.0f, 0.0f, 0.0f}, 1.0f, {10.0f, 0.0f, 0.0f});
    // Location x is 1 * 1 + 2 * 0.5 = 2. The angles are 10 * 1 about x and 4 * 0.5 = 2 about y.
    Add({2.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 4.0f, 0.0f});
    // A pose that has to vanish: if it were kept, the result would be (9, 7, 7).
    object.GetTransform().SetLocalPosition({7.0f, 7.0f, 7.0f});
    Frame();
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), engine::Vec3(2.0f, 0.0f, 0.0f));
    const engine::Vec3 euler = object.GetTransform().GetLocalEulerAngles();
    EXPECT_NEAR(euler.x, 10.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 2.0f, 1e-3f);
    // A second frame tells writing from adding, which would now give x = 4.
    Frame();
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), engine::Vec3(2.0f, 0.0f, 0.0f)) << "not accumulated";
}

TEST_F(Applier, AddAccumulatesOnTheExistingPoseEveryFrame) {
    applier.applyMode = MotionApplier::ApplyMode::Add;
    Add({1.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 3.0f, 0.0f});
    Add({2.0f, 0.0f, 0.0f}, 0.5f);
    object.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // Each frame adds 1 * 1 + 2 * 0.5 = 2 to x and 3 degrees about y, so three frames give 6 and
    // 9. The starting y of 1 is kept.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), engine::Vec3(6.0f, 1.0f, 0.0f));
    EXPECT_NEAR(object.GetTransform().GetLocalEulerAngles().y, 9.0f, 1e-3f);
}

TEST_F(Applier, MotionsSubscribeInCreationOrderAndAreTickedBeforeTheyAreRead) {
    std::vector<std::string> calls;
    engine::GameObject& lonely = engine.CreateObject("Lonely");
    lonely.AddComponent<FixedMotion>().calls = &calls; // no applier there: subscribes nowhere
    engine::GameObject& holder = engine.CreateObject("Holder");
    {
        // Closes before `own` is added, so the remote motion is created and subscribed first. That
        // is why the Holder entries lead the list.
        engine::Engine::BuildBatch batch(engine);
        auto& remote = holder.AddComponent<FixedMotion>();
        remote.motionApplier = &applier; // set before creation, as a scene does
        remote.location = {0.0f, 0.0f, 3.0f};
        remote.calls = &calls;
    }
    auto& own = object.AddComponent<FixedMotion>(); // the applier on its own object
    // Can be set after creation, since nothing is recorded until the first frame.
    own.calls = &calls;
    Frame();
    // Each motion is ticked and read before the next one is ticked. No "Lonely" entry may appear,
    // as that motion has no applier to call it.
    EXPECT_EQ(calls, (std::vector<std::string>{"Holder tick", "Holder location", "Holder euler", "View tick",
                                               "View location", "View euler"}));
    // Only the remote motion has an offset. It arrives in full because the weight is left at its
    // default of 1.
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), engine::Vec3(0.0f, 0.0f, 3.0f));
}

TEST_F(Applier, ADestroyedMotionLeftInTheListIsSkipped) {
    Add({1.0f, 0.0f, 0.0f}, 1.0f);
    FixedMotion& doomed = Add({5.0f, 0.0f, 0.0f}, 1.0f);
    Frame();
    EXPECT_EQ(object.GetTransform().GetLocalPosition().x, 6.0f);
    // The motion is still alive after this call, so the next frame may still read it; only the
    // frame after that meets a dead entry.
    engine.Destroy(&doomed);
    Frame(); // destroyed at the end of this frame
    Frame();
    // 6 less the destroyed motion's 5.
    EXPECT_EQ(object.GetTransform().GetLocalPosition().x, 1.0f);
    EXPECT_EQ(applier.GetMotions().size(), 1u) << "the dead entry is dropped";
    // Subscribing must still work after the list was cleaned: 1 + 0.5 = 1.5.
    Add({0.5f, 0.0f, 0.0f}, 1.0f);
    Frame();
    EXPECT_EQ(object.GetTransform().GetLocalPosition().x, 1.5f);
}

} // namespace
