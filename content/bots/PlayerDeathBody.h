#pragma once

// The body the player leaves where he died: a person in the player's dark blue clothes lying
// face down, one rigid body that drops to the ground from wherever it is spawned (the death
// spawns it at the player's position) and settles there. It lies 1.75 m long and 0.5 m wide and
// is removed after kPlayerBodySeconds, so repeated deaths don't litter the level.

#include "engine/core/Template.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr float kPlayerBodySeconds = 30.0f;

void BuildPlayerDeathBody(engine::GameObject& root);
// The player's `PlayerRoll`, living for the process.
const engine::Template& PlayerDeathBodyTemplate();
// The player's `Dead` sound (see BotSounds.h).
AudioClipRef PlayerDeathClip();

} // namespace content
