#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/interaction/InteractorBehaviour.h"

namespace engine {
class InputActionContext;
}

namespace Vantor::Tessark {

// The player's interactor. Each frame it looks along `interactor`'s forward axis (the view) up
// to `maxDistance` metres and takes as its current interactable the one on the first solid thing
// it meets, or on that thing's parents, when that thing is on a layer of `mask`; a wall in
// between hides what is behind it. The probe is a ray: `radius` is kept as a setting, but a
// sphere that wide, swept from the eye, would start inside the player's own capsule and the
// floor. Without `interactor` the probe is skipped and nothing is in view. A scene may also
// set `interactable` itself when it leaves `probe` off.
class Interactor : public InteractorBehaviour {
public:
    engine::Ref<engine::GameObject> interactor; // the eye: the probe runs along its forward axis
    engine::LayerMask mask = engine::kAllLayers;
    float radius = 1.0f;
    float maxDistance = 5.0f; // metres
    bool probe = true;
    engine::RaycastHit hitResult;
    engine::Ref<Interactable> interactable;

    bool CanInteract() const override { return true; }
    engine::RaycastHit GetHitResult() const override { return hitResult; }
    engine::Ref<Interactable> GetInteractable() const override { return interactable; }
    // The prompt of what is in view, "" with nothing in view (for the display).
    std::string GetInteractionText() const;

    // Bound to the "Interact" action: a performed press acts on what is in view.
    void TryInteract(const engine::InputActionContext& context);

    // Interactions made so far (the trace shows it).
    int GetInteractions() const { return interactions_; }

protected:
    void OnFrame() override;

private:
    int interactions_ = 0;
};

} // namespace Vantor::Tessark
