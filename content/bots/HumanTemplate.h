#pragma once

// The human as the levels spawn it: tagged "Player" (what nextbots spot) on a kinematic body
// with a capsule, a navigation agent, the low-poly body whose walk cycle follows the animator's
// playback speed (0.5 walking, 1 running), the rifle in its hand shown only while armed, a
// ragdoll of its own colours left where it dies, and a shot effect (flash, smoke and report)
// for its death and its shot.

#include <cstdint>

#include "engine/core/Template.h"

namespace content {

inline constexpr float kHumanRadius = 0.3f;        // metres, the capsule and the agent
inline constexpr float kHumanHeight = 1.8f;        // metres
inline constexpr float kHumanAcceleration = 12.0f; // m/s²

// The human dressed by `seed` (see HumanLookOf); one template per seed, kept for the process.
const engine::Template& HumanTemplate(uint32_t seed = 0);

// The effect a human spawns when it shoots and when it dies: a muzzle flash, a puff of smoke and
// the rifle's report; it removes itself within 1.5 s.
const engine::Template& HumanShotTemplate();

} // namespace content
