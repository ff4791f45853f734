#pragma once

namespace Vantor::Tessark {

// How a one-shot sound plays. The all-zero default (no clean-up, volume 0, flat) is what a
// request without settings gets.
struct AudioSettings {
    bool automaticCleanup = false; // destroy the sound object once the clip stopped
    float volume = 0.0f;           // 0..1
    float spatialBlend = 0.0f;     // 0 flat .. 1 positional

    AudioSettings() = default;
    // Volume first, the flag last.
    AudioSettings(float volumeValue, float spatialBlendValue, bool automaticCleanupValue)
        : automaticCleanup(automaticCleanupValue), volume(volumeValue), spatialBlend(spatialBlendValue) {}

    bool AutomaticCleanup() const { return automaticCleanup; }
    float Volume() const { return volume; }
    float SpatialBlend() const { return spatialBlend; }
};

} // namespace Vantor::Tessark
