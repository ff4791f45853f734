// Window events and scripted lines into devices, the touch list, virtual axes, on-screen
// controls and the script checker.

#include <SDL2/SDL.h>

#include "engine/core/GameObject.h"
#include "engine/input/KeyNames.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "engine/input/TouchLookArea.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::Phases;

// Zero-initialised, so every field not set here is 0. A repeat of 0 stands for a fresh press,
// while SDL sends a nonzero repeat for a key that is held down.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat;
    return event;
}

// The finger number here is SDL's own id. It is not the number the game sees: finger 77 is listed
// as finger 0 in the touch list test below.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

class Devices : public InputFixture {
protected:
    // Both lookups are dereferenced at once, so use this for a device that is already connected
    // and a control its layout has. The gamepad, for one, is not found until its first use.
    float Control(const char* device, const char* control) {
        return input.FindDeviceByLayout(device)->FindControl(control)->ReadFloat();
    }
};

TEST_F(Devices, WindowEventsReachTheControlsTheMapNames) {
    engine.GetWindowEvents().Publish(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
    engine.GetWindowEvents().Publish(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, 1)); // repeats add nothing
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 20;
    motion.motion.xrel = 3;
    motion.motion.yrel = 4;
    engine.GetWindowEvents().Publish(motion);
    // This copy carries the same motion as the event before it. Were it counted too, the delta
    // below would read (6, -8) instead of (3, -4).
    SDL_Event touchMouse = motion; // the window system's mouse copy of a touch
    touchMouse.motion.which = SDL_TOUCH_MOUSEID;
    engine.GetWindowEvents().Publish(touchMouse);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // A flipped wheel reports the opposite sign, so the 1 set above has to read as -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    engine.GetWindowEvents().Publish(wheel);
    // Published events are read back after a frame has run, so each group of checks follows a call
    // to Frames.
    Frames(1);
    EXPECT_EQ(Control("Keyboard", "leftShift"), 1.0f);
    EXPECT_EQ(Control("Keyboard", "anyKey"), 1.0f);
    auto* mouse = input.GetMouse();
    EXPECT_EQ(mouse->FindControl("delta")->ReadVector2(), engine::Vec2(3.0f, -4.0f)); // up is positive
    // SDL counts y from the top of the window and the control counts from the bottom: 720 - 20 =
    // 700.
    EXPECT_EQ(mouse->FindControl("position")->ReadVector2(), engine::Vec2(100.0f, 700.0f));
    EXPECT_EQ(mouse->FindControl("scroll")->ReadVector2(), engine::Vec2(0.0f, -1.0f));
    // The delta belongs to a single frame. A frame without motion has to bring it back to zero, or
    // the view would go on turning.
    Frames(1);
    EXPECT_EQ(mouse->FindControl("delta")->ReadVector2(), engine::Vec2(0.0f));

    // Focus lost: no release will come for held keys.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine.GetWindowEvents().Publish(focus);
    Frames(1);
    EXPECT_EQ(Control("Keyboard", "leftShift"), 0.0f);
    EXPECT_EQ(Control("Keyboard", "anyKey"), 0.0f);
}

// Going from name to scancode and back catches two names that share a scancode, since one of them
// would come back as the other. The keyboard must also offer a control under each name, because
// binding paths and scripts refer to keys by these names.
TEST_F(Devices, EveryKeyNameHasItsScancodeBothWays) {
    for (const engine::KeyName& key : engine::KeyNames::All()) {
        EXPECT_EQ(engine::KeyNames::Name(engine::KeyNames::Scancode(key.name)), key.name);
        EXPECT_NE(input.GetKeyboard()->FindControl(key.name), nullptr) << key.name;
    }
}

// The parser and the checker share the work. A line with an unknown name still parses, and the
// router's Check then answers with a message, which is empty when the line is accepted.
TEST_F(Devices, ScriptCheckerRejectsUnknownNames) {
    struct Case {
        const char* line;
        bool ok;
    };
    // Some rejected names are close to real ones: leftStick is a gamepad control, but a stick
    // cannot be pressed with "down". Finger numbers are bounded as well, so 3 passes and 5000 does
    // not.
    const Case cases[] = {
        {"key down space", true},       {"key down spacebar", false},
        {"key up leftCtrl", true},      {"gamepad down buttonSouth", true},
        {"gamepad down dpad/up", true}, {"gamepad down leftStick", false},
        {"gamepad down A", false},      {"gamepad trigger left 1", true},
        {"touch down 3 10 10", true},   {"touch down 5000 1 1", false},
        {"axis \"Mouse X\" 0.5", true}, {"mouse down left", true},
    };
    for (const Case& c : cases) {
        // The leading "0 " is the time that each script line starts with.
        const auto parsed = engine::ParseInputScript(std::string("0 ") + c.line);
        ASSERT_TRUE(parsed.Ok()) << c.line;
        EXPECT_EQ(engine.GetScriptRouter().Check(parsed.events[0]).empty(), c.ok) << c.line;
    }
}

