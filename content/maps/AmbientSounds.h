#pragma once

// The ambient sounds a map's settings may name (`ambientSound`): loops made on first use, played
// everywhere in the map at a level of their own.

#include <span>
#include <string>
#include <string_view>

#include "game/roles/AssetRefs.h"

namespace content {

struct AmbientSound {
    std::string_view name;       // as the settings name it
    std::string_view objectName; // the scene object that plays it
    float volume = 0.0f;         // 0..1, under the game's own sounds
    AudioClipRef (*clip)() = nullptr;
};

// Every ambient sound, "hum" first.
std::span<const AmbientSound> AmbientSounds();
// nullptr for a name the game does not have.
const AmbientSound* FindAmbientSound(std::string_view name);
// The names for messages: "\"hum\", \"aircon\", ...".
std::string AmbientSoundNames();

// Mains hum: 120 Hz and its harmonics (the light fittings that hum play it too).
AudioClipRef MainsHumSound();

} // namespace content
