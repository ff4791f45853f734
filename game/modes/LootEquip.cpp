/*
 * Turns a loot's slot number into a weapon switch or a refill by comparing it with the slot in
 * hand.
 */
#include "game/modes/LootEquip.h"

#include "game/character/Character.h"
#include "game/character/InventoryBehaviour.h"

void EquipLoot(Vantor::Tessark::Character& character, int indexNext) {
    const engine::Ref<Vantor::Tessark::InventoryBehaviour> inventory = character.GetInventory();
    // Without an inventory this is -1, which matches no loot slot, so no refill follows.
    const int equipped = inventory ? inventory->GetEquippedIndex() : -1;
    const bool canChange = character.CanChangeWeapon();
    if (indexNext != equipped && canChange) {
        character.StartEquip(indexNext);
    }
    if (indexNext == equipped) {
        character.FillAmmunition(0); // a full magazine
    }
}
