#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/kit/WeaponFamily.h"

namespace content {

// Slots of the roster the rest of the game relies on (the tuning's roster is checked against them).
inline constexpr int kRosterSize = 19;
inline constexpr int kPurchasedWeaponSlot = 4;
inline constexpr int kPhysicsGunSlot = 13;
inline constexpr int kDefaultWeaponSlot = 18;

// The weapons' tuning, read at start from assets/tuning/weapons.json (compiled into the game):
// each family's clip timings and default sight, and the roster, slot by slot.
struct WeaponTuning {
    // The default sight of a family: field-of-view multipliers of the world and weapon cameras
    // while aiming, spread while aiming, look sensitivity while aiming.
    struct Sight {
        float fieldOfViewMultiplierAim;
        float fieldOfViewMultiplierAimWeapon;
        float multiplierSpread;
        float multiplierMouseSensitivity;
    };
    // One slot of the roster. Rates in rounds per minute, spread in degrees per axis, speeds in m/s.
    struct Entry {
        std::string name;
        WeaponFamily family = WeaponFamily::Pistol;
        bool automatic = false;
        int roundsPerMinutes = 0;
        std::vector<int> magazines; // capacities; more than one: a random one at each activation
        float spread = 0.0f;
        int shotCount = 1;
        bool boltAction = false;
        bool cycledReload = false;
        bool canReloadWhenFull = true;
        bool canReloadAimed = true;
        float projectileImpulse = 0.0f;
        float multiplierMovementSpeed = 1.0f;
        std::optional<float> fieldOfViewMultiplierAim; // none: the family's sight
    };

    std::array<WeaponTimings, kWeaponFamilyCount> timings{}; // by family
    std::array<Sight, kWeaponFamilyCount> sights{};          // by family
    std::vector<Entry> roster;                               // kRosterSize slots

    // The game's own, read once; a bad asset throws Vantor::Tessark::TuningError (its test
    // fails at build time).
    static const WeaponTuning& Get();
    // Reads `text`; throws TuningError naming `asset` and the field.
    static WeaponTuning Parse(const std::string& asset, std::string_view text);
};

} // namespace content
