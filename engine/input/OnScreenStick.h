#pragma once

#include <string>

#include "engine/input/TouchControl.h"

namespace engine {

struct InputControl;

// A thumb stick drawn on the screen: the finger's offset from where it landed, divided by
// `movementRange` and kept inside the unit circle, is written to a stick of the on-screen
// gamepad, so touch play reaches the same actions as a gamepad.
class OnScreenStick : public TouchControl {
public:
    std::string controlPath = "<Gamepad>/leftStick";
    float movementRange = 50.0f; // pixels of finger travel for full deflection

    Vec2 GetValue() const { return value_; }
    // Where to draw the knob, pixels from the landing point.
    Vec2 GetKnobOffset() const { return value_ * movementRange; }
    // Where the finger landed (pixels, origin bottom-left); meaningful while a finger is down.
    Vec2 GetOrigin() const { return origin_; }

protected:
    void OnFingerDown(Vec2 position) override;
    void OnFingerMove(Vec2 position, Vec2 delta) override;
    void OnFingerUp() override;

private:
    void Write(Vec2 value);

    Vec2 origin_{0.0f};
    Vec2 value_{0.0f};
};

} // namespace engine
