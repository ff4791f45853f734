#include "game/core/AudioManagerService.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineLog.h"

namespace Vantor::Tessark {

void AudioManagerService::PlayOneShot(engine::Ref<engine::AudioClip> clip, AudioSettings settings) {
    if (!clip) {
        return;
    }
    engine::EngineLog::Info("Sound requested (audio is not built yet), volume {}", settings.volume);
}

void AudioManagerService::PlayOneShotDelayed(engine::Ref<engine::AudioClip> clip, AudioSettings settings,
                                             float delay) {
    Invoke([this, clip, settings] { PlayOneShot(clip, settings); }, delay);
}

} // namespace Vantor::Tessark
