/*
 * Builds a camera's left-handed view and projection matrices and maps world points to pixels with
 * them. The camera is registered with the render system only while active.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Left-handed like the engine's world: +X right, +Y up, +Z into the screen.
    const Vec3 eye = t.GetPosition();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Mat4 Camera::ProjectionMatrix(float aspect, float farLimit) const {
    const float nearPlane = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, since equal planes would divide by zero: near 0.1 with farLimit 0.05
    // gives far 0.1001.
    const float farPlane = std::max(std::min(farClip, farLimit), nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), std::max(aspect, 1e-4f),
                                 nearPlane, farPlane);
}

Vec3 Camera::WorldToScreen(Vec3 world, float widthPixels, float heightPixels) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(widthPixels / std::max(heightPixels, 1.0f)) * view;
    const float distance = view.z;
    // At or behind the eye plane the divide is meaningless, so x and y are 0 and callers must
    // check z.
    if (clip.w <= 0.0f) {
        return {0.0f, 0.0f, distance};
    }
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Pixel y runs downwards: at 1920x1080, ndc (0, 0) gives (960, 540) and ndc.y = 1 gives y = 0.
    return {(ndc.x * 0.5f + 0.5f) * widthPixels, (0.5f - ndc.y * 0.5f) * heightPixels, distance};
}

} // namespace engine

namespace engine {

void Camera::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void Camera::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
