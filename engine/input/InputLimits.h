#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/MathTypes.h"

namespace engine::input_limits {

// Every value a device, a script or an on-screen control hands to the input layer is kept
// finite and inside these bounds before anything of the game reads it: one huge or NaN value
// would otherwise poison the player's yaw, pitch or position for the rest of the run.

// Pointer positions, motion and scroll, touch positions (pixels; a frame's sum of motion too).
inline constexpr float kMaxPixels = 32768.0f;
// A virtual axis ("Mouse X", "Mouse Y") in one frame, and a scripted axis value.
inline constexpr float kMaxAxis = 1000.0f;
// An action's value after its processors (a player's map may scale by anything).
inline constexpr float kMaxActionValue = 1.0e6f;

// NaN reads as rest (0); anything beyond the bound reads as the bound.
inline float Bounded(float value, float limit) {
    return std::isnan(value) ? 0.0f : std::clamp(value, -limit, limit);
}
inline Vec2 Bounded(Vec2 value, float limit) {
    return Vec2(Bounded(value.x, limit), Bounded(value.y, limit));
}
// A script's number (a double) as a float, without the undefined conversion of a double beyond
// the float range.
inline float ToBoundedFloat(double value, float limit) {
    return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -double{limit}, double{limit}));
}

} // namespace engine::input_limits
