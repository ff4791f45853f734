#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace Vantor::Tessark {
class CameraLook;
class Character;
} // namespace Vantor::Tessark

namespace content {

// Puts the player's settings on the player: mouse sensitivity (times the camera's own) and
// invert Y on the camera look, the field of view on the character, the touch controls on or
// off. At its first frame and again whenever the settings change.
class PlayerSettings final : public engine::Component {
public:
    engine::Ref<Vantor::Tessark::Character> character;

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    void Apply();

    engine::Ref<Vantor::Tessark::CameraLook> look_;
    engine::Ref<engine::GameObject> touch_;
    engine::Vec2 baseSensitivity_{1.0f};
    uint64_t appliedVersion_ = 0;
};

} // namespace content
