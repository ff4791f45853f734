// The state behaviours of the arms' and weapons' graphs, implemented together: they share the
// lookups of the player and the audio service.

#include "game/character/BoltBehaviour.h"
#include "game/character/PlaySoundBehaviour.h"
#include "game/character/PlaySoundCharacterBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "game/core/IAudioManagerService.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/core/UtilitiesArrays.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

namespace {
// Fills both references together, and only while the character reference is empty, so a lost
// character brings a new search for it and its inventory. If no character is found the inventory
// is cleared, which is why callers test it before use.
void BindPlayer(engine::Engine& engine, engine::Ref<CharacterBehaviour>& character,
                engine::Ref<InventoryBehaviour>& inventory) {
    ServiceLocator* registry = ServiceLocator::Current(engine);
    if (!character && registry) {
        character = registry->Get<IGameModeService>().GetPlayerCharacter();
        inventory = character ? character->GetInventory() : nullptr;
    }
}

// Null while no registry is current. Callers keep a found pointer and ask again at the next state
// entry if there was none.
IAudioManagerService* FindAudio(engine::Engine& engine) {
    ServiceLocator* registry = ServiceLocator::Current(engine);
    return registry ? &registry->Get<IAudioManagerService>() : nullptr;
}
} // namespace

// The bolt state is played on the equipped weapon's own animator; the one passed in only gives
// access to the engine. Without an inventory, a weapon or an animator on the weapon's object,
// nothing happens.
void BoltBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    BindPlayer(animator.GetEngine(), playerCharacter, playerInventoryBehaviour);
    if (!playerInventoryBehaviour) {
        return;
    }
    engine::Ref<WeaponBehaviour> weapon = playerInventoryBehaviour->GetEquipped();
    if (!weapon) {
        return;
    }
    if (auto* weaponAnimator = weapon->GetGameObject().GetComponent<engine::Animator>()) {
        weaponAnimator->Play("Bolt Action");
    }
}

void PlaySoundBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!audioManagerService) {
        audioManagerService = FindAudio(animator.GetEngine());
    }
    if (audioManagerService) {
        audioManagerService->PlayOneShot(clip, settings);
    }
}

void PlaySoundCharacterBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                               int) {
    BindPlayer(animator.GetEngine(), playerCharacter, playerInventory);
    if (!playerInventory || !playerCharacter) {
        return;
    }
    // A weapon is needed even for the character's own grenade and melee sounds, since the
    // GravityGun test below reads it. It is asked for at each entry, so a weapon switch needs no
    // cache reset.
    engine::Ref<WeaponBehaviour> weapon = playerInventory->GetEquipped();
    if (!weapon) {
        return;
    }
    if (!audioManagerService) {
        audioManagerService = FindAudio(animator.GetEngine());
    }
    if (!audioManagerService || weapon->GravityGun) {
        return;
    }
    // Keeps its default value if the grenade or melee clips fail the IsValid test. The request is
    // still sent, and AudioManagerService drops an empty clip when the delay is over.
    AudioClipRef clip;
    switch (soundType) {
    case SoundType::GrenadeThrow:
    case SoundType::Melee: {
        // These two sounds come from the character, one picked at random from a set; the cases
        // below take a single clip from the equipped weapon.
        const AudioClips& clips = soundType == SoundType::GrenadeThrow
                                      ? playerCharacter->GetAudioClipsGrenadeThrow()
                                      : playerCharacter->GetAudioClipsMelee();
        if (UtilitiesArrays::IsValid(clips)) {
            clip = UtilitiesArrays::GetRandom(clips);
        }
        break;
    }
    case SoundType::Holster:
        clip = weapon->GetAudioClipHolster();
        break;
    case SoundType::Unholster:
        clip = weapon->GetAudioClipUnholster();
        break;
    case SoundType::Reload:
        clip = weapon->GetAudioClipReload();
        break;
    case SoundType::ReloadEmpty:
        clip = weapon->GetAudioClipReloadEmpty();
        break;
    case SoundType::ReloadOpen:
        clip = weapon->GetAudioClipReloadOpen();
        break;
    case SoundType::ReloadInsert:
        clip = weapon->GetAudioClipReloadInsert();
        break;
    case SoundType::ReloadClose:
        clip = weapon->GetAudioClipReloadClose();
        break;
    case SoundType::Fire:
        clip = weapon->GetAudioClipFire();
        break;
    case SoundType::FireEmpty:
        clip = weapon->GetAudioClipFireEmpty();
        break;
    case SoundType::BoltAction:
        clip = weapon->GetAudioClipBoltAction();
        break;
    }
    // The clip is already chosen here, so switching weapons during the delay does not change which
    // sound plays.
    audioManagerService->PlayOneShotDelayed(clip, audioSettings, delay);
}

} // namespace Vantor::Tessark
