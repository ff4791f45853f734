#pragma once

// The display's readouts: the fade of the whole display with the cursor, the ammunition count,
// the tutorial, the interaction prompt, and the readouts that exist but show nothing.

#include <functional>
#include <string>

#include "engine/core/MathTypes.h"
#include "game/hud/Element.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

namespace Vantor::Tessark::Interface {

// Fades the whole display towards full alpha while the cursor is locked and towards
// `cursorUnlockedAlpha` while it is free. A missing group is reported every frame.
class CanvasAlpha : public Element {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float interpolationSpeed = 12.0f; // per second
    float cursorUnlockedAlpha = 0.6f;

protected:
    void Tick() override;
};

// The current count of the weapon in hand, a whole number ("30"). The colour settings are kept
// for scenes that set them; nothing reads them.
class TextAmmunitionCurrent : public ElementText {
public:
    bool updateColor = true;
    float emptySpeed = 1.5f;
    engine::Vec4 emptyColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<engine::Text> Text;

protected:
    void Tick() override;
};

// Reads the magazine size and shows nothing.
class TextAmmunitionTotal : public ElementText {
protected:
    void Tick() override;
};

// Reads the grenade counts and shows nothing.
class TextGrenadesCurrent : public ElementText {
public:
    bool updateColor = true;
    float emptySpeed = 1.5f;
    engine::Vec4 emptyColor{1.0f, 0.0f, 0.0f, 1.0f};

protected:
    void Tick() override;
};

class TextMouseLock : public ElementText {};
class TextTimescale : public ElementText {};

// The short prompt that says how to open the tutorial, or, while the tutorial key is held, the
// tutorial itself. `refresh` (optional) rewrites both texts: it runs at creation and each time
// the tutorial opens or the cursor is locked again, so keys rebound meanwhile show as they are.
class TextTutorial : public ElementText {
public:
    engine::Ref<engine::Text> prompt;
    engine::Ref<engine::Text> tutorial;
    std::function<void(engine::Text* prompt, engine::Text* tutorial)> refresh;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    bool shown_ = false;     // the tutorial, last frame
    bool wasLocked_ = true;  // the cursor, last frame
    bool refreshed_ = false; // refresh ran once at least
};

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
