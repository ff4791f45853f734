#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class InventoryBehaviour;

// The player character as every other part of the game sees it: queries and commands only.
// Movement, camera look, weapons, motions, animation events and the display hold this base.
class CharacterBehaviour : public engine::Component {
public:
    virtual int GetShotsFired() const = 0;
    virtual bool IsLowered() const = 0;
    virtual engine::Ref<engine::Camera> GetCameraWorld() const = 0;
    virtual engine::Ref<engine::Camera> GetCameraDepth() const = 0;
    virtual engine::Ref<InventoryBehaviour> GetInventory() const = 0;
    virtual int GetGrenadesCurrent() const = 0;
    virtual int GetGrenadesTotal() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsHolstered() const = 0;
    virtual bool IsCrouching() const = 0;
    virtual bool IsReloading() const = 0;
    virtual bool IsThrowingGrenade() const = 0;
    virtual bool IsMeleeing() const = 0;
    virtual bool IsAiming() const = 0;
    virtual bool IsCursorLocked() const = 0;
    // The cursor is free for a panel of the level rather than for the pause menu.
    virtual bool IsCursorFreedForPanel() const { return false; }
    virtual bool IsTutorialTextVisible() const = 0;
    virtual engine::Vec2 GetInputMovement() const = 0; // x sideways, y forward
    virtual engine::Vec2 GetInputLook() const = 0;
    virtual const AudioClips& GetAudioClipsGrenadeThrow() const = 0;
    virtual const AudioClips& GetAudioClipsMelee() const = 0;
    virtual bool IsInspecting() const = 0;
    virtual bool IsHoldingButtonFire() const = 0;

    // Entry points of the arms' animation events.
    virtual void EjectCasing() = 0;
    virtual void FillAmmunition(int amount) = 0; // 0 fills the magazine
    virtual void Grenade() = 0;
    virtual void SetActiveMagazine(int active) = 0; // nonzero: shown
    virtual void AnimationEndedBolt() = 0;
    virtual void AnimationEndedReload() = 0;
    virtual void AnimationEndedGrenadeThrow() = 0;
    virtual void AnimationEndedMelee() = 0;
    virtual void AnimationEndedInspect() = 0;
    virtual void AnimationEndedHolster() = 0;
    virtual void SetSlideBack(int back) = 0;
    virtual void SetActiveKnife(int active) = 0; // nonzero: shown

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
