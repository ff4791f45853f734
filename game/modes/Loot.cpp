/*
 * Hands a pickup to whoever enters its volume, then takes it off the map for a while.
 * OnVolumeEnter tells the player from other characters and stores the taker in a field that the
 * matching pickup method reads. Both pickup methods hide the object and schedule Callback_Hide to
 * bring it back.
 */
#include "game/modes/Loot.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/ai/AI.h"
#include "game/character/Character.h"
#include "game/host/ADManager.h"

void Loot::OnVolumeEnter(engine::Collider& other) {
    engine::GameObject& entering = other.GetGameObject();
    // The player's object also carries the body (an AI): the character is tested first.
    if (auto* character = entering.GetComponent<Vantor::Tessark::Character>()) {
        player = character;
        Callback_Pickup();
    } else if (AI* ai = entering.GetComponent<AI>()) {
        Hunmman = ai;
        if (_type != Type::Jump) {
            Callback_AIPickup();
        }
    }
}

void Loot::Callback_Pickup() {
    const int slot = static_cast<int>(_type);
    if (_adPickup) {
        // The loot vanishes now all the same; an advert never watched gives nothing.
        const engine::Ref<Vantor::Tessark::Character> taker = player;
        // The player field can change before the reward comes, so the callback keeps its own
        // reference and tests it again.
        ADManager::Instance(GetEngine()).SetAction(taker, [taker, slot] {
            if (taker) {
                taker->EquipLoot(slot);
            }
        });
    } else if (player) {
        player->EquipLoot(slot);
    }
    GetGameObject().SetActive(false);
    Invoke([this] { Callback_Hide(); }, kHiddenFor);
}

void Loot::Callback_AIPickup() {
    if (!Hunmman) {
        return;
    }
    // The flag is set even for a character that has no Weapon object to show.
    Hunmman->IsAttack = true;
    GetGameObject().SetActive(false);
    if (Hunmman->Weapon) {
        Hunmman->Weapon->SetActive(true);
    }
    Invoke([this] { Callback_Hide(); }, kHiddenFor);
}

void Loot::Callback_Hide() {
    GetGameObject().SetActive(true);
}
