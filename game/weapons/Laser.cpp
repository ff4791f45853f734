/*
 * Keeps the beam object in step with `active`. Toggle flips the flag and applies it through
 * Reapply, while Hide darkens the beam without touching the flag, so a later Reapply restores the
 * chosen state.
 */
#include "game/weapons/Laser.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "game/core/IAudioManagerService.h"
#include "game/core/ServiceLocator.h"

namespace Vantor::Tessark {

void Laser::OnCreate() {
    if (laserTransform) {
        engine::Transform* parent = laserTransform->GetTransform().GetParent();
        beamParent = parent ? &parent->GetGameObject() : nullptr;
    }
}

void Laser::Toggle() {
    active = !active;
    Reapply();
    // Plays on switching off as well as on.
    if (toggleClip) {
        ServiceLocator::Current(GetEngine())
            ->Get<IAudioManagerService>()
            .PlayOneShot(toggleClip, toggleAudioSettings);
    }
}

void Laser::Reapply() {
    if (laserTransform) {
        laserTransform->SetActive(active);
    }
}

void Laser::Hide() {
    if (laserTransform) {
        laserTransform->SetActive(false);
    }
}

} // namespace Vantor::Tessark
