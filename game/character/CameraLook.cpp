/*
 * Turns one frame's look input into a yaw and a pitch step and applies them to the player object
 * and the pivot. The two stored rotations add up the input and serve as the targets of the smooth
 * mode; the direct mode turns the transforms themselves by the same steps.
 */
#include "game/character/CameraLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/CharacterBehaviour.h"

namespace Vantor::Tessark {

namespace {
engine::Transform& PlayerTransform(engine::Transform& pivot) {
    return pivot.GetParent() ? pivot.GetRoot() : pivot;
}
} // namespace

void CameraLook::OnFirstFrame() {
    playerCharacter = ServiceLocator::Current(GetEngine())->Get<IGameModeService>().GetPlayerCharacter();
    rotationCharacter = PlayerTransform(GetTransform()).GetLocalRotation();
    rotationCamera = GetTransform().GetLocalRotation();
}

// Dividing by w makes x the tangent of half the pitch, so 2 * atan(x) in degrees is the pitch. For
// 90 degrees x is 1, the angle is cut to 60 and x becomes tan(30°), about 0.577. The result isn't
// of unit length, so it has to be normalised before a transform takes it.
engine::Quat CameraLook::Clamp(engine::Quat q) const {
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angle = 114.59156f * std::atan(q.x);
    angle = std::clamp(angle, yClamp.x, yClamp.y);
    q.x = std::tan(angle * 3.14159265f / 360.0f);
    return q;
}

void CameraLook::OnAfterFrame() {
    if (!playerCharacter) {
        return;
    }
    const engine::Vec2 look =
        playerCharacter->IsCursorLocked() ? playerCharacter->GetInputLook() : engine::Vec2(0.0f);
    const engine::Quat yaw = engine::math::AngleAxis(look.x * sensitivity.x, engine::math::kUp);
    const engine::Quat pitch = engine::math::AngleAxis(-look.y * sensitivity.y, engine::math::kRight);

    rotationCamera = Clamp(rotationCamera * pitch);
    rotationCharacter = rotationCharacter * yaw;

    engine::Transform& pivot = GetTransform();
    engine::Transform& player = PlayerTransform(pivot);
    if (smooth) {
        const float t = engine::math::Clamp01(GetTime().DeltaTime() * interpolationSpeed);
        // Clamped again after the blend, so the pivot itself stays within the limits and not just
        // its target.
        const engine::Quat pivotTarget =
            Clamp(glm::slerp(pivot.GetLocalRotation(), glm::normalize(rotationCamera), t));
        player.SetRotation(glm::slerp(player.GetRotation(), glm::normalize(rotationCharacter), t));
        pivot.SetLocalRotation(glm::normalize(pivotTarget));
    } else {
        const engine::Quat pivotTarget = Clamp(pivot.GetLocalRotation() * pitch);
        player.SetRotation(player.GetRotation() * yaw);
        pivot.SetLocalRotation(glm::normalize(pivotTarget));
    }
}

} // namespace Vantor::Tessark
