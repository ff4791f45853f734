#include "game/weapons/Muzzle.h"

#include "engine/core/GameObject.h"

namespace Vantor::Tessark {

void Muzzle::Effect() {
    if (particles) {
        particles->SetActive(true); // an emitter would burst flashParticlesCount particles here
    }
    if (flashLight) {
        flashLight->SetActive(true);
        // A new shot restarts the wait: the light stays on through automatic fire.
        if (lightOff_) {
            StopRoutine(lightOff_);
        }
        lightOff_ = StartRoutine(DisableLight());
    }
}

engine::Routine Muzzle::DisableLight() {
    co_await engine::WaitSeconds{flashLightDuration};
    if (flashLight) {
        flashLight->SetActive(false);
    }
}

} // namespace Vantor::Tessark
