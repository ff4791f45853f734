#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "game/roles/InventoryBehaviour.h"

namespace Vantor::Tessark {

// Every weapon the player carries, as inactive children of this object but the one in hand.
// Slot 4 starts in hand once the weapon set is bought ("BuyWeapon" = 1), slot 18 otherwise;
// slot 18 also hides `Ads` and `Hard`, two controls of the gameplay panel.
class Inventory : public InventoryBehaviour {
public:
    static constexpr int kPurchasedSlot = 4;
    static constexpr int kDefaultSlot = 18;

    engine::Ref<engine::GameObject> Ads;
    engine::Ref<engine::GameObject> Hard;

    int GetLastIndex() const override;
    int GetNextIndex() const override;
    engine::Ref<WeaponBehaviour> GetEquipped() const override { return equipped; }
    int GetEquippedIndex() const override { return equippedIndex; }
    void Init(int equippedAtStart) override;
    engine::Ref<WeaponBehaviour> Equip(int index) override;

    const std::vector<engine::Ref<WeaponBehaviour>>& GetWeapons() const { return weapons; }

private:
    std::vector<engine::Ref<WeaponBehaviour>> weapons;
    engine::Ref<WeaponBehaviour> equipped;
    int equippedIndex = -1;
};

} // namespace Vantor::Tessark
