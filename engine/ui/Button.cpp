/*
 * Keeps click listeners under integer tokens and sets the target graphic's tint from the button's
 * state after each frame. Changing the state does not touch the graphic at once; the tint follows
 * in OnAfterFrame.
 */
#include "engine/ui/Button.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

int Button::AddListener(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    // Tokens count up and are not handed out again after a removal, so an old token cannot remove
    // a newer listener.
    return nextToken_++;
}

void Button::RemoveListener(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

Graphic* Button::Target() {
    // The lookup is cached once it succeeds; until then each call searches again.
    if (!targetGraphic) {
        targetGraphic = GetGameObject().GetComponent<Graphic>();
    }
    return targetGraphic;
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed && interactable;
}

void Button::Click() {
    // A copy: a listener may add or remove listeners (or destroy the menu) while we run.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) {
        try {
            listener();
        } catch (const std::exception& error) {
            EngineLog::Exception("Button \"{}\": a click listener failed: {}", GetGameObject().GetName(),
                                 error.what());
        }
    }
}

void Button::OnFirstFrame() {
    OnAfterFrame();
}

void Button::OnAfterFrame() {
    if (Graphic* graphic = Target()) {
        // Disabled wins over pressed.
        graphic->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    }
}

} // namespace engine
