#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class WeaponAttachmentManagerBehaviour;

// A held weapon as the character, the inventory, the animation events, the motions and the
// display see it. The character checks its gates, rate of fire and ammunition before it calls
// Fire or Reload; a weapon only carries the order out.
class WeaponBehaviour : public engine::Component {
public:
    // Who fires and from where, as the one who pulls the trigger passes it to Fire: shots start
    // at the eye and leave along the aim (its forward, +z), spread by the weapon, and each is
    // told whose it is, so that it never hits its own shooter.
    struct Shooter {
        engine::Ref<engine::GameObject> body;       // the shooter's own object
        bool hasEye = false;                        // false: no eye to fire from, so no shot leaves
        engine::Vec3 eye{0.0f};                     // world position, metres
        engine::Quat aim = engine::math::kIdentity; // world rotation
    };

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
    virtual void Fire(const Shooter& shooter, float spreadMultiplier = 1.0f) = 0;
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
