#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace Vantor::Tessark {

// Something the player can act on with the "Interact" action while an interactor has it in view.
class Interactable : public engine::Component {
public:
    std::string interactionText; // the prompt the display shows while it is in view

    virtual void Interact(engine::GameObject& actor) = 0;
    virtual std::string GetInteractionText() const { return interactionText; }

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnPhysicsStep() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
