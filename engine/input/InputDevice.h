#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class InputDevice;

// What a control reports: a button (0 or 1, triggers anything between), a signed axis, or a
// two-component vector (sticks, deltas, positions). Axes and buttons use `value.x` only.
enum class ControlType { Button, Axis, Vector2 };

// One control of a device. Devices write `next` as events arrive between frames; the input
// system copies it to `value` once at the start of each frame, so every reader of a frame sees
// the same value. Delta controls (mouse motion, scroll) sum their events and read zero in a
// frame without any.
struct InputControl {
    std::string name; // path below the device: "space", "leftStick", "dpad/up"
    ControlType type = ControlType::Button;
    bool isDelta = false;
    // Largest magnitude of each component: 1 for buttons (0..1), axes and sticks, a pixel bound
    // for positions and motion. Whatever a device or a script sets is kept finite and inside it.
    float range = 1.0f;
    InputDevice* device = nullptr;
    Vec2 value{0.0f};
    Vec2 next{0.0f};
    // A press and its release both arrived before one frame: the frame sees the press and the
    // release waits for the next frame, so a tap shorter than a frame still counts.
    bool releaseDeferred = false;
    bool pressedSinceFrame = false;

    float ReadFloat() const { return value.x; }
    Vec2 ReadVector2() const { return value; }
    // How far the control is from rest: |x| for buttons and axes, the length for vectors.
    float Magnitude() const;
};

// A device of one layout ("Keyboard", "Mouse", "Gamepad", "Touchscreen"). Mice and touchscreens
// also answer to "<Pointer>" paths. The input system owns its devices; controls keep their
// address for the device's lifetime.
class InputDevice {
public:
    InputDevice(std::string layout, std::string name);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    const std::string& GetLayout() const { return layout_; }
    const std::string& GetName() const { return name_; }
    bool MatchesLayout(std::string_view layout) const;
    void AddLayoutAlias(std::string alias) { aliases_.push_back(std::move(alias)); }

    InputControl& AddControl(std::string name, ControlType type, bool isDelta = false, float range = 1.0f);
    InputControl* FindControl(std::string_view name);
    const std::vector<std::unique_ptr<InputControl>>& GetControls() const { return controls_; }

    // Event side: buttons and axes take the latest value; deltas add up until the frame starts.
    // Values are kept inside the control's range (NaN reads as 0).
    void SetButton(InputControl& control, bool pressed);
    void SetValue(InputControl& control, Vec2 value);
    void AddDelta(InputControl& control, Vec2 delta);
    // Frame side: makes the events since the last frame visible.
    void CommitFrame();
    // Every control back to rest (a device that was lost keeps no held buttons).
    void ResetAll();

    // Devices of the desktop and the gamepad layout used everywhere, with the control names the
    // action map's paths use (see docs/input-devices.md).
    static std::unique_ptr<InputDevice> MakeKeyboard(std::string name = "Keyboard");
    static std::unique_ptr<InputDevice> MakeMouse();
    static std::unique_ptr<InputDevice> MakeGamepad(std::string name);
    static std::unique_ptr<InputDevice> MakeTouchscreen();

private:
    std::string layout_;
    std::string name_;
    std::vector<std::string> aliases_;
    std::vector<std::unique_ptr<InputControl>> controls_;
};

} // namespace engine
