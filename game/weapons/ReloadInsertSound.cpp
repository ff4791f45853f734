/*
 * Subscribes at creation to the insert event on its own object and answers each one by playing the
 * weapon's insert clip through the audio service.
 */
#include "game/weapons/ReloadInsertSound.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "game/core/IAudioManagerService.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/WeaponBehaviour.h"

namespace content {

void ReloadInsertSound::OnCreate() {
    engine::AnimationEventReceiver::For(GetGameObject()).Listen(*this, "OnReloadInsert", [this] {
        // Both are looked up at each event, so neither has to exist at creation; without either
        // one the event stays silent.
        Vantor::Tessark::ServiceLocator* services = Vantor::Tessark::ServiceLocator::Current(GetEngine());
        auto* weapon = GetComponent<Vantor::Tessark::WeaponBehaviour>();
        if (!services || !weapon) {
            return;
        }
        services->Get<Vantor::Tessark::IAudioManagerService>().PlayOneShot(weapon->GetAudioClipReloadInsert(),
                                                                           {1.0f, 0.0f, true});
    });
}

} // namespace content
