/*
 * Moves the camera a share of the remaining way each physics step, with the mode choosing the
 * destination and how it turns. Every mode needs a target; without one the camera stays as it is.
 * SkyLerp is the only state carried between steps: it marks that the orbit has begun, and the
 * other modes clear it, so a return to Sky starts with the flight again.
 */
#include "game/menu/MyCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace {

constexpr float kSkyArrival = 1.0f; // metres from the sky station that count as there

// The rotation looking along `direction`; none (identity) for a zero direction.
engine::Quat LookAlong(engine::Vec3 direction) {
    if (glm::dot(direction, direction) < 1e-12f) {
        return engine::math::kIdentity;
    }
    return engine::math::LookRotation(glm::normalize(direction));
}

} // namespace

void MyCamera::SetSkyBox(engine::Vec4 material) {
    if (Currskybox) {
        Currskybox->clearColor = material;
    }
}

// Expects a target, which the physics step has checked. At the target's own position there is no
// direction to normalise, so the old rotation stays.
void MyCamera::LookAtTarget() {
    engine::Transform& self = GetTransform();
    const engine::Vec3 towards = target->GetTransform().GetPosition() - self.GetPosition();
    if (glm::dot(towards, towards) > 1e-12f) {
        self.SetRotation(engine::math::LookRotation(glm::normalize(towards)));
    }
}

// Closes the fraction f of the gap: with f = 0.1, a 10 m gap becomes 9 m, then 8.1 m. An unset
// station leaves the camera in place.
void MyCamera::Approach(const engine::Ref<engine::GameObject>& station, float f) {
    if (!station) {
        return;
    }
    engine::Transform& self = GetTransform();
    self.SetPosition(glm::mix(self.GetPosition(), station->GetTransform().GetPosition(), f));
}

void MyCamera::OnPhysicsStep() {
    if (!target) {
        return;
    }
    const float step = GetTime().DeltaTime();
    // At followSpeed 5 a step of 0.02 s gives 0.1. The clamp stops a long step from carrying the
    // camera past its goal.
    const float f = engine::math::Clamp01(followSpeed * step);
    engine::Transform& self = GetTransform();
    switch (camearStat) {
    case CamearStat::Shop:
    case CamearStat::Start:
        SkyLerp = false;
        LookAtTarget();
        Approach(camearStat == CamearStat::Shop ? ShopCamePos : StartCamePos, f);
        break;
    case CamearStat::Sky: {
        LookAtTarget();
        const bool away =
            SkyCamePos &&
            glm::distance(self.GetPosition(), SkyCamePos->GetTransform().GetPosition()) >= kSkyArrival;
        // Once the orbit has begun the distance no longer matters, as circling the target may
        // itself lead away from the station. With no sky station, the orbit starts straight away.
        if (away && !SkyLerp) {
            Approach(SkyCamePos, f);
            break;
        }
        SkyLerp = true;
        // The angle grows with the clock, so the orbit turns faster the longer the menu runs.
        const float degrees = 0.01f * static_cast<float>(GetTime().GameTime());
        const engine::Quat turn = engine::math::AngleAxis(degrees, engine::math::kUp);
        const engine::Vec3 pivot = target->GetTransform().GetPosition();
        // Turning the offset from the pivot keeps the camera's distance and height. The rotation
        // gets the same turn, which keeps the target in view after the move.
        self.SetPosition(pivot + turn * (self.GetPosition() - pivot));
        self.SetRotation(turn * self.GetRotation());
        break;
    }
    case CamearStat::Game: {
        SkyLerp = false;
        engine::Vec3 velocity(0.0f);
        if (auto* body = target->GetComponent<engine::Rigidbody>()) {
            velocity = body->GetVelocity();
        }
        // A target at rest, or one without a body, gives the identity, so the default offset is
        // then (0, 5, -10) in world axes.
        const engine::Quat facing = LookAlong(velocity);
        const engine::Vec3 offset = facing * engine::Vec3(0.0f, height, -distance);
        const engine::Vec3 desired = target->GetTransform().GetPosition() + velocity * step + offset;
        self.SetPosition(glm::mix(self.GetPosition(), desired, f));
        const float blend = engine::math::Clamp01(rotationSpeed * step);
        // The shorter way round: q and -q are the same rotation.
        const engine::Quat from = self.GetRotation();
        const engine::Quat to = glm::dot(from, facing) < 0.0f ? -facing : facing;
        // A weighted sum of two unit quaternions is generally shorter than 1, so it is normalised
        // to remain a rotation.
        self.SetRotation(glm::normalize(from * (1.0f - blend) + to * blend));
        break;
    }
    }
}
