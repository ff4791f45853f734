#pragma once

// A state behaviour of the arms' and weapons' graphs; it finds the audio service on first use and
// keeps it.

#include "engine/anim/AnimatorStateBehaviour.h"
#include "game/core/AudioSettings.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class IAudioManagerService;

// Plays one clip once.
class PlaySoundBehaviour : public engine::AnimatorStateBehaviour {
public:
    AudioClipRef clip;
    AudioSettings settings{1.0f, 0.0f, true};

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    IAudioManagerService* audioManagerService = nullptr;
};

} // namespace Vantor::Tessark
