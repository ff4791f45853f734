#pragma once

#include "engine/core/Component.h"
#include "game/core/AssetRefs.h"

namespace Vantor::Tessark {

class WeaponAttachmentManagerBehaviour;

// A held weapon as the character, the inventory, the animation events, the motions and the
// display see it. The character checks its gates, rate of fire and ammunition before it calls
// Fire or Reload; a weapon only carries the order out.
class WeaponBehaviour : public engine::Component {
public:
    // Set on the physics gun: Fire grabs, release lets go, an empty magazine swaps nothing.
    bool GravityGun = false;

    virtual SpriteRef GetSpriteBody() const = 0;
    virtual float GetMultiplierMovementSpeed() const = 0;
    virtual AudioClipRef GetAudioClipHolster() const = 0;
    virtual AudioClipRef GetAudioClipUnholster() const = 0;
    virtual AudioClipRef GetAudioClipReload() const = 0;
    virtual AudioClipRef GetAudioClipReloadEmpty() const = 0;
    virtual AudioClipRef GetAudioClipReloadOpen() const = 0;
    virtual AudioClipRef GetAudioClipReloadInsert() const = 0;
    virtual AudioClipRef GetAudioClipReloadClose() const = 0;
    virtual AudioClipRef GetAudioClipFireEmpty() const = 0;
    virtual AudioClipRef GetAudioClipBoltAction() const = 0;
    virtual AudioClipRef GetAudioClipFire() const = 0;
    virtual int GetAmmunitionCurrent() const = 0;
    virtual int GetAmmunitionTotal() const = 0;
    virtual bool HasCycledReload() const = 0;
    virtual engine::Ref<engine::Animator> GetAnimator() const = 0;
    virtual bool CanReloadAimed() const = 0;
    virtual bool IsAutomatic() const = 0;
    virtual bool HasAmmunition() const = 0;
    virtual bool IsFull() const = 0;
    virtual bool IsBoltAction() const = 0;
    virtual bool GetAutomaticallyReloadOnEmpty() const = 0;
    virtual float GetAutomaticallyReloadOnEmptyDelay() const = 0; // seconds
    virtual bool CanReloadWhenFull() const = 0;
    virtual float GetRateOfFire() const = 0; // rounds per minute
    virtual float GetFieldOfViewMultiplierAim() const = 0;
    virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
    virtual AnimatorControllerRef GetAnimatorController() const = 0;
    virtual engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const = 0;
    virtual void Fire(float spreadMultiplier = 1.0f) = 0;
    virtual void OtherFireOver() = 0;
    virtual void Reload() = 0;
    virtual void FillAmmunition(int amount) = 0; // 0 fills the magazine
    virtual void SetSlideBack(int back) = 0;
    virtual void EjectCasing() = 0;

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
