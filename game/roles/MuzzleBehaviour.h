#pragma once

// A weapon's muzzle: the flash, the fire sound and the socket shots leave from.

#include "engine/core/Component.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace Vantor::Tessark {

class MuzzleBehaviour : public engine::Component {
public:
    virtual void Effect() = 0;
    virtual engine::Transform* GetSocket() const = 0;
    virtual SpriteRef GetSprite() const = 0;
    virtual AudioClipRef GetAudioClipFire() const = 0;
    virtual engine::GameObject* GetParticlesFire() const = 0;
    virtual int GetParticlesFireCount() const = 0;
    virtual engine::GameObject* GetFlashLight() const = 0;
    virtual float GetFlashLightDuration() const = 0;
};

} // namespace Vantor::Tessark
