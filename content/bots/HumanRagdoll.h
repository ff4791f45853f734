#pragma once

// What a human leaves where it died: its head, torso, arms and legs as loose rigid bodies in the
// dead human's colours, standing as the body stood and given a push so they topple over
// together. They lie there for a while and are then removed.

#include "content/bots/HumanBody.h"
#include "engine/core/Template.h"

namespace content {

// How long a ragdoll lies on the ground, seconds.
inline constexpr float kRagdollSeconds = 10.0f;

// Builds the parts under `root`. The root is placed 1 m above the feet of the body it replaces
// (where the human's death spawns it), so the parts hang from 1 m below it up to 0.75 m above.
void BuildHumanRagdoll(engine::GameObject& root, const HumanLook& look, float seconds = kRagdollSeconds);

// A template of that ragdoll for one look (the human's `Ragdoll`).
engine::Template MakeHumanRagdollTemplate(const HumanLook& look);

} // namespace content
