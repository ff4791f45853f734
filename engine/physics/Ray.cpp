/*
 * Scales viewport coordinates onto a plane one unit ahead of the camera, then rotates them into
 * world space.
 */
#include "engine/physics/Ray.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

Ray ViewportPointToRay(const Transform& camera, float verticalFovDegrees, float aspect, Vec3 viewportPoint) {
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    // At 90 degrees and aspect 2, (1, 0.5) gives (2, 0, 1).
    const Vec3 local((viewportPoint.x * 2.0f - 1.0f) * tanHalf * aspect,
                     (viewportPoint.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    Ray ray;
    ray.direction = glm::normalize(camera.GetRotation() * local);
    ray.origin = camera.GetPosition() + ray.direction * viewportPoint.z;
    return ray;
}

} // namespace engine
