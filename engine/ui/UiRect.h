#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// An axis-aligned rectangle; canvas units with y up inside layout, window pixels with y down
// once placed on the screen.
struct UiRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    bool Contains(Vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace engine
