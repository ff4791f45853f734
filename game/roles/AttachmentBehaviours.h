/*
 * Sets out what each kind of weapon part must answer, with no data or behaviour of its own. A
 * caller gets the equipped part from the manager as a reference and then asks that part for its
 * values or tells it to act. Apart from the manager's empty frame hooks, the functions are pure,
 * so a concrete part has to supply them all.
 */
#pragma once

// The abstract bases of a weapon's optional parts. The weapon, the character, the laser toggle
// and the weapon picture reach attachments only through these and the attachment manager.

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace engine {
// A declaration is enough because the type is used here only behind a pointer.
class Transform;
}

namespace Vantor::Tessark {

class ScopeBehaviour : public engine::Component {
public:
    virtual float GetMultiplierMouseSensitivity() const = 0;
    virtual float GetMultiplierSpread() const = 0;
    virtual engine::Vec3 GetOffsetAimingLocation() const = 0;
    virtual engine::Vec3 GetOffsetAimingRotation() const = 0;
    virtual float GetFieldOfViewMultiplierAim() const = 0;
    virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
    // A SpriteRef is a shared_ptr, so a caller that keeps it also keeps the picture alive, even
    // after the part is gone.
    virtual SpriteRef GetSprite() const = 0;
    virtual float GetSwayMultiplier() const = 0;
    virtual void OnAim() = 0;
    virtual void OnAimStop() = 0;
};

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

class LaserBehaviour : public engine::Component {
public:
    virtual SpriteRef GetSprite() const = 0;
    virtual bool GetTurnOffWhileRunning() const = 0;
    virtual bool GetTurnOffWhileAiming() const = 0;
    virtual void Toggle() = 0;
    virtual void Reapply() = 0;
    virtual void Hide() = 0;
};

class MagazineBehaviour : public engine::Component {
public:
    virtual int GetAmmunitionTotal() const = 0; // capacity in rounds
    virtual SpriteRef GetSprite() const = 0;
};

class GripBehaviour : public engine::Component {
public:
    virtual SpriteRef GetSprite() const = 0;
};

class WeaponAttachmentManagerBehaviour : public engine::Component {
public:
    // The return types are the abstract bases, so a new kind of part needs no change here.
    virtual engine::Ref<ScopeBehaviour> GetEquippedScope() const = 0;
    virtual engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const = 0;
    virtual engine::Ref<MagazineBehaviour> GetEquippedMagazine() const = 0;
    virtual engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const = 0;
    virtual engine::Ref<LaserBehaviour> GetEquippedLaser() const = 0;
    virtual engine::Ref<GripBehaviour> GetEquippedGrip() const = 0;

protected:
    // Empty bodies let a manager override just the hooks it uses; being protected, they cannot be
    // called from outside through this base.
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
