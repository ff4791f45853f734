// Frame time and fixed steps, the random source, curves, transforms and the script parser.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/core/Random.h"

namespace {

TEST(Time, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    struct Steps : engine::Component {
        int count = 0;
        void OnPhysicsStep() override { ++count; }
    };
    engine::Engine engine;
    auto& steps = engine.CreateObject("s").AddComponent<Steps>();
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_NEAR(steps.count, 50, 1); // one second of 0.02 s steps
    engine.GetTime().SetTimeScale(0.0f);
    const int before = steps.count;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(steps.count, before);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), 0.0f);
    EXPECT_NEAR(engine.GetTime().UnscaledTime(), 1.5, 1e-4);
    EXPECT_NEAR(engine.GetTime().GameTime(), 1.0, 1e-4);
}

// The cap applies to the scaled frame time only. The unscaled time still reports the full 5 s, so
// code that needs real time is not misled by a stall.
TEST(Time, LongFramesAreCapped) {
    engine::Engine engine;
    engine.RunFrame(5.0f);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), engine.GetTime().MaximumDeltaTime());
    EXPECT_FLOAT_EQ(engine.GetTime().UnscaledDeltaTime(), 5.0f);
}

// The source is shared by the whole process, not owned by an object, so seeding restarts one
// common sequence. The second run of 100 numbers must therefore equal the first.
TEST(Random, OneSeedReproducesARunAndRangesHold) {
    engine::Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(engine::Random::Range(0, 10));
    }
    engine::Random::Seed(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(engine::Random::Range(0, 10), first[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 1000; ++i) {
        // Whole numbers exclude the upper bound, so this gives -3 to 3. The float range below is
        // allowed to return its upper bound.
        const int n = engine::Random::Range(-3, 4);
        EXPECT_GE(n, -3);
        EXPECT_LT(n, 4);
        const float f = engine::Random::Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
        EXPECT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0f);
    }
    // An empty range gives its bound back. A plain remainder by the width would divide by zero
    // here.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

// The line runs from value 0 at time 0 to value 4 at time 2, so time 0.5 gives 1. Times outside
// the keys take the nearest key's value: -1 gives 0 and 9 gives 4.
TEST(AnimationCurve, HermiteBetweenKeysClampedOutside) {
    const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    struct Case {
        float time;
        float expected;
    };
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.5f, 1.0f}, Case{1.0f, 2.0f},
                         Case{2.0f, 4.0f}, Case{9.0f, 4.0f}}) {
        EXPECT_NEAR(linear.Evaluate(c.time), c.expected, 1e-5f) << "t=" << c.time;
    }
    // With flat tangents at both ends, the Hermite cubic is 3t^2 - 2t^3: exactly 0.5 at the middle
    // and 0.028 at 0.1, well under the straight line.
    const engine::AnimationCurve ease = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f); // slow in
    EXPECT_FLOAT_EQ(ease.Duration(), 1.0f);
    EXPECT_EQ(ease.KeyCount(), 2u);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(engine::AnimationCurve{}.Evaluate(1.0f), 0.0f);
    // Every ordered comparison with NaN is false, so a time that is not a number can slip past
    // range checks. It must still give a number and not spread into whatever uses the curve.
    EXPECT_FLOAT_EQ(linear.Evaluate(std::nanf("")), 0.0f);
}

// The parent stands at x = 1 and its quarter turn sends the child's local +Z offset of 2 along +X,
// so the child ends at x = 1 + 2 = 3 and z = 0.
TEST(Transform, WorldPoseThroughTheHierarchy) {
    engine::Engine engine;
    engine::GameObject& parent = engine.CreateObject("parent");
    engine::GameObject& child = engine.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0}); // yaw right: +Z turns to +X
    child.GetTransform().SetLocalPosition({0, 0, 2});
    const engine::Vec3 world = child.GetTransform().GetPosition();
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    const uint64_t version = child.GetTransform().GetVersion();
    parent.GetTransform().Translate({0, 1, 0});
    EXPECT_NE(child.GetTransform().GetVersion(), version) << "moving the parent moves the child";
    // The second argument keeps the world pose while the parent changes. The child's local y was
    // 0, so the height of 1 it got from the parent survives only if the local pose is recomputed.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().GetPosition().y, 1.0f, 1e-5f);
    const engine::Vec3 euler = engine::math::ToEuler(engine::math::FromEuler({30, 40, 50}));
    EXPECT_NEAR(euler.x, 30, 1e-3f);
    EXPECT_NEAR(euler.y, 40, 1e-3f);
    EXPECT_NEAR(euler.z, 50, 1e-3f);
}