TEST_F(Devices, ScriptedGamepadIsConnectedOnFirstUseAndSticksStayInTheUnitCircle) {
    // Checked before any gamepad line, so that the device found later must come from the script.
    EXPECT_EQ(input.FindDeviceByLayout("Gamepad"), nullptr);
    // The push (3, 4) has length 5. Scaled back to length 1 it becomes (0.6, 0.8), which keeps its
    // direction.
    Script("gamepad stick left 3 4");
    Script("gamepad down dpad/left");
    Frames(1);
    auto* pad = input.FindDeviceByLayout("Gamepad");
    ASSERT_NE(pad, nullptr);
    EXPECT_NEAR(pad->FindControl("leftStick")->ReadVector2().x, 0.6f, 1e-6);
    EXPECT_NEAR(pad->FindControl("leftStick")->ReadVector2().y, 0.8f, 1e-6);
    // Pressing the child control dpad/left shows up in its parent, which reads as a vector
    // pointing left.
    EXPECT_EQ(pad->FindControl("dpad")->ReadVector2(), engine::Vec2(-1.0f, 0.0f));
}

// A stick gives a turning rate, not a distance, so its value is multiplied by the frame's length
// and the turn per second does not depend on the frame rate. The push (0.6, -0.3) is shorter than
// 1 and so reaches the axes unscaled.
TEST_F(Devices, TheRightStickTurnsTheViewByTheFramesDuration) {
    Script("gamepad stick right 0.6 -0.3");
    Frames(1);
    // Read after the frame has run, so that it is the duration the axis was computed with.
    const float frame = engine.GetTime().UnscaledDeltaTime();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 0.6f * input.gamepadAxisPerSecond * frame, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), -0.3f * input.gamepadAxisPerSecond * frame, 1e-4f);
    // A scripted stick stays where it was put, so it has to be centred by a line of its own.
    Script("gamepad stick right 0 0");
    Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(Devices, TouchListKeepsPhasesTapsAndTheBottomLeftOrigin) {
    // Normalised top-left coordinates from the window become pixels from the bottom-left.
    engine.GetWindowEvents().Publish(FingerEvent(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    // With a 1280 x 720 window, x is 0.25 x 1280 = 320 and y is (1 - 0.25) x 720 = 540. The
    // window's finger 77 gets the list's number 0.
    Frames(1);
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouches()[0].fingerId, 0);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(input.GetTouches()[0].position, engine::Vec2(320.0f, 540.0f));
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Stationary);
    // The move from 0.25 to 0.5 of the width is 0.25 x 1280 = 320 pixels.
    engine.GetWindowEvents().Publish(FingerEvent(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(input.GetTouches()[0].deltaPosition, engine::Vec2(320.0f, 0.0f));
    engine.GetWindowEvents().Publish(FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.25f));
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Ended);
    // An ended touch stays listed for one frame, so that the game can see the end, and is gone in
    // the next.
    Frames(1);
    EXPECT_EQ(input.GetTouchCount(), 0);

    // Down and up between two frames: listed as began, then ended.
    Script("touch down 4 100 100");
    Script("touch up 4 100 100");
    // Both lines arrive before this frame. The end is put off to the next one, so even a tap
    // shorter than a frame shows both phases.
    Frames(1);
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouches()[0].fingerId, 4);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(input.GetTouches()[0].tapCount, 1);
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Ended);
    // A quick second landing nearby is a double tap; one far away or late is a new first tap.
    Script("touch down 4 110 100");
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].tapCount, 2);
    // Finger 4 is still down, so this touch is the second entry of the list. It lands some 800
    // pixels from the earlier taps and starts again at one.
    Script("touch down 5 900 100");
    Frames(1);
    EXPECT_EQ(input.GetTouches()[1].tapCount, 1);
    Script("touch up 4 110 100");
    Script("touch up 5 900 100");
    // Thirty frames are half a second. The next landing is exactly where finger 5 lifted, so
    // against that tap it is the time that makes it a first tap.
    Frames(30);
    Script("touch down 4 900 100");
    Frames(1);
    EXPECT_EQ(input.GetTouches()[0].tapCount, 1);
}

