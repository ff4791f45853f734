#pragma once

// The nextbots' own looping sounds: a laugh, a scream, a growl, a siren, a music box and the
// like, one per face. Each is made to repeat seamlessly: every partial and every rhythm fits a
// whole number of times into the loop and the filters run around it, so the last sample leads
// into the first like any other pair and the loop point needs no fade.

#include <vector>

namespace content {

inline constexpr int kNextbotVoiceCount = 12;

// Mono samples at 44.1 kHz, -1..1, 1.5 to 3 s long. `index` wraps around the count. The same
// samples whether made here or ahead (PrepareNextbotVoices).
std::vector<float> NextbotVoiceSamples(int index);
// Starts making every voice on threads of its own (once per process), so that the level that
// asks for them later finds them made: together they take a fifth of a second on one core.
void PrepareNextbotVoices();

} // namespace content
