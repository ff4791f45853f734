#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/interaction/InteractorBehaviour.h"

namespace engine {
class InputActionContext;
}

namespace Vantor::Tessark {

// The player's interactor. Each frame it sweeps a sphere of `radius` metres along
// `interactor`'s forward axis (the view) up to `maxDistance` metres, against the layers of
// `mask` only, and takes as its current interactable the one on what the sphere meets first (or
// on that object's parents), unless something solid on another layer stands between the eye
// and that point: a switch behind a wall is not in view. A radius of 0 makes it a ray. Without
// `interactor` nothing is in view. A scene that sets `interactable` itself leaves `probe` off.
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
    static constexpr float kSeeThrough = 0.05f; // metres short of the point struck
    int interactions_ = 0;
};

} // namespace Vantor::Tessark
