#pragma once

#include <string>

#include "engine/input/TouchControl.h"

namespace engine {

// A button drawn on the screen: held while its finger stays down (wherever it slides), it
// presses a button of the on-screen gamepad ("<Gamepad>/buttonSouth") or a key of the on-screen
// keyboard ("<Keyboard>/r"), so it reaches whatever the action map binds there.
class OnScreenButton : public TouchControl {
public:
    std::string controlPath = "<Gamepad>/buttonSouth";

    bool IsPressed() const { return IsFingerDown(); }

protected:
    void OnFingerDown(Vec2 position) override;
    void OnFingerUp() override;

private:
    void Write(bool pressed);
};

} // namespace engine
