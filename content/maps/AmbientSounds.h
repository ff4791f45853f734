#pragma once

// The ambient sounds a map's settings may name ("ambientSound"): one quiet loop heard everywhere
// on the map. Each is synthesised on first use and kept for the process.

#include <span>
#include <string>
#include <string_view>

#include "game/roles/AssetRefs.h"

namespace content {

struct AmbientSound {
    std::string_view name;  // as the settings name it
    float volume;           // the everywhere source's volume, 0..1
    AudioClipRef (*clip)(); // made on the first call, the same clip after
};

class AmbientSounds {
public:
    // Every sound a map may name, "hum" first.
    static std::span<const AmbientSound> All();
    // The sound of that name, or null when the game has none by it.
    static const AmbientSound* Find(std::string_view name);
    // The names for a message: "hum", "drone", "tunnel", "atrium".
    static std::string NameList();

    // Mains hum, 120 Hz and its harmonics: also the sound of a light fitting that hums.
    static AudioClipRef Hum();
};

} // namespace content
