// The on-screen stick, button and look area.

#include "engine/core/EngineLog.h"
#include "engine/input/InputPaths.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "engine/input/TouchLookArea.h"

namespace engine {
namespace {

// The on-screen gamepad's (or, for a button, the on-screen keyboard's) control named by
// `path`, of the wanted type; none (logged) if the scene named something else.
InputControl* GamepadControl(InputSystem& system, const std::string& path, ControlType type,
                             const char* who) {
    const auto parsed = InputPaths::Split(path);
    InputControl* control = nullptr;
    // The on-screen devices are created when first asked for, so each is requested only once the
    // path has named its layout.
    if (parsed && parsed->layout == "Gamepad") {
        control = system.GetOnScreenGamepad().FindControl(parsed->control);
    } else if (parsed && parsed->layout == "Keyboard" && type == ControlType::Button &&
               parsed->control != "anyKey") {
        control = system.GetOnScreenKeyboard().FindControl(parsed->control);
    }
    // One test covers a malformed path, another layout, an unknown control and a control of the
    // wrong type, such as a button set to "<Gamepad>/leftStick".
    if (!control || control->type != type) {
        EngineLog::Error("{}: \"{}\" is not a gamepad {}", who, path,
                         type == ControlType::Vector2 ? "stick" : "button or a key");
        return nullptr;
    }
    return control;
}

} // namespace

// The landing point becomes the centre, so touching down never deflects the stick by itself.
void OnScreenStick::OnFingerDown(Vec2 position) {
    origin_ = position;
    Write(Vec2(0.0f));
}

void OnScreenStick::OnFingerMove(Vec2 position, Vec2 /*delta*/) {
    // A range of zero or less keeps the stick centred instead of dividing by it. With a range of
    // 50, a finger 30 pixels right of the origin gives (0.6, 0).
    Vec2 value = movementRange > 0.0f ? (position - origin_) / movementRange : Vec2(0.0f);
    if (const float length = glm::length(value); length > 1.0f) {
        // Scales the length to 1 and keeps the direction: an offset of (60, 80) at range 50 gives
        // (1.2, 1.6), length 2, and becomes (0.6, 0.8).
        value /= length;
    }
    Write(value);
}

void OnScreenStick::OnFingerUp() {
    Write(Vec2(0.0f));
}

void OnScreenStick::Write(Vec2 value) {
    // Stored before the lookups, so the drawn knob follows the finger even when no control is
    // found.
    value_ = value;
    if (InputSystem* system = GetSystem()) {
        if (InputControl* control =
                GamepadControl(*system, controlPath, ControlType::Vector2, "OnScreenStick")) {
            control->device->SetValue(*control, value);
        }
    }
}

void OnScreenButton::OnFingerDown(Vec2 /*position*/) {
    Write(true);
}

void OnScreenButton::OnFingerUp() {
    Write(false);
}

void OnScreenButton::Write(bool pressed) {
    if (InputSystem* system = GetSystem()) {
        if (InputControl* control =
                GamepadControl(*system, controlPath, ControlType::Button, "OnScreenButton")) {
            control->device->SetButton(*control, pressed);
        }
    }
}

void TouchLookArea::OnFingerMove(Vec2 /*position*/, Vec2 delta) {
    if (InputSystem* system = GetSystem()) {
        // Uses the movement since the last call, not the distance from the landing point, so a
        // resting finger adds no turn and lifting it needs no reset.
        system->AddAxisInput(horizontalAxis, delta.x * axisPerPixel);
        system->AddAxisInput(verticalAxis, delta.y * axisPerPixel);
    }
}

} // namespace engine
