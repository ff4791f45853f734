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
    if (!eyeObject || !(maxDistance > 0.0f)) {
        return;
    }
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Get(GetEngine())
             .Raycast(eyeObject->GetTransform().GetPosition(), eyeObject->GetTransform().Forward(), hit,
                      maxDistance)) {
        return;
    }
    hitResult = hit;
    if (!hit.collider) {
        return;
    }
    engine::GameObject& struck = hit.collider->GetGameObject();
    if ((mask & (1u << static_cast<unsigned>(struck.GetLayer()))) == 0) {
        return;
    }
    interactable = struck.GetComponentInParent<Interactable>();
}

} // namespace Vantor::Tessark
