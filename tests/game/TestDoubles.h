/*
 * Supplies concrete classes for the two role interfaces, so a test can create a player or a weapon
 * without content, input or animation. Queries answer with constants or empty references, and
 * actions have empty bodies, so no call changes what a later query returns. The two structs do not
 * know each other: the character hands out no inventory and the weapon no attachment manager, so
 * code that walks from one to the other stops at an empty reference. The only data held is the
 * character's set of audio clips.
 */
#pragma once

// Minimal concrete players and weapons for tests that need only the role, not the behaviour.

#include "game/roles/CharacterBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace testdoubles {

using namespace Vantor::Tessark;

// Describes a character at rest: the state flags are false except IsCursorLocked, and the grenade
// and shot counts stay 0 even after Grenade or FillAmmunition.
struct StubCharacter : CharacterBehaviour {
    int GetShotsFired() const override { return 0; }
    bool IsLowered() const override { return false; }
    engine::Ref<engine::Camera> GetCameraWorld() const override { return {}; }
    engine::Ref<engine::Camera> GetCameraDepth() const override { return {}; }
    // Empty, as are both cameras: code under test has to check the reference before using it.
    engine::Ref<InventoryBehaviour> GetInventory() const override { return {}; }
    int GetGrenadesCurrent() const override { return 0; }
    int GetGrenadesTotal() const override { return 0; }
    bool IsRunning() const override { return false; }
    bool IsHolstered() const override { return false; }
    bool IsCrouching() const override { return false; }
    bool IsReloading() const override { return false; }
    bool IsThrowingGrenade() const override { return false; }
    bool IsMeleeing() const override { return false; }
    bool IsAiming() const override { return false; }
    bool IsCursorLocked() const override { return true; }
    bool IsTutorialTextVisible() const override { return false; }
    engine::Vec2 GetInputMovement() const override { return {}; }
    engine::Vec2 GetInputLook() const override { return {}; }
    // Returns a reference into this object, so it must not outlive the stub. The melee getter
    // returns the same set, which means a test cannot tell the two apart by their clips.
    const AudioClips& GetAudioClipsGrenadeThrow() const override { return clips; }
    const AudioClips& GetAudioClipsMelee() const override { return clips; }
    bool IsInspecting() const override { return false; }
    bool IsHoldingButtonFire() const override { return false; }
    void EjectCasing() override {}
    void FillAmmunition(int) override {}
    void Grenade() override {}
    void SetActiveMagazine(int) override {}
    void AnimationEndedBolt() override {}
    void AnimationEndedReload() override {}
    void AnimationEndedGrenadeThrow() override {}
    void AnimationEndedMelee() override {}
    void AnimationEndedInspect() override {}
    void AnimationEndedHolster() override {}
    void SetSlideBack(int) override {}
    void SetActiveKnife(int) override {}
    // Public so that a test can fill it; both clip getters then show the change at once.
    AudioClips clips;
};

// Describes a weapon with no rounds that is also not full; the counts and flags agree with each
// other and stay so, because Fire, Reload and FillAmmunition do nothing.
struct StubWeapon : WeaponBehaviour {
    SpriteRef GetSpriteBody() const override { return {}; }
    // One is the neutral multiplier: a speed of 4 stays 4. The two field of view multipliers
    // follow the same rule.
    float GetMultiplierMovementSpeed() const override { return 1.0f; }
    AudioClipRef GetAudioClipHolster() const override { return {}; }
    AudioClipRef GetAudioClipUnholster() const override { return {}; }
    AudioClipRef GetAudioClipReload() const override { return {}; }
    AudioClipRef GetAudioClipReloadEmpty() const override { return {}; }
    AudioClipRef GetAudioClipReloadOpen() const override { return {}; }
    AudioClipRef GetAudioClipReloadInsert() const override { return {}; }
    AudioClipRef GetAudioClipReloadClose() const override { return {}; }
    AudioClipRef GetAudioClipFireEmpty() const override { return {}; }
    AudioClipRef GetAudioClipBoltAction() const override { return {}; }
    AudioClipRef GetAudioClipFire() const override { return {}; }
    int GetAmmunitionCurrent() const override { return 0; }
    int GetAmmunitionTotal() const override { return 0; }
    bool HasCycledReload() const override { return false; }
    engine::Ref<engine::Animator> GetAnimator() const override { return {}; }
    bool CanReloadAimed() const override { return true; }
    bool IsAutomatic() const override { return false; }
    bool HasAmmunition() const override { return false; }
    bool IsFull() const override { return false; }
    bool IsBoltAction() const override { return false; }
    bool GetAutomaticallyReloadOnEmpty() const override { return false; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return 0.0f; }
    bool CanReloadWhenFull() const override { return true; }
    // Not zero, so a caller that divides by the rate gets a finite interval.
    float GetRateOfFire() const override { return 600.0f; }
    float GetFieldOfViewMultiplierAim() const override { return 1.0f; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return 1.0f; }
    AnimatorControllerRef GetAnimatorController() const override { return {}; }
    engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const override { return {}; }
    void Fire(const Shooter&, float) override {}
    void OtherFireOver() override {}
    void Reload() override {}
    void FillAmmunition(int) override {}
    void SetSlideBack(int) override {}
    void EjectCasing() override {}
};

} // namespace testdoubles
