#pragma once

#include <initializer_list>
#include <utility>

#include "engine/core/AnimationCurve.h"

namespace engine {

// Short ways to write curves for clips: points as {time seconds, value} pairs.
class AnimationCurves {
public:
    using Point = std::pair<float, float>;

    // Straight segments between the points (each key's tangents follow its own segments).
    static AnimationCurve Linear(std::initializer_list<Point> points);
    // A smooth curve through the points (tangents from the neighbours' slope).
    static AnimationCurve Smooth(std::initializer_list<Point> points);
    // Slow in and out at every point (zero tangents).
    static AnimationCurve Eased(std::initializer_list<Point> points);
    // The same keys with each tangent set to the slope of its own segment.
    static AnimationCurve WithLinearTangents(AnimationCurve curve);
};

} // namespace engine
