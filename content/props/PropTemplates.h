#pragma once

// The shootable props: a knock-down practice target on a low stand, a red explosive barrel and a
// green gas cylinder. Each root stands on the ground at its origin and faces +Z. The object that
// owns each body carries the tag and the script a projectile looks for: "Target" on the target's
// swinging board (the stand itself is static map), "ExplosiveBarrel" and "GasTank" on the roots.

#include "engine/core/MathTypes.h"
#include "engine/core/Template.h"

namespace content {

// Sizes, metres.
inline constexpr float kPracticeTargetHeight = 1.85f; // top of the board, standing
inline constexpr float kPracticeTargetBoardSize = 0.8f;
inline constexpr float kPracticeTargetBullseyeHeight = 1.5f; // centre of the rings
inline constexpr float kPracticeTargetHingeHeight = 0.15f;
inline constexpr float kBarrelDiameter = 0.58f;
inline constexpr float kBarrelHeight = 0.88f;
inline constexpr float kBarrelMass = 30.0f; // kg
inline constexpr float kGasTankDiameter = 0.3f;
inline constexpr float kGasTankHeight = 1.1f; // with the valve
inline constexpr float kGasTankMass = 15.0f;  // kg

// Templates living for the process.
const engine::Template& PracticeTargetTemplate();
const engine::Template& ExplosiveBarrelTemplate();
const engine::Template& GasTankTemplate();

} // namespace content
