#pragma once

#include "game/hud/Element.h"

namespace Vantor::Tessark::Interface {

// Reads the magazine size and shows nothing.
class TextAmmunitionTotal : public ElementText {
protected:
    void Tick() override;
};

} // namespace Vantor::Tessark::Interface
