#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// A screen rectangle in pixels, origin bottom-left. Contains is half-open: the left and
// bottom edges are inside, the right and top edges are not, so rectangles that share an edge
// never both contain a point on it.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    Vec2 Center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

} // namespace engine
