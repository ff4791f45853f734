#pragma once

#include "engine/core/MathTypes.h"

// Limits of an on-screen stick's travel, in pixels.
struct Boundary {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{0.0f};
};
