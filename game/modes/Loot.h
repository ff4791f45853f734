#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Vantor::Tessark {
class Character;
}
class AI;

// A pickup placed in the map. The player walks into it to switch to the weapon slot it names
// (or refill the weapon in hand, or the flight energy), at once or after a rewarded advert; any
// other character that walks into it becomes armed. Either way it disappears for 5 s.
class Loot : public engine::Component {
public:
    // The inventory slot the player switches to; the names are kept as the scenes know them.
    enum class Type : int32_t {
        Jump = 0, // slot 0 is the flight refill; characters other than the player leave it
        Weapon_1,
        Weapon_2,
        Weapon_3,
        Weapon_4,
        Weapon_5,
        Weapon_6,
        Weapon_7,
        Weapon_8,
        Weapon_9,
        Weapon_10,
        Weapon_11,
        Weapon_12,
        Weapon_13,
        Weapon_14,
        Weapon_15,
        Weapon_16,
        Weapon_17,
        Weapon_18, // the special slot
        Weapon_19,
        None, // 20
        Weapon_20,
        InfinitySpeed,
        Wings, // 23
    };

    static constexpr float kHiddenFor = 5.0f; // seconds of game time after a pickup

    Type _type = Type::Jump;
    bool _adPickup = false;                         // the player gets it only after a rewarded advert
    engine::Ref<Vantor::Tessark::Character> player; // who picked it up last
    engine::Ref<AI> Hunmman;                        // the character other than the player who did

    void Callback_Pickup();
    void Callback_AIPickup();
    // Shows the loot again.
    void Callback_Hide();

protected:
    void OnVolumeEnter(engine::Collider& other) override;
};
