#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. Positions are pixels with the origin at the
// bottom-left corner of the window. A finger is listed from the frame it lands (Began) to the
// frame it lifts (Ended or Canceled), also when it lands and lifts between two frames.
struct Touch {
    int fingerId = 0; // small, reused after the finger lifts
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f}; // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1; // landings in quick succession near the same spot (docs/input-devices.md)
};

} // namespace engine