// Marking dirty stops at a transform that is already dirty, so what was read before a change
// decides how far the marking walks: whatever it was, every change must reach the leaf's pose
// and version, and reading the pose must not change the version.
TEST(Transform, ChangesReachTheLeafWhateverWasReadBefore) {
    // Names the transform a case reads or moves; None stands for no read at all.
    enum Node { None, Root, Mid, Leaf };
    struct Case {
        const char* name;
        Node readBefore;
        Node mover;
    };
    const Case cases[] = {
        {"nothing read, root moves", None, Root}, {"leaf read, root moves", Leaf, Root},
        {"middle read, root moves", Mid, Root},   {"nothing read, middle moves", None, Mid},
        {"leaf read, middle moves", Leaf, Mid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        engine::Transform& root = engine.CreateObject("root").GetTransform();
        engine::Transform& mid = engine.CreateObject("mid", &root).GetTransform();
        engine::Transform& leaf = engine.CreateObject("leaf", &mid).GetTransform();
        mid.SetLocalPosition({0, 0, 1});
        leaf.SetLocalPosition({0, 0, 1});
        // Reading a pose brings it up to date and so clears its dirty state. Reading the middle
        // can leave the leaf dirty below a clean parent, while reading the leaf needs the poses of
        // its parents as well.
        if (c.readBefore != None) {
            (c.readBefore == Mid ? mid : leaf).GetPosition();
        }
        engine::Transform& mover = c.mover == Root ? root : mid;
        const engine::Vec3 start = mover.GetLocalPosition();
        // Taken after the optional read, so that the loop compares versions around the moves
        // alone.
        uint64_t version = leaf.GetVersion();
        for (int move = 1; move <= 2; ++move) {
            // No read between the two moves: the second one finds the leaf dirty already.
            mover.SetLocalPosition(start + engine::Vec3(static_cast<float>(move), 0, 0));
            EXPECT_NE(leaf.GetVersion(), version) << "move " << move;
            version = leaf.GetVersion();
        }
        // Each move is set from the start position and not added to the last one, so after the
        // second x is 2. The z of 2 is the middle's offset of 1 plus the leaf's own 1.
        EXPECT_NEAR(leaf.GetPosition().x, 2.0f, 1e-5f);
        EXPECT_NEAR(leaf.GetPosition().z, 2.0f, 1e-5f);
        EXPECT_EQ(leaf.GetVersion(), version) << "reading the pose is no change";
        // The world rotation is cached too: a turn of the mover turns the leaf, read or not.
        (c.readBefore == Mid ? mid : leaf).GetRotation();
        mover.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        // A quarter turn around Y puts the forward axis on X. No transform below the mover has a
        // rotation of its own, so the leaf must face exactly where the mover faces.
        EXPECT_GT(std::abs(leaf.Forward().x), 0.999f);
        EXPECT_NEAR(glm::dot(leaf.Forward(), mover.Forward()), 1.0f, 1e-5f);
        // Moved under a new parent, the leaf takes the new parent's changes as well.
        engine::Transform& other = engine.CreateObject("other").GetTransform();
        // With false the local pose is kept instead of the world pose. The leaf's local y is 0, so
        // its world height becomes the new parent's 5.
        leaf.SetParent(&other, false);
        version = leaf.GetVersion();
        other.SetLocalPosition({0, 5, 0});
        EXPECT_NE(leaf.GetVersion(), version);
        EXPECT_NEAR(leaf.GetPosition().y, 5.0f, 1e-5f);
    }
}

TEST(InputScript, ParsesEveryDeviceAndSortsByTime) {
    const auto result = engine::ParseInputScript("# a comment\n"
                                                 "1.0 key up space\n"
                                                 "0.5 key down space   # held half a second\n"
                                                 "\n"
                                                 "0.6 mouse move 10 -4\n"
                                                 "0.7 gamepad stick left 0 1\n"
                                                 "0.8 touch down 0 100 200\n"
                                                 "0.9 axis \"Mouse X\" 0.25\n"
                                                 "1.1 ui click Canvas/Play\n"
                                                 "1.2 host ShowADManager RewardCallBack video done\n");
    ASSERT_TRUE(result.Ok()) << result.error;
    ASSERT_EQ(result.events.size(), 8u);
    EXPECT_EQ(result.events[0].line, 3);
    // Arguments start after the device word, and quotes hold a name with a space together as one
    // argument.
    EXPECT_EQ(result.events[4].args, (std::vector<std::string>{"Mouse X", "0.25"}));
    EXPECT_EQ(result.events[7].args.back(), "done");
}

TEST(InputScript, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case c :
         {Case{"x key down a", 1}, Case{"0.1 key press a", 1}, Case{"0.1 key down a\n0.2 kettle on", 2},
          Case{"0.1", 1}, Case{"0.1 mouse move 1", 1}, Case{"0.1 touch down -1 0 0", 1},
          Case{"0.1 axis \"Mouse X 1", 1}, Case{"-1 key down a", 1}, Case{"0.1 host Obj", 1},
          Case{"0.1 mouse", 1}}) {
        const auto result = engine::ParseInputScript(c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_EQ(result.errorLine, c.line) << c.text;
        EXPECT_FALSE(result.error.empty());
    }
}

// Key down and key up both go to the same unhandled device but may log only one warning. The check
// depends on Handles, since nothing is logged when the router does have a handler for keys.
TEST(InputScript, UnsupportedDevicesAreReportedOnceAndHostEventsBecomeMessages) {
    engine::Engine engine;
    struct Bridge : engine::Component {
        std::string text;
        void OnCreate() override {
            RegisterMessageHandler("RewardCallBack", [this](const std::string& t) { text = t; });
        }
    };
    auto& bridge = engine.CreateObject("ShowADManager").AddComponent<Bridge>();
    auto parsed =
        engine::ParseInputScript("0 key down a\n0 key up a\n0 host ShowADManager RewardCallBack ok go");
    ASSERT_TRUE(parsed.Ok());
    engine::LogCapture log;
    engine::InputScriptPlayer player(parsed.events);
    // The limit is inclusive: events at exactly 0 are dispatched by a call with 0. The host event
    // is then a queued message, which needs the following frame to reach its handler.
    player.DispatchUntil(0.0, engine.GetScriptRouter());
    engine.RunFrame(1.0f / 60.0f);
    if (!engine.GetScriptRouter().Handles("key")) {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    }
    // The words after the operation arrive as a single text with the space between them.
    EXPECT_EQ(bridge.text, "ok go");
    EXPECT_TRUE(player.Finished());
}

} // namespace
