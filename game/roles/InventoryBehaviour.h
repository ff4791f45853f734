#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

class WeaponBehaviour;

// The weapons the player carries, one in hand; slots are positions in the collected list.
class InventoryBehaviour : public engine::Component {
public:
    virtual int GetLastIndex() const = 0; // the slot before the equipped one, wrapping
    virtual int GetNextIndex() const = 0; // the slot after the equipped one, wrapping
    virtual engine::Ref<WeaponBehaviour> GetEquipped() const = 0;
    virtual int GetEquippedIndex() const = 0; // -1 before the first equip
    virtual void Init(int equippedAtStart) = 0;
    virtual engine::Ref<WeaponBehaviour> Equip(int index) = 0;
};

} // namespace Vantor::Tessark
