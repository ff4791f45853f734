/*
 * Stores each control's state twice, so events can arrive at any moment while readers see one
 * steady frame. The setters change only `next`, and CommitFrame publishes it and prepares `next`
 * for the following frame. Two flags work between SetButton and CommitFrame to stretch a very
 * short press over one full frame. The Make functions at the end build the control sets that paths
 * are looked up in.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputLimits.h"
#include "engine/input/KeyNames.h"

namespace engine {

float InputControl::Magnitude() const {
    return type == ControlType::Vector2 ? glm::length(value) : std::fabs(value.x);
}

InputDevice::InputDevice(std::string layout, std::string name)
    : layout_(std::move(layout)), name_(std::move(name)) {}

bool InputDevice::MatchesLayout(std::string_view layout) const {
    return layout == layout_ || std::find(aliases_.begin(), aliases_.end(), layout) != aliases_.end();
}

// The returned reference survives later additions, since controls_ holds pointers and growing it
// moves only those. Names are not checked for duplicates; FindControl would return the first.
InputControl& InputDevice::AddControl(std::string name, ControlType type, bool isDelta, float range) {
    auto control = std::make_unique<InputControl>();
    control->name = std::move(name);
    control->type = type;
    control->isDelta = isDelta;
    control->range = range;
    control->device = this;
    controls_.push_back(std::move(control));
    return *controls_.back();
}

InputControl* InputDevice::FindControl(std::string_view name) {
    for (const auto& control : controls_) {
        if (control->name == name) {
            return control.get();
        }
    }
    return nullptr;
}

// For a tap within one frame, the press sets next to 1, and the release finds value still 0 and
// only raises releaseDeferred. CommitFrame then publishes 1 and sets next to 0, which the commit
// after that publishes.
void InputDevice::SetButton(InputControl& control, bool pressed) {
    if (pressed) {
        control.next.x = 1.0f;
        control.pressedSinceFrame = true;
        // A new press cancels a waiting release, so press, release, press within one frame ends
        // with the button held.
        control.releaseDeferred = false;
    } else if (control.pressedSinceFrame && control.value.x == 0.0f) {
        // Pressed and released before any frame saw the press.
        control.releaseDeferred = true;
    } else {
        control.next.x = 0.0f;
    }
}

void InputDevice::SetValue(InputControl& control, Vec2 value) {
    control.next = input_limits::Bounded(value, control.range);
    // Buttons have no negative side and no second component: with a range of 1, -0.3 becomes 0 and
    // 1.7 becomes 1.
    if (control.type == ControlType::Button) {
        control.next = Vec2(std::max(0.0f, control.next.x), 0.0f);
    }
}

void InputDevice::AddDelta(InputControl& control, Vec2 delta) {
    // The delta is bounded before it is added, so a NaN counts as no motion instead of wiping out
    // the sum so far. The outer bound limits the sum: 30000 plus 5000 under kMaxPixels gives
    // 32768.
    control.next =
        input_limits::Bounded(control.next + input_limits::Bounded(delta, control.range), control.range);
}

// Must run once per frame: a second call would publish the zero just placed in a delta's `next`
// and lose the frame's motion.
void InputDevice::CommitFrame() {
    for (const auto& control : controls_) {
        control->value = control->next;
        // A held button or a resting position takes neither branch, so its `next` carries over
        // until another event changes it.
        if (control->isDelta) {
            control->next = Vec2(0.0f);
        } else if (control->releaseDeferred) {
            control->next = Vec2(0.0f);
            control->releaseDeferred = false;
        }
        control->pressedSinceFrame = false;
    }
}

// `value` is left alone, so the current frame keeps what it has already shown; the rest state
// becomes visible at the next CommitFrame.
void InputDevice::ResetAll() {
    for (const auto& control : controls_) {
        control->next = Vec2(0.0f);
        control->releaseDeferred = false;
        control->pressedSinceFrame = false;
    }
}

std::unique_ptr<InputDevice> InputDevice::MakeKeyboard(std::string name) {
    auto device = std::make_unique<InputDevice>("Keyboard", std::move(name));
    for (const KeyName& key : KeyNames::All()) {
        device->AddControl(std::string(key.name), ControlType::Button);
    }
    // A stored button like the others: setting a key through SetButton does not change it.
    device->AddControl("anyKey", ControlType::Button);
    return device;
}

std::unique_ptr<InputDevice> InputDevice::MakeMouse() {
    auto device = std::make_unique<InputDevice>("Mouse", "Mouse");
    device->AddLayoutAlias("Pointer");
    for (const char* button : {"leftButton", "rightButton", "middleButton", "forwardButton", "backButton"}) {
        device->AddControl(button, ControlType::Button);
    }
    // Not a delta, so the position holds between events, while motion and scroll fall back to zero
    // after each commit.
    device->AddControl("position", ControlType::Vector2, false, input_limits::kMaxPixels);
    device->AddControl("delta", ControlType::Vector2, true, input_limits::kMaxPixels);
    device->AddControl("scroll", ControlType::Vector2, true, input_limits::kMaxPixels);
    // Pointer's own name for the main button.
    device->AddControl("press", ControlType::Button);
    return device;
}

std::unique_ptr<InputDevice> InputDevice::MakeGamepad(std::string name) {
    auto device = std::make_unique<InputDevice>("Gamepad", std::move(name));
    for (const char* button :
         {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder", "rightShoulder", "start",
          "select", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down", "dpad/left", "dpad/right"}) {
        device->AddControl(button, ControlType::Button);
    }
    // Triggers are buttons, yet SetValue lets them hold a fraction such as 0.6, which can be
    // compared with a press point.
    device->AddControl("leftTrigger", ControlType::Button);
    device->AddControl("rightTrigger", ControlType::Button);
    device->AddControl("leftStick", ControlType::Vector2);
    device->AddControl("rightStick", ControlType::Vector2);
    // Separate from the four "dpad/..." buttons above; writing either form leaves the other
    // unchanged.
    device->AddControl("dpad", ControlType::Vector2);
    return device;
}

std::unique_ptr<InputDevice> InputDevice::MakeTouchscreen() {
    auto device = std::make_unique<InputDevice>("Touchscreen", "Touchscreen");
    device->AddLayoutAlias("Pointer");
    device->AddControl("position", ControlType::Vector2, false, input_limits::kMaxPixels);
    device->AddControl("delta", ControlType::Vector2, true, input_limits::kMaxPixels);
    device->AddControl("press", ControlType::Button);
    // The slash is plain text that FindControl compares as part of the name. These controls are
    // stored apart from the shorter-named ones above.
    device->AddControl("primaryTouch/position", ControlType::Vector2, false, input_limits::kMaxPixels);
    device->AddControl("primaryTouch/delta", ControlType::Vector2, true, input_limits::kMaxPixels);
    device->AddControl("primaryTouch/press", ControlType::Button);
    return device;
}

} // namespace engine
