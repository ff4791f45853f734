#pragma once

#include "engine/core/MathTypes.h"
#include "game/hud/Element.h"

namespace engine {
class Text;
}

namespace Vantor::Tessark::Interface {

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

} // namespace Vantor::Tessark::Interface
