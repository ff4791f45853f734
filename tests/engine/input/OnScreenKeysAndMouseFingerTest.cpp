// On-screen buttons bound to a key, and the mouse acting as a finger for the on-screen controls.

#include <SDL2/SDL_events.h>

#include "engine/input/OnScreenButton.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::Phases;

// Coordinates are SDL window pixels, so y counts down from the top of the window. The zeroed event
// leaves `which` at 0, not the SDL_TOUCH_MOUSEID that SDL puts on mouse events it makes out of
// touches.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The caller keeps position and step consistent: going from (1100, 620) to (1150, 600) takes dx 50
// and dy -20.
SDL_Event MouseMotion(int x, int y, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// Mouse and real key input goes in as SDL events handed to `input`, touches as Script lines. The
// tests run a frame after either before they read the controls, phases or touches.
class OnScreen : public InputFixture {
protected:
    // Neither lookup is checked for null, so the device and the control must both exist by the
    // time this is called.
    float Read(const char* device, const char* control) {
        return input.FindDevice(device)->FindControl(control)->ReadFloat();
    }
};

TEST_F(OnScreen, AKeyButtonPressesItsOwnKeyboardApartFromTheRealOne) {
    Load();
    auto& reload = engine.CreateObject("ui").AddComponent<engine::OnScreenButton>();
    reload.controlPath = "<Keyboard>/r";
    // Left, bottom, width and height: x runs from 1000 to 1280 and y from 0 to 300, which holds
    // the touch at (1100, 100).
    reload.area = {1000, 0, 280, 300};
    Frames(1);
    // A tap reloads at once: the key carries no hold, unlike the gamepad's reload button.
    Script("touch down 0 1100 100");
    Frames(1);
    // Phase 2 is started and 3 performed; both arrive within the single frame that ran.
    EXPECT_EQ(Take("Reload"), (Phases{"2 ", "3 "}));
    EXPECT_EQ(Read("OnScreenKeyboard", "r"), 1.0f);
    // The real key pressed and let go meanwhile does not lift the finger's key.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_R;
    // Down and up both go in before a frame runs, so the real keyboard ends at 0 while the finger
    // is still down.
    input.HandleEvent(key);
    key.type = SDL_KEYUP;
    input.HandleEvent(key);
    Frames(2);
    EXPECT_EQ(Read("OnScreenKeyboard", "r"), 1.0f);
    // The two keyboards keep separate state: the same key reads 1 on the on-screen device and 0
    // here.
    EXPECT_EQ(Read("Keyboard", "r"), 0.0f);
    Script("touch up 0 1100 100");
    Frames(2);
    EXPECT_EQ(Read("OnScreenKeyboard", "r"), 0.0f);
}

TEST_F(OnScreen, APathThatIsNeitherAGamepadButtonNorAKeyPressesNothing) {
    Load();
    // In order: a key the keyboard lacks, a keyboard control that is not a single key, a button of
    // another device, a gamepad control that is not a button, and text with no device in it.
    const struct {
        const char* path;
    } cases[] = {{"<Keyboard>/nosuchkey"},
                 {"<Keyboard>/anyKey"},
                 {"<Mouse>/leftButton"},
                 {"<Gamepad>/leftStick"},
                 {"garbage"}};
    for (const auto& c : cases) {
        engine::GameObject& object = engine.CreateObject(c.path);
        auto& button = object.AddComponent<engine::OnScreenButton>();
        button.controlPath = c.path;
        button.area = {0, 0, 100, 100};
        Frames(1);
        Script("touch down 0 50 50");
        Frames(1);
        // IsPressed follows the finger on the area, not the control behind it, so it holds even
        // when the path leads nowhere.
        EXPECT_TRUE(button.IsPressed()) << c.path << ": the finger is still the button's";
        EXPECT_TRUE(phases.empty()) << c.path;
        Script("touch up 0 50 50");
        Frames(2);
        // The next case puts its button on the same area and uses the same finger, so this one
        // must be out of the way or it could take the touch.
        object.SetActive(false);
    }
}

TEST_F(OnScreen, TheMouseIsAFingerWhileAskedAndItsButtonStaysQuiet) {
    Load();
    // The height is what turns SDL's y into the controls' y: 720 - 620 = 100.
    input.SetScreenSize({1280, 720});
    auto& fire = engine.CreateObject("ui").AddComponent<engine::OnScreenButton>();
    fire.controlPath = "<Gamepad>/rightTrigger";
    fire.area = {1000, 0, 280, 300}; // bottom right, origin bottom-left
    input.SetMouseAsFinger(true);
    Frames(1);

    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1100, 620)); // y down: 100 up
    Frames(1);
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouches()[0].position, engine::Vec2(1100, 100));
    EXPECT_EQ(input.GetMouseFingerId(), input.GetTouches()[0].fingerId);
    EXPECT_TRUE(fire.IsPressed());
    // The left button is withheld from the mouse device while it drives the finger; otherwise one
    // click would count twice.
    EXPECT_EQ(Read("Mouse", "leftButton"), 0.0f) << "a press on the stick must not also fire";
    EXPECT_EQ(Take("Fire"), (Phases{"2 ", "3 "}));

    input.HandleEvent(MouseMotion(1150, 600, 50, -20));
    Frames(1);
    // The step is flipped like the position: SDL's -20 is upward, which is +20 from a bottom-left
    // origin.
    EXPECT_EQ(input.GetTouches()[0].deltaPosition, engine::Vec2(50, 20));
    // The right button stays the mouse's.
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1150, 600));
    Frames(1);
    EXPECT_EQ(Read("Mouse", "rightButton"), 1.0f);

    // Switched off with the button down: the finger lifts, and the release that follows is
    // nobody's press.
    input.SetMouseAsFinger(false);
    Frames(1);
    // A lifted touch stays in the list for one frame with phase Ended, so index 0 is still valid
    // here; the next frame drops it and the count reaches 0.
    EXPECT_EQ(input.GetTouches()[0].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(Take("Fire"), (Phases{"4 "}));
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1150, 600));
    Frames(1);
    EXPECT_EQ(input.GetTouchCount(), 0);
    // -1 stands for no mouse finger.
    EXPECT_EQ(input.GetMouseFingerId(), -1);
    // Off, the left button is the mouse's again.
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1100, 620));
    Frames(1);
    EXPECT_EQ(Read("Mouse", "leftButton"), 1.0f);
    EXPECT_EQ(input.GetTouchCount(), 0);
}

