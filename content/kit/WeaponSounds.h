#pragma once

// The weapons' and the character's synthesised sounds. Clips are engine objects owned here for
// the whole process; everything else holds them by reference.

#include <functional>
#include <string>
#include <vector>

#include "content/kit/WeaponFamily.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class AudioClip;
}

namespace content {

struct WeaponSoundSet {
    AudioClipRef fire;
    AudioClipRef fireEmpty;
    AudioClipRef reload;
    AudioClipRef reloadEmpty;
    AudioClipRef reloadOpen;
    AudioClipRef reloadInsert;
    AudioClipRef reloadClose;
    AudioClipRef holster;
    AudioClipRef unholster;
    AudioClipRef boltAction;
};

// Made on first use, once per family (from samples made ahead when PrepareWeaponSounds ran).
const WeaponSoundSet& SoundsOf(WeaponFamily family);
// Starts making every family's samples on threads of their own (once per process); the clips
// themselves are still made by SoundsOf, on the frame thread. The same sounds either way.
void PrepareWeaponSounds();

// Keeps a clip of these samples (44.1 kHz mono) alive for the process, faded in and out at
// its ends (AudioSynth::FadeEnds) so that no generated sound starts or stops with a click.
AudioClipRef KeepClip(std::string name, std::vector<float> samples);
// Every clip kept so far, in the order they were made.
void ForEachKeptClip(const std::function<void(const engine::AudioClip&)>& visit);

} // namespace content
