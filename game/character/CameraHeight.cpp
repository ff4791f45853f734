/*
 * Moves `height` part of the way to its target each frame and writes it as local Y, which also
 * holds local X and Z at zero.
 */
#include "game/character/CameraHeight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

void CameraHeight::OnFrame() {
    if (!characterController) {
        const std::string& name = GetGameObject().GetName();
        Log::kill(
            "Component " + name + " on SceneObject " + name +
            " has missing references, and willnot correctly function. Please fix this so the component can "
            "work properly!");
        return;
    }
    // The clamp prevents overshoot: at 12 per second a 1/60 s frame closes 0.2 of the gap, and a
    // 0.1 s frame closes all of it.
    height += (0.9f * characterController->GetHeight() - height) *
              engine::math::Clamp01(interpolationSpeed * GetTime().DeltaTime());
    GetTransform().SetLocalPosition(engine::Vec3(0.0f, height, 0.0f));
}

} // namespace Vantor::Tessark
