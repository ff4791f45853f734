#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace Vantor::Tessark {

class Interactable;

// What the display and the input reach of the player's interactor.
class InteractorBehaviour : public engine::Component {
public:
    virtual bool CanInteract() const = 0;
    // The last probe's hit; its pointers are valid only in the frame the probe ran.
    virtual engine::RaycastHit GetHitResult() const = 0;
    virtual engine::Ref<Interactable> GetInteractable() const = 0;

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnPhysicsStep() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
