// Values no real device sends (huge, infinite, NaN) from scripts, window events and code are
// kept finite and bounded before the game reads them; motion without the focus turns nothing.

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>

#include "engine/input/InputLimits.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using inputtest::InputFixture;
namespace limits = engine::input_limits;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class Bounds : public InputFixture {
protected:
    // Every control of every device, and both look axes, are finite and inside their range.
    void ExpectAllBounded(const std::string& what) {
        // Both value and next are checked, so a bad number held in either one fails here. The
        // control's own range is the limit, which lets sticks, buttons and pointer positions share
        // one check.
        for (engine::InputDevice* device : input.GetDevices()) {
            for (const auto& control : device->GetControls()) {
                for (const float v : {control->value.x, control->value.y, control->next.x, control->next.y}) {
                    EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= control->range)
                        << what << ": " << device->GetName() << "/" << control->name << " = " << v;
                }
            }
        }
        for (const char* axis : {"Mouse X", "Mouse Y"}) {
            const float v = input.GetAxis(axis);
            EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= limits::kMaxAxis)
                << what << ": " << axis << " = " << v;
        }
        // Touches are checked for being finite, not against a limit.
        for (const engine::Touch& touch : input.GetTouches()) {
            EXPECT_TRUE(std::isfinite(touch.position.x) && std::isfinite(touch.position.y)) << what;
            EXPECT_TRUE(std::isfinite(touch.deltaPosition.x) && std::isfinite(touch.deltaPosition.y)) << what;
        }
    }
};

// 1e308 fits a double but not a float, whose largest value is about 3.4e38, so a plain conversion
// would give infinity. The lines run in one engine without a reset: the scripted axes are still
// held when the mouse moves arrive, so their sums are checked as well.
TEST_F(Bounds, HugeScriptedValuesAreBoundedOnEveryDevice) {
    for (const char* line :
         {"axis \"Mouse X\" 1e308", "axis \"Mouse Y\" -1e308", "mouse move 1e308 -1e308",
          "mouse move 1e308 1e308", "mouse pos -1e308 1e308", "mouse scroll 1e308 -1e308",
          "gamepad stick right 1e308 1e308", "gamepad stick left -1e308 0", "gamepad trigger left 1e308",
          "gamepad trigger right -1e308", "touch down 3 1e308 -1e308", "touch move 3 -1e308 1e308",
          "touch up 3 1e308 1e308"}) {
        Script(line);
        Frames(1);
        ExpectAllBounded(line);
    }
    // A stick keeps its direction: full deflection along the axis pushed.
    Script("gamepad stick left 1e308 0");
    Frames(1);
    EXPECT_EQ(input.FindDevice("Gamepad")->FindControl("leftStick")->ReadVector2(), engine::Vec2(1.0f, 0.0f));
}

// The rule checked here is that NaN counts as 0, while an infinity becomes the limit on its own
// side.
TEST_F(Bounds, NonFiniteValuesFromCodeAndWindowEventsReadAsRestOrTheBound) {
    input.SetScriptedAxis("Mouse X", kNaN);
    input.AddAxisInput("Mouse Y", kInf);
    input.TouchDown(1, engine::Vec2(kNaN, kInf));
    engine::InputDevice& pad = input.GetOnScreenGamepad();
    pad.SetValue(*pad.FindControl("leftStick"), engine::Vec2(kNaN, -kInf));
    pad.AddDelta(*pad.FindControl("rightStick"), engine::Vec2(kInf, kInf));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = std::numeric_limits<Sint32>::max();
    motion.motion.xrel = std::numeric_limits<Sint32>::max();
    // Window y is flipped to make up positive, and the negated minimum does not fit an Sint32.
    motion.motion.yrel = std::numeric_limits<Sint32>::min();
    engine.GetWindowEvents().Publish(motion);
    // Published twice in one frame, so the summed motion goes past the Sint32 range too.
    engine.GetWindowEvents().Publish(motion);
    Frames(1);
    ExpectAllBounded("code and window");
    // NaN in x becomes 0 and minus infinity in y becomes -1, so the stick points straight down.
    EXPECT_EQ(pad.FindControl("leftStick")->ReadVector2(), engine::Vec2(0.0f, -1.0f));
    EXPECT_EQ(input.GetAxis("Mouse X"), limits::kMaxAxis) << "the axis from the motion, NaN counted as 0";
    ASSERT_EQ(input.GetTouchCount(), 1);
    // The same rule for a touch: x was NaN and reads 0, y was infinite and reads the pixel limit.
    EXPECT_EQ(input.GetTouches()[0].position, engine::Vec2(0.0f, limits::kMaxPixels));
}

TEST_F(Bounds, AnActionsValueStaysFiniteWhateverItsProcessorsScaleBy) {
    Load(R"json({"maps": [{"name": "Player",
        "actions": [{"name": "Look", "type": "Value", "expectedControlType": "Vector2"}],
        "bindings": [{"path": "<Pointer>/delta", "action": "Look",
                      "processors": "ScaleVector2(x=1e38,y=-1e38)"}]}]})json");
    // 30000 x 1e38 is 3e42, beyond what a float holds. The limit therefore has to apply after the
    // processors, and each component keeps its sign.
    Script("mouse move 30000 30000");
    Frames(1);
    const inputtest::Phase* look = Last("Look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->value, engine::Vec2(limits::kMaxActionValue, -limits::kMaxActionValue));
}

// SDL reports focus changes as one event type, SDL_WINDOWEVENT, with the kind of change in
// window.event.
SDL_Event FocusEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

TEST_F(Bounds, MotionWhileAnotherWindowHasTheFocusTurnsNothing) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 200;
    motion.motion.y = 100;
    motion.motion.xrel = 40;
    engine.GetWindowEvents().Publish(FocusEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The position is taken over while the 40 pixels of relative motion are dropped.
    engine.GetWindowEvents().Publish(motion);
    Frames(1);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetMouse()->FindControl("delta")->ReadVector2(), engine::Vec2(0.0f));
    EXPECT_EQ(input.GetMouse()->FindControl("position")->ReadVector2().x, 200.0f)
        << "the pointer is still tracked";

    engine.GetWindowEvents().Publish(FocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // The same event again, now with the focus. The axis equals 40 pixels' worth, not 80, so
    // motion from the unfocused time is not saved up and released later.
    engine.GetWindowEvents().Publish(motion);
    Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 40.0f * input.mouseAxisPerPixel);
}

} // namespace
