#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Vantor::Tessark {
class CharacterBehaviour;
class IGameModeService;
class InventoryBehaviour;
class WeaponBehaviour;
} // namespace Vantor::Tessark

namespace Vantor::Tessark::Interface {

// The base of every live part of the heads-up display: it finds the player once, at creation,
// and every frame hands the weapon in his hands to `Tick`. Elements only read the player.
class Element : public engine::Component {
public:
    // Filled at creation and every frame; never set by a scene.
    IGameModeService* gameModeService = nullptr;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    engine::Ref<WeaponBehaviour> equippedWeaponBehaviour;

protected:
    // The service registry, the player and his inventory. A missing registry or game-mode
    // service fails this hook only (logged); the element then skips every frame.
    void OnCreate() override;
    virtual void Tick() {}
    // Without a live inventory nothing happens this frame; otherwise the equipped weapon is
    // refreshed and Tick runs. Elements do not test the weapon for absence themselves.
    void OnFrame() final;
};

// The base of the text readouts.
class ElementText : public Element {
protected:
    void OnCreate() override { Element::OnCreate(); }
};

} // namespace Vantor::Tessark::Interface
