/*
 * Keeps the list of carried weapons and makes the one in hand the active one. Init collects and
 * deactivates them all, then hands the choice of the first to Equip, which swaps the active object
 * and updates the slot that the two neighbour lookups start from.
 */
#include "game/character/Inventory.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

void Inventory::Init(int /*equippedAtStart: the store decides the first weapon*/) {
    weapons.clear();
    // The order found here is the slot numbering, so reordering the children changes which weapons
    // slots 4 and 18 mean.
    for (WeaponBehaviour* weapon : GetGameObject().GetComponentsInChildren<WeaponBehaviour>(true)) {
        weapons.emplace_back(weapon);
    }
    for (const auto& weapon : weapons) {
        weapon->GetGameObject().SetActive(false);
    }
    Equip(PlayerPrefs::GetInt(GetEngine(), StoreKeys::kBuyWeapon, 0) == 1 ? kPurchasedSlot : kDefaultSlot);
}

engine::Ref<WeaponBehaviour> Inventory::Equip(int index) {
    // A negative slot is outside the callers' contract; it is ignored like one past the end.
    if (index < 0 || index > static_cast<int>(weapons.size()) - 1 || index == equippedIndex) {
        return equipped;
    }
    const bool showAdControls = index != kDefaultSlot;
    if (Ads) {
        Ads->SetActive(showAdControls);
    }
    if (Hard) {
        Hard->SetActive(showAdControls);
    }
    if (equipped) {
        equipped->GetGameObject().SetActive(false);
    }
    equippedIndex = index;
    equipped = weapons[static_cast<size_t>(index)];
    if (equipped) {
        equipped->GetGameObject().SetActive(true);
    }
    return equipped;
}

// Wraps around: with 19 weapons, slot 0 leads back to 18, and GetNextIndex takes 18 to 0.
int Inventory::GetLastIndex() const {
    const int last = equippedIndex - 1;
    return last < 0 ? static_cast<int>(weapons.size()) - 1 : last;
}

int Inventory::GetNextIndex() const {
    const int next = equippedIndex + 1;
    return next > static_cast<int>(weapons.size()) - 1 ? 0 : next;
}

} // namespace Vantor::Tessark
