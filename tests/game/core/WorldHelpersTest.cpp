// The small world helpers: the game-speed steps and the pause toggle, the camera-facing follower
// with and without a camera, and the clip-name label with no clip playing.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputActionContext.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/world/DisplayAnimationName.h"
#include "game/world/FaceCamera.h"
#include "game/world/TimeHandler.h"

namespace {

using Vantor::Tessark::TimeHandler;

// Sets only the phase; the other fields keep their defaults.
engine::InputActionContext Phase(engine::InputActionPhase phase) {
    engine::InputActionContext context;
    context.phase = phase;
    return context;
}

const engine::InputActionContext kStarted = Phase(engine::InputActionPhase::Started);
const engine::InputActionContext kPerformed = Phase(engine::InputActionPhase::Performed);
const engine::InputActionContext kCanceled = Phase(engine::InputActionPhase::Canceled);

// Loads one scene holding a TimeHandler. The pointer is filled while the scene is built, so it is
// null until the flush in the constructor, and the object belongs to the engine.
struct Speed : ::testing::Test {
    engine::Engine engine;
    TimeHandler* time = nullptr;
    Speed() {
        engine.GetScenes().AddToBuildList("s", [this](engine::Engine& e, engine::Scene&) {
            time = &e.CreateObject("Time").AddComponent<TimeHandler>();
        });
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
    }
    float Scale() const { return engine.GetTime().TimeScale(); }
};

TEST_F(Speed, StepsDownAndUpByTheIncrementWithinZeroAndOneOnPerformedOnly) {
    struct Step {
        // A pointer to member lets one table drive both handlers.
        void (TimeHandler::*handler)(const engine::InputActionContext&);
        int count;
        float expected;
    };
    // Each row starts where the one before ended, so their order matters. The last row also shows
    // that the clamp forgets the excess: fourteen steps down from 1.0 would reach -0.4, yet a
    // single step up gives 0.1, not -0.3.
    const Step steps[] = {
        {&TimeHandler::OnDecrease, 3, 0.7f},  // 1.0 -> 0.7
        {&TimeHandler::OnIncrease, 2, 0.9f},  // -> 0.9
        {&TimeHandler::OnIncrease, 5, 1.0f},  // never beyond 1
        {&TimeHandler::OnDecrease, 14, 0.0f}, // ten steps reach (about) 0, the clamp holds it there
        {&TimeHandler::OnIncrease, 1, 0.1f},
    };
    for (const Step& step : steps) {
        // Every round sends all three phases of a press. If the handlers acted on each of them,
        // the first row would drop by 0.9 instead of 0.3.
        for (int i = 0; i < step.count; ++i) {
            (time->*step.handler)(kStarted);
            (time->*step.handler)(kPerformed);
            (time->*step.handler)(kCanceled);
        }
        // Repeated steps of 0.1 gather rounding error, hence the tolerance here; the limits of 0
        // and 1 below are checked exactly.
        EXPECT_NEAR(time->current, step.expected, 1e-5f);
        EXPECT_NEAR(Scale(), step.expected, 1e-5f);
        EXPECT_GE(time->current, 0.0f);
        EXPECT_LE(time->current, 1.0f);
    }
}

TEST_F(Speed, ToggleStopsAndResumesAtTheChosenSpeedAndAStepWhilePausedRunsTheGameStillPaused) {
    time->OnDecrease(kPerformed);
    time->OnToggle(kStarted);
    EXPECT_FALSE(time->paused);
    time->OnToggle(kPerformed);
    EXPECT_TRUE(time->paused);
    EXPECT_EQ(Scale(), 0.0f);
    // Pausing zeroes the engine's scale but leaves the chosen speed alone, and that is the value
    // the next toggle restores.
    EXPECT_NEAR(time->current, 0.9f, 1e-5f);
    time->OnToggle(kPerformed);
    EXPECT_FALSE(time->paused);
    EXPECT_NEAR(Scale(), 0.9f, 1e-5f);

    // Paused, then a step up: the game runs at the new speed although paused is still set...
    time->OnToggle(kPerformed);
    // The step moves the chosen speed from 0.9 to 1.0 and writes it to the engine's scale without
    // looking at the paused flag.
    time->OnIncrease(kPerformed);
    EXPECT_TRUE(time->paused);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
    // No frame has run before this one, so game time above zero proves that the clock really moves
    // while the flag is set.
    engine.RunFrame(0.1f);
    EXPECT_GT(engine.GetTime().GameTime(), 0.0);
    // ...so the next toggle pauses instead of resuming.
    time->OnToggle(kPerformed);
    // This toggle clears the flag and leaves the scale at 1.0, so the press changes nothing the
    // player can see.
    EXPECT_FALSE(time->paused);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
}

TEST(FaceCamera, TurnsTowardTheMainCameraAndNeverWithoutOne) {
    // Each pass has its own engine, so the camera of the second can't affect the first.
    for (const bool withCamera : {false, true}) {
        engine::Engine engine;
        engine::GameObject* sign = nullptr;
        engine.GetScenes().AddToBuildList("s", [&](engine::Engine& e, engine::Scene&) {
            if (withCamera) {
                // The weapon overlay clears depth only: it is not the main camera.
                auto& overlay = e.CreateObject("Overlay").AddComponent<engine::Camera>();
                // The overlay is created first and sits on the z axis, away from the real view, so
                // picking it by mistake would turn the sign along z.
                overlay.clearDepthOnly = true;
                overlay.depth = -5.0f;
                overlay.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
                // Placed on the x axis from the sign, so facing it gives a forward x of 1; facing
                // the overlay would leave x at 0.
                e.CreateObject("View").AddComponent<engine::Camera>().GetTransform().SetPosition(
                    {10.0f, 0.0f, 0.0f});
            }
            sign = &e.CreateObject("Sign");
            sign->AddComponent<Vantor::Tessark::FaceCamera>();
        });
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
        engine.RunFrame(1.0f / 60.0f);
        engine.RunFrame(1.0f / 60.0f);
        const engine::Vec3 forward = sign->GetTransform().Forward();
        if (withCamera) {
            EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
        } else {
            // An unrotated object looks along +z. The tolerance is tighter than above because the
            // rotation should not have been touched at all.
            EXPECT_NEAR(forward.z, 1.0f, 1e-6f) << "turned with no camera";
        }
    }
}

TEST(DisplayAnimationName, NoClipPlayingShowsNothingWithoutAFailureEachFrame) {
    engine::Engine engine;
    engine::Text* label = nullptr;
    engine.GetScenes().AddToBuildList("s", [&](engine::Engine& e, engine::Scene&) {
        engine::GameObject& ui = e.CreateObject("Label");
        label = &ui.AddComponent<engine::Text>();
        // Starting text that the component has to replace; a component that never wrote to the
        // label would fail the final check.
        label->text = "stale";
        engine::GameObject& model = e.CreateObject("Model");
        model.AddComponent<engine::Animator>(); // no graph: nothing plays
        model.AddComponent<Vantor::Tessark::DisplayAnimationName>().currentAnimationText = label;
    });
    // Opened before the load, so errors raised while the scene is built count as well.
    engine::LogCapture log;
    engine.GetScenes().LoadScene(0);
    engine.FlushSceneRequests();
    // Several frames, because a failure in a per-frame hook would be logged again on each one.
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(label->text, "");
    // Info and warning lines are allowed; only errors and exceptions fail the test.
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Exception) << line.text;
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

} // namespace
