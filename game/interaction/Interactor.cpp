#include "game/interaction/Interactor.h"

#include "engine/core/Engine.h"
#include "engine/input/InputActionContext.h"
#include "engine/physics/Collider.h"
#include "game/interaction/Interactable.h"

namespace Vantor::Tessark {

std::string Interactor::GetInteractionText() const {
    const Interactable* current = interactable.Get();
    return current ? current->GetInteractionText() : std::string();
}

void Interactor::TryInteract(const engine::InputActionContext& context) {
    if (!context.performed() || !CanInteract()) {
        return;
    }
    if (Interactable* current = interactable.Get()) {
        ++interactions_;
        current->Interact(GetGameObject());
    }
}

void Interactor::OnFrame() {
    if (!probe) {
        return;
    }
    interactable = nullptr;
    hitResult = engine::RaycastHit{};
    const engine::GameObject* eyeObject = interactor.Get();
    if (!eyeObject || !(maxDistance > 0.0f) || mask == 0) {
        return;
    }
    const engine::Vec3 origin = eyeObject->GetTransform().GetPosition();
    const engine::Vec3 direction = eyeObject->GetTransform().Forward();
    const engine::PhysicsWorld& world = engine::PhysicsWorld::Get(GetEngine());
    // Only the interactable layers are swept, so the sphere may start in the floor or in the
    // player's own capsule without striking them.
    engine::RaycastHit hit;
    const bool struck = radius > 0.0f ? world.SphereCast(origin, radius, direction, hit, maxDistance, mask)
                                      : world.Raycast(origin, direction, hit, maxDistance, mask);
    if (!struck || !hit.collider) {
        return;
    }
    Interactable* candidate = hit.collider->GetGameObject().GetComponentInParent<Interactable>();
    if (!candidate) {
        return;
    }
    // Something solid between the eye and the point struck hides it (a switch behind a wall).
    const engine::Vec3 toPoint = hit.point - origin;
    const float reach = glm::length(toPoint);
    engine::RaycastHit blocker;
    if (reach > kSeeThrough && world.Raycast(origin, toPoint / reach, blocker, reach - kSeeThrough, ~mask) &&
        blocker.collider &&
        blocker.collider->GetGameObject().GetComponentInParent<Interactable>() != candidate) {
        return;
    }
    hitResult = hit;
    interactable = candidate;
}

} // namespace Vantor::Tessark
