/*
 * Connects a display element to the player once, then gates its per-frame work on the inventory
 * found at that moment. OnCreate fills the references that OnFrame depends on, so an override of
 * OnCreate has to call this one.
 */
#include "game/hud/Element.h"

#include "engine/core/GameObject.h"

#include "game/core/IGameModeService.h"
#include "game/core/Log.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark::Interface {

void Element::OnCreate() {
    ServiceLocator* services = ServiceLocator::Current(GetEngine());
    if (!services) {
        Log::kill("ServiceLocator not initialised: the display element " + GetGameObject().GetName() +
                  " finds no player");
        return;
    }
    gameModeService = &services->Get<IGameModeService>();
    characterBehaviour = gameModeService->GetPlayerCharacter();
    // The inventory is looked up here alone: without a player at this moment the reference stays
    // empty and OnFrame returns before Tick.
    if (CharacterBehaviour* character = characterBehaviour.Get()) {
        inventoryBehaviour = character->GetInventory();
    }
}

void Element::OnFrame() {
    InventoryBehaviour* inventory = inventoryBehaviour.Get();
    if (!inventory) {
        return;
    }
    equippedWeaponBehaviour = inventory->GetEquipped();
    Tick();
}

} // namespace Vantor::Tessark::Interface
