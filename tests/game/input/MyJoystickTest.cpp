// The touch pad: latch, tracking, dead zone, taps, several fingers and several pads.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputSystem.h"
#include "game/input/MyJoystick.h"

namespace {

// Drives MyJoystick with scripted touches and engine frames, then reads its public fields. A test
// builds a pad, sends a touch and runs a frame, since the joystick's fields are checked after the
// frame that follows a touch. The joysticks share a static registry and a static flag, so SetUp
// resets both, and it fetches the InputSystem before any touch is dispatched. Expected deflections
// are the finger's travel from its landing point divided by half the zone's size, held to the
// range -1 to 1.
class MyJoystickTest : public ::testing::Test {
protected:
    engine::Engine engine;

    // The dead zone test also calls this by hand between its cases, so it has to stay repeatable
    // within one test.
    void SetUp() override {
        // The registry is per process: start each test from an empty one.
        MyJoystick::joysticks.clear();
        MyJoystick::enumeratedJoysticks = false;
        engine::InputSystem::Get(engine); // takes the scripted touches
    }

    // The batch stays open until the return, so the fields are set before the build is closed.
    MyJoystick& Pad(engine::ScreenRect zone, const char* name = "pad") {
        engine::Engine::BuildBatch batch(engine);
        auto& pad = engine.CreateObject(name).AddComponent<MyJoystick>();
        pad.touchPad = true;
        pad.touchZone = zone;
        return pad;
    }
    // An ASSERT here ends this helper, not the calling test, which goes on with the failure
    // recorded.
    void Touch(const std::string& args) {
        const auto parsed = engine::ParseInputScript("0 touch " + args);
        ASSERT_TRUE(parsed.Ok()) << args;
        engine.GetScriptRouter().Dispatch(parsed.events[0]);
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST_F(MyJoystickTest, LatchesTracksClampsAndReleases) {
    auto& pad = Pad({0, 0, 200, 100});
    Touch("down 3 50 50");
    Frame();
    EXPECT_EQ(pad.lastFingerId, 3);
    EXPECT_TRUE(pad.IsFingerDown());
    EXPECT_EQ(pad.position, engine::Vec2(0.0f)); // the frame of the latch
    EXPECT_EQ(pad.fingerDownPos, engine::Vec2(50.0f, 50.0f));
    struct Step {
        const char* move;
        engine::Vec2 expected;
    };
    // The zone is 200 by 100, so the half sizes are 100 and 50, measured from the landing at (50,
    // 50). A move to (150, 25) gives 100/100 = 1 and -25/50 = -0.5; (190, 50) gives 1.4, clamped
    // to 1.
    const Step steps[] = {
        {"move 3 100 50", {0.5f, 0.0f}},
        {"move 3 150 25", {1.0f, -0.5f}}, // half the width to the right: full deflection
        {"move 3 190 50", {1.0f, 0.0f}},  // further: stays at 1
        {"move 3 400 300", {1.0f, 1.0f}}, // outside the zone: still tracked
        {"move 3 -200 -200", {-1.0f, -1.0f}},
    };
    for (const Step& step : steps) {
        Touch(step.move);
        Frame();
        EXPECT_EQ(pad.position, step.expected) << step.move;
    }
    Touch("up 3 -200 -200");
    Frame();
    EXPECT_EQ(pad.position, engine::Vec2(0.0f)); // the frame of lifting
    EXPECT_EQ(pad.lastFingerId, -1);
    EXPECT_TRUE(pad.havestopped);
}

TEST_F(MyJoystickTest, DeadZoneWithAndWithoutNormalisation) {
    struct Case {
        bool normalize;
        float rawX;
        float expected;
    };
    // With normalisation the part beyond the dead zone is stretched back to the full range: (0.6 -
    // 0.2) / (1 - 0.2) = 0.5, and 0.2 itself gives 0. Without it, a value outside the dead zone
    // passes through unchanged.
    const Case cases[] = {
        {true, 0.6f, 0.5f},  {true, -0.6f, -0.5f},  {true, 0.1f, 0.0f},  {true, 0.2f, 0.0f},
        {false, 0.6f, 0.6f}, {false, -0.6f, -0.6f}, {false, 0.1f, 0.0f}, {true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Each case has an engine of its own that dies with the iteration, so the static registry
        // must be emptied or it would still hold the last case's pad.
        SetUp();
        engine::Engine local;
        engine::InputSystem::Get(local);
        // Held by pointer so that the batch can be closed by reset once the fields are set, before
        // the first touch.
        auto batch = std::make_unique<engine::Engine::BuildBatch>(local);
        auto& pad = local.CreateObject("pad").AddComponent<MyJoystick>();
        pad.touchPad = true;
        pad.touchZone = {0, 0, 200, 200};
        pad.deadZone = {0.2f, 0.0f};
        pad.normalize = c.normalize;
        batch.reset();
        auto touch = [&](const std::string& args) {
            local.GetScriptRouter().Dispatch(engine::ParseInputScript("0 touch " + args).events.at(0));
        };
        touch("down 0 100 100");
        local.RunFrame(1.0f / 60.0f);
        touch("move 0 " + std::to_string(100.0f + c.rawX * 100.0f) + " 100");
        local.RunFrame(1.0f / 60.0f);
        EXPECT_NEAR(pad.position.x, c.expected, 1e-5) << "raw " << c.rawX << " normalize " << c.normalize;
    }
}

TEST_F(MyJoystickTest, TapsInOneWindowCountUpAndAnExpiredWindowClearsTheCount) {
    auto& pad = Pad({0, 0, 200, 200});
    Touch("down 0 100 100");
    Frame();
    EXPECT_EQ(pad.tapCount, 1);
    EXPECT_NEAR(pad.tapTimeWindow, MyJoystick::tapTimeDelta, 1e-6);
    Touch("up 0 100 100");
    Frame();
    Frame();
    // Far from the first landing, so the engine's own tap count stays 1: the window counts.
    Touch("down 1 10 190");
    Frame();
    EXPECT_EQ(pad.tapCount, 2);
    Touch("up 1 10 190");
    // The bound of 20 frames, a third of a second, stops the loop if the window does not run down;
    // the check after it then fails.
    for (int i = 0; i < 20 && pad.tapTimeWindow > 0.0f; ++i) {
        Frame();
    }
    EXPECT_LE(pad.tapTimeWindow, 0.0f);
    EXPECT_EQ(pad.lastFingerId, -1);
    Frame();
    EXPECT_EQ(pad.tapCount, 0);
    EXPECT_TRUE(pad.i);
}

TEST_F(MyJoystickTest, TwoFingersInOneZoneKeepRetakingTheLatch) {
    auto& pad = Pad({0, 0, 400, 400});
    Touch("down 0 100 100");
    Touch("down 1 300 300");
    Frame();
    for (int frame = 0; frame < 3; ++frame) {
        Touch("move 0 " + std::to_string(110 + frame * 10) + " 100");
        Touch("move 1 " + std::to_string(310 + frame * 10) + " 300");
        Frame();
        EXPECT_EQ(pad.lastFingerId, 1); // the later touch in the list wins each frame
        // Finger 1 has moved by up to 30 pixels, yet a frame that latches reports no deflection,
        // and here each frame latches again.
        EXPECT_EQ(pad.position, engine::Vec2(0.0f));
    }
}

TEST_F(MyJoystickTest, OverlappingZonesHandTheFingerToTheLaterJoystick) {
    auto& first = Pad({0, 0, 300, 300}, "first");
    auto& second = Pad({200, 0, 300, 300}, "second");
    // x = 250 lies in both zones, 0 to 300 and 200 to 500, and so do the later moves.
    Touch("down 0 250 100");
    Frame();
    for (int frame = 0; frame < 3; ++frame) {
        Touch("move 0 " + std::to_string(255 + frame * 10) + " 100");
        Frame();
        EXPECT_EQ(first.lastFingerId, -1);
        EXPECT_EQ(second.lastFingerId, 0);
        EXPECT_EQ(second.position, engine::Vec2(0.0f));
    }
    // A joystick destroyed since the registry was filled is skipped, not called.
    engine.DestroyImmediate(&first.GetGameObject());
    Touch("move 0 290 100");
    Frame();
    EXPECT_EQ(second.lastFingerId, 0);
}

TEST_F(MyJoystickTest, JoystickModeComputesItsLayoutAndNeverDeflects) {
    engine::InputSystem::Get(engine).SetScreenSize({1000, 500});
    MyJoystick* stick;
    {
        // Pad is not used here because it sets touchPad, and this test needs it left alone.
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject("stick");
        object.GetTransform().SetPosition({0.5f, 0.5f, 3.0f});
        stick = &object.AddComponent<MyJoystick>();
        stick->touchZone = {0, 0, 1000, 500};
    }
    Touch("down 0 500 250");
    Frame();
    Touch("move 0 900 250");
    Frame();
    EXPECT_EQ(stick->position, engine::Vec2(0.0f));
    EXPECT_EQ(stick->lastFingerId, -1);
    EXPECT_EQ(stick->GetTransform().GetPosition(), engine::Vec3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(stick->defaultRect, (engine::ScreenRect{90, 65, 130, 130}));
    // The centre is the rect's corner plus half its size: 90 + 65 = 155 and 65 + 65 = 130. The
    // boundary is that corner minus and plus the 65 offset, giving 25 to 155 and 0 to 130.
    EXPECT_EQ(stick->guiCenter, engine::Vec2(155, 130));
    EXPECT_EQ(stick->guiTouchOffset, engine::Vec2(65, 65));
    EXPECT_EQ(stick->guiBoundary.min, engine::Vec2(25, 0));
    EXPECT_EQ(stick->guiBoundary.max, engine::Vec2(155, 130));
}

TEST_F(MyJoystickTest, DisableSwitchesTheObjectOffAndRefillsTheRegistry) {
    auto& pad = Pad({0, 0, 100, 100});
    Frame();
    EXPECT_TRUE(MyJoystick::enumeratedJoysticks);
    EXPECT_EQ(MyJoystick::joysticks.size(), 1u);
    auto& other = Pad({0, 0, 100, 100}, "other");
    Frame();
    EXPECT_EQ(MyJoystick::joysticks.size(), 1u); // not refreshed for a newcomer
    pad.Disable();
    EXPECT_FALSE(pad.GetGameObject().IsActiveInHierarchy());
    Frame();
    // The size is 1 before and after the refill, so the identity check below is what shows that
    // the disabled pad left and the newcomer came in.
    ASSERT_EQ(MyJoystick::joysticks.size(), 1u);
    EXPECT_EQ(MyJoystick::joysticks[0].Get(), &other);
}

} // namespace
