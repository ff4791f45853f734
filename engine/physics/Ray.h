#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class Transform;

// A half line in world space; `direction` is unit length when made by the helpers below.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{math::kForward};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The ray of a perspective camera through a viewport point: x and y in 0..1 from the bottom
// left, z the distance in metres from the camera to the ray's origin (0 starts at the camera).
// `verticalFovDegrees` is the full vertical field of view; `aspect` is width / height.
Ray ViewportPointToRay(const Transform& camera, float verticalFovDegrees, float aspect, Vec3 viewportPoint);

} // namespace engine
