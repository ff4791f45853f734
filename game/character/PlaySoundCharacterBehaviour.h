#pragma once

// A state behaviour of the arms' graph. It looks up the player and the audio service on first use
// and keeps them (a behaviour instance belongs to one animator, so the cache holds that
// animator's player).

#include <cstdint>

#include "engine/anim/AnimatorStateBehaviour.h"
#include "engine/core/Ref.h"
#include "game/core/AudioSettings.h"

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;
class IAudioManagerService;

enum class SoundType : int32_t {
    GrenadeThrow = 0,
    Melee = 1,
    Holster = 2,
    Unholster = 3,
    Reload = 4,
    ReloadEmpty = 5,
    ReloadOpen = 6,
    ReloadInsert = 7,
    ReloadClose = 8,
    Fire = 9,
    FireEmpty = 10,
    BoltAction = 11,
};

// Plays the character's or the equipped weapon's clip of `soundType` after `delay`; silent while
// the physics gun is in hand.
class PlaySoundCharacterBehaviour : public engine::AnimatorStateBehaviour {
public:
    float delay = 0.0f; // seconds of game time
    SoundType soundType = SoundType::GrenadeThrow;
    AudioSettings audioSettings{1.0f, 0.0f, true};

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<CharacterBehaviour> playerCharacter;
    engine::Ref<InventoryBehaviour> playerInventory;
    IAudioManagerService* audioManagerService = nullptr;
};

} // namespace Vantor::Tessark
