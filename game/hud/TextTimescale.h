#pragma once

// A readout that exists in the display's layout and shows nothing.

#include "game/hud/Element.h"

namespace Vantor::Tessark::Interface {

class TextTimescale : public ElementText {};

} // namespace Vantor::Tessark::Interface
