#pragma once

// What a loot pickup looks like, by its type value (the inventory slot it names): the weapon of
// that slot as a turning model, or a symbol for the other gifts (an up arrow for the flight
// refill, a lightning bolt for speed, wings, an ammunition box for slots past the roster). A
// glowing ring on the ground and a picture badge above carry the type's own colour, so a
// pickup says what it gives from afar. The root stands on the ground; the item floats 1 m up.

#include <optional>

#include "content/kit/WeaponFamily.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class GameObject;
}

namespace content {

class LootSpin;

// Type values of the pickups, as the loot's enumeration numbers them.
namespace loot_type {
inline constexpr int kJump = 0;        // flight energy
inline constexpr int kLastWeapon = 21; // 1..21 name weapon slots
inline constexpr int kInfinitySpeed = 22;
inline constexpr int kWings = 23;
} // namespace loot_type

enum class LootSymbol { Weapon, FlightRefill, Speed, Wings, Ammunition };

// What the pickup of `type` shows; a weapon slot past the roster shows ammunition (the pickup
// refills the weapon in hand). Unknown values show ammunition too.
LootSymbol LootSymbolOf(int type);
// The weapon family of a weapon slot (1..18), none otherwise.
std::optional<WeaponFamily> LootWeaponFamilyOf(int type);
// The type's colour (RGB 0..1) for the ring and the badge.
engine::Vec3 LootColourOf(int type);
// The badge picture: the weapon's side view or the symbol, white on the type's colour.
SpriteRef LootBadgeOf(int type);

struct LootLookParts {
    engine::GameObject* item = nullptr; // turns and bobs
    LootSpin* spin = nullptr;           // added to the root
};

// Builds "Ring", "Item" and "Badge" under `loot` and adds a LootSpin to it. The pickup's
// trigger volume is not part of the look: a sphere of radius 0.6 m at 1 m up covers the item.
LootLookParts BuildLootLook(engine::GameObject& loot, int type);

} // namespace content
