#pragma once

#include <string>

#include "engine/input/TouchControl.h"

namespace engine {

// The part of the screen that turns the view: the dragging finger's motion feeds two named
// virtual axes for the frame, 0 while nobody drags.
class TouchLookArea : public TouchControl {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float axisPerPixel = 0.1f; // axis units per pixel of finger motion

protected:
    void OnFingerMove(Vec2 position, Vec2 delta) override;
};

} // namespace engine
