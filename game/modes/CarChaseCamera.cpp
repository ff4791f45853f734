#include "game/modes/CarChaseCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace content {

void CarChaseCamera::OnActivate() {
    Place(1.0f);
}

void CarChaseCamera::OnAfterFrame() {
    // Frame-rate independent easing: the same share of the gap closes per second at any rate.
    Place(1.0f - std::exp(-follow * GetTime().DeltaTime()));
}

void CarChaseCamera::Place(float blend) {
    const engine::GameObject* body = car.Get();
    if (!body) {
        return;
    }
    const engine::Transform& target = body->GetTransform();
    engine::Vec3 heading = target.GetRotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
    heading.y = 0.0f;
    // Nose straight up or down: keep the last heading's place rather than divide by zero.
    if (glm::length(heading) < 1e-3f) {
        return;
    }
    heading = glm::normalize(heading);
    const engine::Vec3 right{heading.z, 0.0f, -heading.x};
    const engine::Vec3 origin = target.GetPosition();
    const engine::Vec3 wanted =
        origin + right * offset.x + engine::Vec3(0.0f, offset.y, 0.0f) + heading * offset.z;
    engine::Transform& self = GetTransform();
    self.SetPosition(glm::mix(self.GetPosition(), wanted, blend));
    self.LookAt(origin + engine::Vec3(0.0f, lookHeight, 0.0f) + heading * lookAhead);
}

} // namespace content
