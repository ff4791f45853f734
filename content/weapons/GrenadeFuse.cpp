#include "content/weapons/GrenadeFuse.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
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
    const engine::Rigidbody* own = GetComponent<engine::Rigidbody>();
    // What the blast reaches: every solid collider within its radius, from the physics world's
    // broadphase (not a search of the scene). A body with several colliders is pushed once.
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(GetEngine());
    world.OverlapSphere(centre, blastRadius, inBlast);
    pushed.clear();
    for (engine::Collider* collider : inBlast) {
        engine::Rigidbody* body = collider->GetAttachedRigidbody();
        if (!body || body == own || body->IsKinematic() ||
            std::find(pushed.begin(), pushed.end(), body) != pushed.end()) {
            continue;
        }
        pushed.push_back(body);
        const engine::Vec3 offset = body->GetPosition() - centre;
        const float distance = glm::length(offset);
        // Straight up for a body at the very centre; a little lift throws things rather than
        // sliding them along the floor. A large body whose centre lies beyond the radius is
        // reached but not pushed.
        const engine::Vec3 away = distance > 1e-3f ? offset / distance : engine::Vec3(0.0f, 1.0f, 0.0f);
        const engine::Vec3 direction = glm::normalize(away + engine::Vec3(0.0f, 0.3f, 0.0f));
        const float falloff = std::max(0.0f, 1.0f - distance / blastRadius);
        body->WakeUp();
        body->AddForce(direction * (blastImpulse * falloff), engine::ForceMode::Impulse);
    }
    engine::EngineLog::Info("Grenade exploded at ({:.2f}, {:.2f}, {:.2f})", centre.x, centre.y, centre.z);
    GetEngine().Destroy(&GetGameObject());
}

} // namespace content
