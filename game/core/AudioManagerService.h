#pragma once

#include "engine/core/Component.h"
#include "game/core/IAudioManagerService.h"

namespace Vantor::Tessark {

// Plays one-shot sounds on throw-away sound objects. Until the audio engine lands this is a
// stand-in that logs each request; its registration and lifetime are the real ones.
class AudioManagerService : public engine::Component, public IAudioManagerService {
public:
    void PlayOneShot(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {}) override;
    void PlayOneShotDelayed(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {},
                            float delay = 1.0f) override;
};

} // namespace Vantor::Tessark
