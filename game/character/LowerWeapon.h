#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

// Lowers the weapon on request. Nothing raises the request, so the weapon is never lowered.
class LowerWeapon : public engine::Component {
public:
    bool IsLowered() const { return lowered; }

private:
    bool lowered = false;
};

} // namespace Vantor::Tessark
