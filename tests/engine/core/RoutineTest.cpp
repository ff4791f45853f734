// Timed routines, their waits and ownership, and delayed calls.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using engine::Engine;

constexpr float kFrame = 0.1f; // long frames keep the arithmetic readable

// Keeps a log of named marks with the frame each was made in, so a test can check both that a
// routine got somewhere and when.
struct Runner : engine::Component {
    std::vector<std::pair<std::string, uint64_t>> marks; // what happened, in which frame

    void Mark(std::string what) { marks.emplace_back(std::move(what), GetTime().FrameCount()); }
    // Gives the frame of the first mark with this name, or 0 if there is none. The first frame run
    // counts as 1, so 0 can mean "has not happened" for anything that waits for a frame.
    uint64_t FrameOf(const std::string& what) const {
        for (const auto& [name, frame] : marks) {
            if (name == what) {
                return frame;
            }
        }
        return 0;
    }
};

struct Routines : ::testing::Test {
    // The order of these members matters: object and runner are references into the engine, so it
    // has to be constructed before them.
    Engine engine;
    engine::GameObject& object = engine.CreateObject("runner");
    Runner& runner = object.AddComponent<Runner>();

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
};

TEST_F(Routines, RoutineRunsSynchronouslyToItsFirstWait) {
    // The lambda captures nothing and takes the runner as a parameter. A coroutine keeps its
    // parameters in its own frame, while captures stay in the lambda object and would dangle if
    // that went first.
    auto routine = [](Runner& r) -> engine::Routine {
        r.Mark("start");
        co_await engine::NextFrame{};
        r.Mark("next");
    };
    runner.StartRoutine(routine(runner));
    // One mark before any frame has run: StartRoutine itself ran the body up to its first wait.
    EXPECT_EQ(runner.marks.size(), 1u);
    Frames(1);
    EXPECT_EQ(runner.FrameOf("next"), 1u);
}

// The wait of 0.25 s has 0.2 s behind it after two frames. Ten frames at scale zero raise the
// frame count to 12 but add no game time, so the wait ends in frame 13.
TEST_F(Routines, WaitSecondsCountsGameTimeAndHoldsAtTimeScaleZero) {
    auto routine = [](Runner& r) -> engine::Routine {
        co_await engine::WaitSeconds{0.25f};
        r.Mark("waited");
    };
    runner.StartRoutine(routine(runner));
    Frames(2); // 0.2 s
    EXPECT_EQ(runner.FrameOf("waited"), 0u);
    engine.GetTime().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(runner.FrameOf("waited"), 0u);
    engine.GetTime().SetTimeScale(1.0f);
    Frames(1); // 0.3 s
    EXPECT_EQ(runner.FrameOf("waited"), 13u);
}

// The flag is false through frame 3 and set before frame 4, which marks "until". It stays set in
// frames 5 and 6, holding the second wait, and is cleared before frame 7, which marks "while".
TEST_F(Routines, WaitUntilAndWhileResumeInTheFirstFrameTheConditionAllows) {
    bool flag = false;
    auto until = [](Runner& r, bool& f) -> engine::Routine {
        co_await engine::WaitUntil{[&f] { return f; }};
        r.Mark("until");
        co_await engine::WaitWhile{[&f] { return f; }};
        r.Mark("while");
    };
    runner.StartRoutine(until(runner, flag));
    Frames(3);
    EXPECT_EQ(runner.FrameOf("until"), 0u);
    flag = true;
    Frames(1);
    EXPECT_EQ(runner.FrameOf("until"), 4u);
    Frames(2);
    flag = false;
    Frames(1);
    EXPECT_EQ(runner.FrameOf("while"), 7u);
}

// At 0.1 s a frame, the child's 0.15 s are over in frame 2. The parent has to go on in that same
// frame, not one later.
TEST_F(Routines, AwaitingARoutineResumesTheParentInTheFrameTheChildEnds) {
    struct Nested {
        static engine::Routine Child(Runner& r) {
            co_await engine::WaitSeconds{0.15f};
            r.Mark("child");
        }
        static engine::Routine Parent(Runner& r) {
            co_await Child(r);
            r.Mark("parent");
        }
    };
    runner.StartRoutine(Nested::Parent(runner));
    Frames(3);
    EXPECT_EQ(runner.FrameOf("child"), 2u);
    EXPECT_EQ(runner.FrameOf("parent"), 2u);
}

// The routine ticks once in frame 1 and is gone after the switch-off; switching the object on
// again does not bring it back. The delayed call of 0.25 s still fires in frame 3, while the
// object is inactive.
TEST_F(Routines, DeactivationStopsRoutinesForGoodButNotDelayedCalls) {
    auto forever = [](Runner& r) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame{};
            r.Mark("tick");
        }
    };
    runner.StartRoutine(forever(runner));
    runner.Invoke([this] { runner.Mark("delayed"); }, 0.25f);
    Frames(1);
    object.SetActive(false);
    Frames(5);
    object.SetActive(true);
    Frames(2);
    size_t ticks = 0;
    for (const auto& [name, frame] : runner.marks) {
        ticks += name == "tick";
    }
    EXPECT_EQ(ticks, 1u);
    EXPECT_EQ(runner.FrameOf("delayed"), 3u);
    EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
}

TEST_F(Routines, DestructionDropsRoutinesAndDelayedCalls) {
    bool called = false;
    auto waiting = [](bool& c) -> engine::Routine {
        co_await engine::WaitSeconds{0.15f};
        c = true;
    };
    runner.StartRoutine(waiting(called));
    runner.Invoke([&called] { called = true; }, 0.15f);
    // Both the routine and the call would be due in frame 2, so five frames are enough to show
    // that neither runs after the object is destroyed.
    engine.Destroy(&object);
    Frames(5);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
    EXPECT_EQ(engine.GetScheduler().InvokeCount(), 0u);
}

// The object is switched off from inside the running routine, so the stop arrives while its body
// is still executing. The body goes on to its next wait and must not be resumed from there, even
// once the object is active again.
TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
    auto selfStop = [](Runner& r) -> engine::Routine {
        co_await engine::NextFrame{};
        r.GetGameObject().SetActive(false);
        co_await engine::NextFrame{};
        r.Mark("after");
    };
    runner.StartRoutine(selfStop(runner));
    Frames(3);
    object.SetActive(true);
    Frames(2);
    EXPECT_EQ(runner.FrameOf("after"), 0u);
}

TEST_F(Routines, ExceptionInARoutineIsLoggedAndEndsIt) {
    auto failing = []() -> engine::Routine {
        // Waiting first makes the throw happen inside RunFrame and not in the StartRoutine call.
        // The frame must return normally, with the routine removed.
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    };
    engine::LogCapture log;
    runner.StartRoutine(failing());
    Frames(2);
    EXPECT_TRUE(log.Contains("routine failed"));
    EXPECT_EQ(engine.GetScheduler().RoutineCount(), 0u);
}

} // namespace
