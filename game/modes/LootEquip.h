#pragma once

namespace Vantor::Tessark {
class Character;
}

// The character's side of a loot pickup: switches to slot `indexNext` when it differs from the
// slot in hand and the character may change weapons now, refills the weapon in hand when it is
// the same slot, and does nothing otherwise (the pickup is spent). Slot 0 is the flight refill.
void EquipLoot(Vantor::Tessark::Character& character, int indexNext);
