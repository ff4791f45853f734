/*
 * The audio interface that the state behaviours reach through the service registry, to play a clip
 * at once or after a delay.
 */
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AudioSettings.h"
#include "game/core/IGameService.h"

namespace engine {
class AudioClip;
}

namespace Vantor::Tessark {

class IAudioManagerService : public IGameService {
public:
    // The defaulted settings carry volume 0, so a caller that wants to be heard passes its own.
    virtual void PlayOneShot(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {}) = 0;
    // `delay` in seconds of game time.
    virtual void PlayOneShotDelayed(engine::Ref<engine::AudioClip> clip, AudioSettings settings = {},
                                    float delay = 1.0f) = 0;
};

} // namespace Vantor::Tessark
