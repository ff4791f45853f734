#pragma once

// The two animation graphs of each weapon family: the arms' graph, which the character installs
// on the "Arms" animator when the weapon comes into hand, and the weapon's own graph, which
// moves the held model's "Slide". Made once per family and shared by its weapons.

#include "content/kit/WeaponFamily.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace content {

// Local pose of "Weapon Holder" under "Arms" at rest, metres: right of, below and ahead of the
// eye. The arms' clips write absolute poses of the holder around it.
inline constexpr engine::Vec3 kHolderRest{0.13f, -0.115f, 0.42f};
// Where aiming brings the holder: the sight on the centre of view.
inline constexpr engine::Vec3 kHolderAim{0.0f, -0.06f, 0.42f};

// Length of one knife attack and one grenade throw, seconds (the same for every weapon).
inline constexpr float kKnifeAttackLength = 0.7f;
inline constexpr float kGrenadeThrowLength = 1.1f;
inline constexpr float kGrenadeReleaseTime = 0.55f;

AnimatorControllerRef ArmsGraphOf(WeaponFamily family);
AnimatorControllerRef WeaponGraphOf(WeaponFamily family);

} // namespace content
