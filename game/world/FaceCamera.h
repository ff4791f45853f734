#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
} // namespace engine

namespace Vantor::Tessark {

// Turns this object every frame so that its forward axis points at the main camera, with the
// world's up as up. The camera is looked for once, at the first frame; without one it never turns.
class FaceCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> cameraTransform; // the camera's object

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// The main camera: of the enabled cameras that clear the picture (not the overlays that clear
// depth only, such as the held weapon's), the one drawn first (lowest depth). None without one.
engine::Camera* FindMainCamera(const engine::Engine& engine);

} // namespace Vantor::Tessark