TEST_F(OnScreen, ATouchHandlerClaimsFingersBeforeTheControls) {
    Load();
    auto& jump = engine.CreateObject("ui").AddComponent<engine::OnScreenButton>();
    // The button covers the whole 1280 by 720 screen, so position alone would give it both
    // fingers; just the handler's claim keeps finger 0 away from it.
    jump.area = {0, 0, 1280, 720};
    // Its address serves as the claimant's identity; the value is not used.
    int owner = 0;
    const int token = input.AddTouchHandler([&](std::span<const engine::Touch> touches) {
        for (const engine::Touch& touch : touches) {
            // Claims are made on the first frame of a touch and only left of x = 100: finger 0 at
            // x = 50 is taken, finger 1 at x = 500 is left to the button.
            if (touch.phase == engine::TouchPhase::Began && touch.position.x < 100) {
                EXPECT_TRUE(input.ClaimFinger(touch.fingerId, &owner));
            }
        }
    });
    Frames(1);
    Script("touch down 0 50 50");
    Frames(1);
    EXPECT_TRUE(input.IsFingerClaimed(0));
    EXPECT_FALSE(jump.IsPressed()) << "the handler's finger";
    Script("touch down 1 500 50");
    Frames(1);
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_FALSE(input.ClaimFinger(1, &owner)) << "the control's finger";
    Script("touch up 0 50 50");
    Script("touch up 1 500 50");
    Frames(2);
    EXPECT_FALSE(input.IsFingerClaimed(0)) << "a lifted finger's claim goes with it";
    // The handler holds `owner` by reference, so it is removed while that local is still alive.
    // The touch that follows repeats the first one exactly, which makes the missing handler the
    // one difference.
    input.RemoveTouchHandler(token);
    Script("touch down 0 50 50");
    Frames(1);
    EXPECT_TRUE(input.IsFingerClaimed(0));
    EXPECT_FALSE(input.ClaimFinger(0, &owner)) << "without the handler the control took it";
}

} // namespace
