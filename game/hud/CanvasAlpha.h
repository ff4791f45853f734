#pragma once

#include "game/hud/Element.h"

namespace engine {
class CanvasGroup;
}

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

} // namespace Vantor::Tessark::Interface
