#include "game/weapons/GrenadeFuse.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace content {

void GrenadeFuse::OnCreate() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        const engine::Transform& transform = GetGameObject().GetTransform();
        const engine::Vec3 forward = transform.GetRotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
        body->SetVelocity(forward * throwSpeed + engine::Vec3(0.0f, throwLift, 0.0f));
    }
    Invoke([this] { Explode(); }, fuse);
}

void GrenadeFuse::OnContactBegin(const engine::Collision& collision) {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body || collision.contactCount == 0) {
        return;
    }
    // The step that reported the contact has already stopped the approach; give part of it back
    // along the contact normal (it points from the other collider towards this one).
    const engine::Vec3 normal = collision.GetContact(0).normal;
    const float approach = glm::dot(collision.relativeVelocity, normal);
    if (approach < 0.5f) {
        return; // resting or sliding contact: let it roll
    }
    engine::Vec3 velocity = body->GetVelocity();
    const float into = glm::dot(velocity, normal);
    if (into < 0.0f) {
        velocity -= normal * into;
    }
    body->SetVelocity(velocity + normal * (approach * bounciness));
}

void GrenadeFuse::Explode() {
    if (exploded) {
        return;
    }
    exploded = true;
    const engine::Vec3 centre = GetGameObject().GetTransform().GetPosition();
    blast.Detonate(GetEngine(), centre,
                   {.radius = blastRadius, .impulse = blastImpulse, .effect = blastEffect}, &GetGameObject());
    engine::EngineLog::Info("Grenade exploded at ({:.2f}, {:.2f}, {:.2f})", centre.x, centre.y, centre.z);
    GetEngine().Destroy(&GetGameObject());
}

} // namespace content
