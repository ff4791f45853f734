#pragma once

// The sandbox ally as a level spawns it: a monitor on legs tagged "HitZone" on a kinematic body
// with a box collider, its HitZoneTrigger and the Allies on the same object, a navigation agent,
// and an animator with the float "Move" and the bool "Attack" that the ally writes.

#include "engine/core/Template.h"

namespace content {

inline constexpr float kAllySpeed = 4.5f;         // m/s
inline constexpr float kAllyAcceleration = 16.0f; // m/s²

// The ally with screen `index` (wrapping around kAllyScreenCount); kept for the process.
const engine::Template& AllyTemplate(int index = 0);

} // namespace content
