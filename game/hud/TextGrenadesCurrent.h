#pragma once

#include "engine/core/MathTypes.h"
#include "game/hud/Element.h"

namespace Vantor::Tessark::Interface {

// Reads the grenade counts and shows nothing.
class TextGrenadesCurrent : public ElementText {
public:
    bool updateColor = true;
    float emptySpeed = 1.5f;
    engine::Vec4 emptyColor{1.0f, 0.0f, 0.0f, 1.0f};

protected:
    void Tick() override;
};

} // namespace Vantor::Tessark::Interface
