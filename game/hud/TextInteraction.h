#pragma once

#include <functional>
#include <string>

#include "game/hud/Element.h"

namespace engine {
class Animator;
class GameObject;
class Text;
} // namespace engine

namespace Vantor::Tessark::Interface {

// How the interaction prompt reaches the player's interactor without knowing its class: `find`
// searches the player's object and its children; `canInteract` and `interactionText` ask the
// component it returned (the text of the object in view, false when none is in view).
struct InteractionPromptSource {
    std::function<engine::Component*(engine::GameObject& player)> find;
    std::function<bool(engine::Component& interactor)> canInteract;
    std::function<bool(engine::Component& interactor, std::string& text)> interactionText;
};

// The interaction prompt: drives the boolean `stateName` of its own animator (the prompt shows
// while an object is in view) and puts that object's text, in capitals, into `textToModify`.
// While the interactor cannot interact the prompt keeps its last state.
class TextInteraction : public Element {
public:
    engine::Ref<engine::Text> textToModify;
    std::string stateName = "Visible";
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Component> interactorBehaviour;
    InteractionPromptSource source;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    bool searched_ = false; // an interactor was found once: no more searching
    int searchIn_ = 0;      // frames until the next search (scenes without one are not searched every frame)
    std::string text_;
};

} // namespace Vantor::Tessark::Interface
