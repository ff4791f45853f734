/*
 * Supplies a magazine's capacity and sprite through MagazineBehaviour; it keeps no count of the
 * rounds left.
 */
#pragma once

#include "game/roles/MagazineBehaviour.h"

namespace Vantor::Tessark {

class Magazine : public MagazineBehaviour {
public:
    int ammunitionTotal = 10; // capacity in rounds
    SpriteRef sprite;

    int GetAmmunitionTotal() const override { return ammunitionTotal; }
    SpriteRef GetSprite() const override { return sprite; }
};

} // namespace Vantor::Tessark
