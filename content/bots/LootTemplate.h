#pragma once

// A loot pickup as the maps place it: the look of its type (floating, turning, with its ring and
// badge) and a trigger sphere around the item, on the object that carries the Loot.

#include "engine/core/Template.h"
#include "game/modes/Loot.h"

namespace content {

// The pickup's trigger volume: covers the item floating 1 m up and reaches the ground, so a
// walker of any height touches it.
inline constexpr float kLootZoneRadius = 0.8f;
inline constexpr float kLootZoneHeight = 0.9f; // centre above the ground, metres

// The pickup of `type`, paid with an advert when `adPickup`; one template per type and flag,
// kept for the process.
const engine::Template& LootTemplate(Loot::Type type, bool adPickup = false);

} // namespace content
