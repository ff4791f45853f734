/*
 * Gives a weapon grip its sprite, read through the GripBehaviour interface.
 */
#pragma once

#include "game/roles/GripBehaviour.h"

namespace Vantor::Tessark {

class Grip : public GripBehaviour {
public:
    SpriteRef sprite;

    SpriteRef GetSprite() const override { return sprite; }
};

} // namespace Vantor::Tessark
