#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/IAudioManagerService.h"

namespace engine {
class AudioSource;
}

namespace Vantor::Tessark {

// Plays one-shot sounds on throw-away sound objects ("Audio Source -> " + clip name, at the
// world origin, in the active scene), at once or after a delay in game time. The routines are
// the service's own, so a delayed sound survives the scene change it was requested before.
class AudioManagerService : public engine::Component, public IAudioManagerService {
public:
    void PlayOneShot(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {}) override;
    void PlayOneShotDelayed(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {},
                            float delay = 1.0f) override;

private:
    // A request waiting for its delay.
    struct DelayedRequest {
        engine::Ref<engine::AudioClip> clip;
        AudioSettings settings;
        float delay = 0.0f;
    };

    void PlayOneShot_Internal(engine::Ref<engine::AudioClip> clip, AudioSettings settings);
    engine::Routine PlayOneShotAfterDelay(DelayedRequest value);
    engine::Routine DestroySourceWhenFinished(engine::Ref<engine::AudioSource> source);
    static bool IsPlayingSource(const engine::Ref<engine::AudioSource>& source);
};

} // namespace Vantor::Tessark
