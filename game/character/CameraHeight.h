#pragma once

#include "engine/core/Component.h"

namespace engine {
class CharacterController;
}

namespace Vantor::Tessark {

// Keeps the camera holder at 90 % of the capsule's height above its parent's origin, eased.
class CameraHeight : public engine::Component {
public:
    engine::Ref<engine::CharacterController> characterController;
    float interpolationSpeed = 12.0f; // 1/s
    float height = 1.8f;              // metres above the parent's origin

protected:
    void OnFrame() override;
};

} // namespace Vantor::Tessark
