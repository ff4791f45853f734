/*
 * Settings and switch state of a beam attachment. `active` is the wanted state, kept apart from
 * whether the beam object is shown at the moment. The two turn-off flags are only reported through
 * their getters; the class itself doesn't act on them.
 */
#pragma once

#include "game/core/AudioSettings.h"
#include "game/roles/LaserBehaviour.h"

namespace Vantor::Tessark {

enum class LaserType : int32_t { Lasersight = 0, Flashlight = 1 };

// A laser sight or flashlight whose beam object is switched with `active`.
class Laser : public LaserBehaviour {
public:
    SpriteRef sprite;
    LaserType laserType = LaserType::Lasersight;
    // Writing this directly shows nothing until Reapply runs.
    bool active = true;
    bool turnOffWhileRunning = true;
    bool turnOffWhileAiming = true;
    AudioClipRef toggleClip;
    AudioSettings toggleAudioSettings{1.0f, 0.0f, true};
    // With none, Toggle still flips `active` and plays its clip.
    engine::Ref<engine::GameObject> laserTransform; // the beam object
    float beamThickness = 1.2f;
    float beamMaxDistance = 500.0f; // metres

    SpriteRef GetSprite() const override { return sprite; }
    bool GetTurnOffWhileRunning() const override { return turnOffWhileRunning; }
    bool GetTurnOffWhileAiming() const override { return turnOffWhileAiming; }
    void Toggle() override;
    void Reapply() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::GameObject> beamParent;
};

} // namespace Vantor::Tessark
