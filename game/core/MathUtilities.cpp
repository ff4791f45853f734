/*
 * Holds a float comparison within a tolerance and a plane tangent made from two cross products.
 */
#include "game/core/MathUtilities.h"

#include <cmath>

namespace Vantor::Tessark {

namespace {
engine::Vec3 Normalized(engine::Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : engine::Vec3(0.0f);
}
} // namespace

bool MathUtilities::Equals(float value, float otherValue, float tolerance) {
    return std::abs(otherValue - value) < tolerance;
}

// With normal and up both (0,1,0), direction (0,0,1) gives (-1,0,0) from the inner product and
// (0,0,1) from the outer. A direction parallel to `up` gives zero.
engine::Vec3 MathUtilities::GetTangentToPlane(engine::Vec3 direction, engine::Vec3 normal, engine::Vec3 up) {
    return Normalized(glm::cross(normal, Normalized(glm::cross(direction, up))));
}

} // namespace Vantor::Tessark
