#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/roles/MuzzleBehaviour.h"

namespace Vantor::Tessark {

// The barrel end: where shots leave, the fire sound, and the flash hooks. Nothing fills
// `particles` at creation; a weapon built with a flash light (SetFlashLight) lights it for
// `flashLightDuration` at each shot.
class Muzzle : public MuzzleBehaviour {
public:
    engine::Ref<engine::GameObject> socket; // the barrel end
    SpriteRef sprite;
    AudioClipRef audioClipFire;
    const engine::Template* prefabFlashParticles = nullptr;
    int flashParticlesCount = 5;
    const engine::Template* prefabFlashLight = nullptr;
    float flashLightDuration = 0.0f; // seconds
    engine::Vec3 flashLightOffset{0.0f};

    void Effect() override;
    // An inactive object with a light on it, switched on by each shot.
    void SetFlashLight(engine::GameObject& light) { flashLight = &light; }
    engine::Transform* GetSocket() const override { return socket ? &socket->GetTransform() : nullptr; }
    SpriteRef GetSprite() const override { return sprite; }
    AudioClipRef GetAudioClipFire() const override { return audioClipFire; }
    engine::GameObject* GetParticlesFire() const override { return particles.Get(); }
    int GetParticlesFireCount() const override { return flashParticlesCount; }
    engine::GameObject* GetFlashLight() const override { return flashLight.Get(); }
    float GetFlashLightDuration() const override { return flashLightDuration; }

private:
    // Switches the flash light off after its duration; nothing starts it.
    engine::Routine DisableLight();

    engine::Ref<engine::GameObject> particles;
    engine::Ref<engine::GameObject> flashLight;
    engine::RoutineId lightOff_{};
};

} // namespace Vantor::Tessark
