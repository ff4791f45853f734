#pragma once

#include "engine/core/Template.h"
#include "game/roles/GripBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/MagazineBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/ScopeBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

// The one firearm: owns the magazine count, spawns projectiles from the shooter's eye with
// random spread, drives its own animation graph ("Fire", "Reload", "Reload Empty", "Reload
// Open", "Reloading", "Slide Back") and plays the reload sound. The physics gun derives from it.
class Weapon : public WeaponBehaviour {
public:
    float multiplierMovementSpeed = 1.0f;
    bool automatic = false;
    bool boltAction = false;
    int shotCount = 1;                // projectiles per shot
    float spread = 0.25f;             // degrees per axis at most
    float projectileImpulse = 400.0f; // projectile speed, m/s
    int roundsPerMinutes = 200;
    bool cycledReload = false; // rounds go in one at a time
    bool canReloadWhenFull = true;
    bool automaticReloadOnEmpty = false;
    float automaticReloadOnEmptyDelay = 0.25f; // seconds
    bool canReloadAimed = true;
    const engine::Template* prefabProjectile = nullptr;
    AnimatorControllerRef controller; // the character's graph for this weapon
    SpriteRef spriteBody;
    AudioClipRef audioClipHolster;
    AudioClipRef audioClipUnholster;
    AudioClipRef audioClipReload;
    AudioClipRef audioClipReloadEmpty;
    AudioClipRef audioClipReloadOpen;
    AudioClipRef audioClipReloadInsert;
    AudioClipRef audioClipReloadClose;
    AudioClipRef audioClipFireEmpty;
    AudioClipRef audioClipBoltAction;
    std::string weaponName;
    engine::Ref<engine::GameObject> socketEjection;
    const engine::Template* prefabCasing = nullptr;

    SpriteRef GetSpriteBody() const override { return spriteBody; }
    float GetMultiplierMovementSpeed() const override { return multiplierMovementSpeed; }
    AudioClipRef GetAudioClipHolster() const override { return audioClipHolster; }
    AudioClipRef GetAudioClipUnholster() const override { return audioClipUnholster; }
    AudioClipRef GetAudioClipReload() const override { return audioClipReload; }
    AudioClipRef GetAudioClipReloadEmpty() const override { return audioClipReloadEmpty; }
    AudioClipRef GetAudioClipReloadOpen() const override { return audioClipReloadOpen; }
    AudioClipRef GetAudioClipReloadInsert() const override { return audioClipReloadInsert; }
    AudioClipRef GetAudioClipReloadClose() const override { return audioClipReloadClose; }
    AudioClipRef GetAudioClipFireEmpty() const override { return audioClipFireEmpty; }
    AudioClipRef GetAudioClipBoltAction() const override { return audioClipBoltAction; }
    AudioClipRef GetAudioClipFire() const override;
    int GetAmmunitionCurrent() const override { return ammunitionCurrent; }
    int GetAmmunitionTotal() const override;
    bool HasCycledReload() const override { return cycledReload; }
    engine::Ref<engine::Animator> GetAnimator() const override { return animator; }
    bool CanReloadAimed() const override { return canReloadAimed; }
    bool IsAutomatic() const override { return automatic; }
    bool HasAmmunition() const override { return ammunitionCurrent > 0; }
    bool IsFull() const override { return ammunitionCurrent == GetAmmunitionTotal(); }
    bool IsBoltAction() const override { return boltAction; }
    bool GetAutomaticallyReloadOnEmpty() const override { return automaticReloadOnEmpty; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return automaticReloadOnEmptyDelay; }
    bool CanReloadWhenFull() const override { return canReloadWhenFull; }
    float GetRateOfFire() const override { return static_cast<float>(roundsPerMinutes); }
    float GetFieldOfViewMultiplierAim() const override;
    float GetFieldOfViewMultiplierAimWeapon() const override;
    AnimatorControllerRef GetAnimatorController() const override { return controller; }
    engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const override {
        return attachmentManager;
    }
    void Fire(const Shooter& shooter, float spreadMultiplier = 1.0f) override;
    void OtherFireOver() override {}
    void Reload() override;
    void FillAmmunition(int amount) override;
    void SetSlideBack(int back) override;
    void EjectCasing() override {}

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    virtual void OtherFire() {}
    // The attachments in use and a full magazine (the first-frame step).
    void BindAttachments();

    engine::Ref<engine::Animator> animator;
    engine::Ref<WeaponAttachmentManagerBehaviour> attachmentManager;
    int ammunitionCurrent = 0;
    engine::Ref<ScopeBehaviour> scopeBehaviour;
    engine::Ref<MagazineBehaviour> magazineBehaviour;
    engine::Ref<MuzzleBehaviour> muzzleBehaviour;
    engine::Ref<LaserBehaviour> laserBehaviour;
    engine::Ref<GripBehaviour> gripBehaviour;
    // A subclass with its own first-frame step that binds nothing (the physics gun) sets this
    // at creation, so that a refill does not bind them either.
    bool attachmentsBound = false;
};

} // namespace Vantor::Tessark
