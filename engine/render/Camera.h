#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// A view into the world from its object's pose. Every enabled camera draws each frame, lowest
// `depth` first; the first one clears colour and depth, later ones (`clearDepthOnly`) clear only
// depth so that, say, a held weapon draws over the world with its own field of view.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;     // metres
    float farClip = 500.0f;    // metres
    float depth = 0.0f;
    bool clearDepthOnly = false;
    Vec4 clearColor{0.45f, 0.6f, 0.8f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu; // bit per object layer

    Mat4 ViewMatrix() const;
    // `aspect` is width / height of the target; `farLimit` caps the far plane (metres).
    Mat4 ProjectionMatrix(float aspect, float farLimit = 1e30f) const;
    // Screen pixel (origin top left) of a world point, z = distance along the view in metres;
    // z <= 0 means behind the camera.
    Vec3 WorldToScreen(Vec3 world, float widthPixels, float heightPixels) const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
