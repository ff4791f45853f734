#pragma once

// A weapon's grip: its picture.

#include "engine/core/Component.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class GripBehaviour : public engine::Component {
public:
    virtual SpriteRef GetSprite() const = 0;
};

} // namespace Vantor::Tessark
