#pragma once

// A weapon's magazine: its capacity and picture.

#include "engine/core/Component.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class MagazineBehaviour : public engine::Component {
public:
    virtual int GetAmmunitionTotal() const = 0; // capacity in rounds
    virtual SpriteRef GetSprite() const = 0;
};

} // namespace Vantor::Tessark
