#pragma once

// The car's sounds, synthesised once and kept for the process.

#include "game/roles/AssetRefs.h"

namespace content {

// The engine's hum at idle, 0.4 s, looping without a seam (whole cycles of every tone in it):
// played faster for speed.
AudioClipRef CarEngineSound();
// A crunch of metal and glass, 0.9 s.
AudioClipRef CarCrashSound();

} // namespace content