TEST_F(Devices, VirtualAxesFollowTheCapturedMouseTheScriptAndTheLookArea) {
    // Ten pixels give an axis value of 1, a factor of 0.1. Scripted y already counts up as
    // positive, so -20 gives -2 without the flip that window motion gets.
    Script("mouse move 10 -20");
    Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
    Frames(1);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f); // one frame only
    // With the cursor released, mouse motion must not turn the view. It stays released for the
    // rest of the test, so the look area has to work without capture.
    input.SetCursorCaptured(false);
    Script("mouse move 10 0");
    Frames(1);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);

    Script("axis \"Mouse X\" 0.5");
    Frames(3);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.5f); // held until set again
    // Set back to zero because a scripted axis is held, and would otherwise add to the look area's
    // values below.
    Script("axis \"Mouse X\" 0");
    // An axis nobody has published reads as zero instead of failing.
    EXPECT_EQ(input.GetAxis("Never Published"), 0.0f);

    auto& look = engine.CreateObject("look").AddComponent<engine::TouchLookArea>();
    // The right half of the window: x from 640 to 1280 over the full height.
    look.area = {640, 0, 640, 720};
    Frames(1);
    Script("touch down 1 100 100"); // outside the area
    Script("touch down 2 700 100");
    Frames(1);
    // Both fingers move, but finger 1 landed outside the area. Finger 2 moves by (20, -10), which
    // gives (2, -1) at 0.1 per pixel; with finger 1 counted, X would be 7.
    Script("touch move 1 150 150");
    Script("touch move 2 720 90");
    Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
    Frames(1);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f); // finger still, no drag
}

TEST_F(Devices, OnScreenStickAndButtonReachTheSameActionsAsAGamepad) {
    Load();
    auto& ui = engine.CreateObject("ui");
    auto& stick = ui.AddComponent<engine::OnScreenStick>();
    stick.area = {0, 0, 400, 400};
    stick.movementRange = 50;
    auto& jump = ui.AddComponent<engine::OnScreenButton>();
    // No control path is set here, so the button's default has to be the control that the Jump
    // action is bound to.
    jump.area = {1000, 0, 280, 300};
    // Overlaps the stick's area: the stick, registered first, keeps the finger.
    auto& fire = ui.AddComponent<engine::OnScreenButton>();
    fire.area = {300, 0, 400, 400};
    fire.controlPath = "<Gamepad>/rightTrigger";
    Frames(1);

    // x = 350 lies both in the stick's 0 to 400 and in the fire button's 300 to 700.
    Script("touch down 0 350 100");
    Frames(1);
    Script("touch move 0 350 200"); // 100 px up: full deflection
    Frames(1);
    // The drag is twice the movement range of 50, and the result is limited to length 1.
    EXPECT_EQ(asset->FindAction("Movement")->ReadVector2(), engine::Vec2(0.0f, 1.0f));
    EXPECT_FALSE(fire.IsPressed());
    EXPECT_TRUE(Take("Fire").empty());

    Script("touch down 1 1100 100");
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold"}));
    Script("touch up 1 1100 100");
    Script("touch up 0 350 200");
    Frames(2);
    // Cancelled without a "3 Hold" because the finger lifted before the hold was complete.
    EXPECT_EQ(Take("Jump"), (Phases{"4 Hold"}));
    EXPECT_EQ(asset->FindAction("Movement")->ReadVector2(), engine::Vec2(0.0f));

    // Switched off mid-press: the control lets go.
    Script("touch down 2 1100 100");
    Frames(1);
    // The finger is still down here, so the release has to come from the component being switched
    // off. Without it the jump control would stay pressed.
    ui.SetActive(false);
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold", "4 Hold"}));
}

TEST_F(Devices, ScriptFileDrivesEveryDeviceThroughTheRunnerPath) {
    Load();
    const auto parsed = engine::ParseInputScript("0.0 key down g\n"
                                                 "0.05 key up g\n"
                                                 "0.1 mouse down right\n"
                                                 "0.1 gamepad stick left 0 -1\n"
                                                 "0.15 touch down 0 10 10\n"
                                                 "0.2 axis \"Mouse Y\" 0.25\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    for (const auto& event : parsed.events) {
        ASSERT_EQ(engine.GetScriptRouter().Check(event), "") << event.line;
    }
    engine::InputScriptPlayer player(parsed.events);
    // Fifteen frames of 1/60 s cover 0.25 s, which is past the last line at 0.2.
    for (int frame = 0; frame < 15; ++frame) {
        // Lines due by the end of the coming frame are dispatched before it runs, so the frame
        // already sees them.
        player.DispatchUntil(engine.GetTime().UnscaledTime() + 1.0 / 60.0, engine.GetScriptRouter());
        engine.RunFrame(1.0f / 60.0f);
    }
    // An action without an interaction leaves the text after the number empty, hence the trailing
    // space. The right mouse button is not released, so Aim has no phase 4.
    EXPECT_EQ(Take("Grenade"), (Phases{"2 ", "3 ", "4 "}));
    EXPECT_EQ(Take("Aim"), (Phases{"2 ", "3 "}));
    EXPECT_EQ(asset->FindAction("Movement")->ReadVector2(), engine::Vec2(0.0f, -1.0f));
    EXPECT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0.25f);
}

} // namespace
