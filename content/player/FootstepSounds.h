#pragma once

// The player's step sounds, synthesised once for the process. Each clip is one step of its
// gait's cycle: a short silence, the footfall, and the quiet until the next step is due, so that
// looping a clip walks at the gait's cadence.

#include "game/roles/AssetRefs.h"

namespace content {

// Seconds from one footfall to the next (the length of each clip).
inline constexpr float kWalkStepSeconds = 0.42f;
inline constexpr float kRunStepSeconds = 0.3f;
// Seconds of silence before the footfall in every clip.
inline constexpr float kStepLeadIn = 0.03f;

struct FootstepSoundSet {
    AudioClips walking; // a few variations each, all different
    AudioClips running;
};
const FootstepSoundSet& FootstepSounds();

} // namespace content
