#pragma once

// One-shot sounds of deaths and blasts, synthesised once and kept for the process.

#include "game/roles/AssetRefs.h"

namespace content {

// A deep boom with a crackling tail, 2 s: the grenade's and the barrel's blast.
AudioClipRef ExplosionSound();
// A papery "poof" with a falling squeal, 0.9 s: a nextbot bursting.
AudioClipRef NextbotDeathSound();
// A short cry cut off by a thud, 1.1 s: the player's death.
AudioClipRef PlayerDeathSound();

} // namespace content
