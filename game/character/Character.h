#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/roles/CharacterBehaviour.h"

namespace engine {
class InputActionContext;
}

namespace Vantor::Tessark {

class LowerWeapon;
class MovementBehaviour;
class WeaponBehaviour;
class WeaponAttachmentManagerBehaviour;
class ScopeBehaviour;
class MagazineBehaviour;

// The player's first-person character: owns the action state, decides each frame what the input
// allows (the gates), drives the arms' animation graph and sets the fields of view of the world
// and weapon cameras. Actions start from the input handlers and end on their animations' events.
class Character : public CharacterBehaviour {
public:
    // Settings.
    engine::Ref<LowerWeapon> lowerWeapon;
    int weaponIndexEquippedAtStart = 0;
    engine::Ref<InventoryBehaviour> inventory;
    bool grenadesUnlimited = false;
    int grenadeTotal = 10;
    float grenadeSpawnOffset = 1.0f; // metres in front of the world camera
    const engine::Template* grenadePrefab = nullptr;
    engine::Ref<engine::GameObject> knife;
    engine::Ref<engine::Camera> cameraWorld;
    engine::Ref<engine::Camera> cameraDepth;
    float dampTimeTurning = 0.4f;            // seconds
    float dampTimeLocomotion = 0.15f;        // seconds
    float dampTimeAiming = 0.3f;             // seconds
    float runningInterpolationSpeed = 12.0f; // 1/s
    float aimingSpeedMultiplier = 1.0f;
    engine::Ref<engine::Animator> characterAnimator;
    float fieldOfView = 100.0f; // degrees
    float fieldOfViewRunningMultiplier = 1.05f;
    float fieldOfViewWeapon = 55.0f; // degrees
    AudioClips audioClipsMelee;
    AudioClips audioClipsGrenadeThrow;
    bool holdToRun = true;
    bool holdToAim = true;

    // Game state the levels and loot read and write.
    float FlyEnergy = 1.0f; // 0..1, drains 0.1 per second of flight
    bool Flying = false;
    bool IsTouch = false;

    // CharacterBehaviour.
    int GetShotsFired() const override { return shotsFired; }
    bool IsLowered() const override;
    engine::Ref<engine::Camera> GetCameraWorld() const override { return cameraWorld; }
    engine::Ref<engine::Camera> GetCameraDepth() const override { return cameraDepth; }
    engine::Ref<InventoryBehaviour> GetInventory() const override { return inventory; }
    int GetGrenadesCurrent() const override { return grenadeCount; }
    int GetGrenadesTotal() const override { return grenadeTotal; }
    bool IsRunning() const override { return running; }
    bool IsHolstered() const override { return holstered; }
    bool IsCrouching() const override;
    bool IsReloading() const override { return reloading; }
    bool IsThrowingGrenade() const override { return throwingGrenade; }
    bool IsMeleeing() const override { return meleeing; }
    bool IsAiming() const override { return aiming; }
    bool IsCursorLocked() const override { return cursorLocked; }
    bool IsTutorialTextVisible() const override { return tutorialTextVisible; }
    engine::Vec2 GetInputMovement() const override { return axisMovement; }
    engine::Vec2 GetInputLook() const override { return axisLook; }
    const AudioClips& GetAudioClipsGrenadeThrow() const override { return audioClipsGrenadeThrow; }
    const AudioClips& GetAudioClipsMelee() const override { return audioClipsMelee; }
    bool IsInspecting() const override { return inspecting; }
    bool IsHoldingButtonFire() const override { return holdingButtonFire; }
    void EjectCasing() override;
    void FillAmmunition(int amount) override;
    void Grenade() override;
    void SetActiveMagazine(int active) override;
    void AnimationEndedBolt() override { UpdateBolt(false); }
    void AnimationEndedReload() override { reloading = false; }
    void AnimationEndedGrenadeThrow() override { throwingGrenade = false; }
    void AnimationEndedMelee() override { meleeing = false; }
    void AnimationEndedInspect() override { inspecting = false; }
    void AnimationEndedHolster() override { holstering = false; }
    void SetSlideBack(int back) override;
    void SetActiveKnife(int active) override;

    // Weapon setup, the animator update and the gates.
    void RefreshWeaponSetup();
    void UpdateAnimator();
    bool CanPlayAnimationFire() const;
    bool CanPlayAnimationReload() const;
    bool CanPlayAnimationGrenadeThrow() const;
    bool CanPlayAnimationMelee() const;
    bool CanPlayAnimationHolster() const;
    bool CanChangeWeapon() const;
    bool CanPlayAnimationInspect() const;
    bool CanAim() const;
    bool CanRun() const;

    // Input handlers, connected to the actions by the scene's player input.
    void OnTryFire(const engine::InputActionContext& context);
    void OnTryPlayReload(const engine::InputActionContext& context);
    void OnTryInspect(const engine::InputActionContext& context);
    void OnTryAiming(const engine::InputActionContext& context);
    void OnTryRun(const engine::InputActionContext& context);
    void OnTryHolster(const engine::InputActionContext& context);
    void OnTryThrowGrenade(const engine::InputActionContext& context);
    void OnTryMelee(const engine::InputActionContext& context);
    void OnTryJump(const engine::InputActionContext& context);
    void OnTryInventoryNext(const engine::InputActionContext& context);
    void OnLockCursor(const engine::InputActionContext& context);
    void OnMove(const engine::InputActionContext& context);
    void OnLook(const engine::InputActionContext& context);
    void OnUpdateTutorial(const engine::InputActionContext& context);

    // On-screen controls.
    void AdsRanmanWeapon();
    void AdsReload();
    void TouchBtn(bool i) { IsTouch = i; }

    // Starts the weapon-change routine (loot pickups use it too).
    void StartEquip(int index);
    // The character's side of a loot pickup: switches to slot `indexNext` when it differs from
    // the slot in hand and a weapon change may start now, refills the weapon in hand when it is
    // the same slot, and otherwise does nothing (the pickup is spent). Slot 0 is the flight refill.
    void EquipLoot(int indexNext);

    // Gameplay input back on after "Lock Cursor" freed the cursor: a click into the gameplay
    // view does this (CursorLock), without that click reaching any action.
    void LockCursor() {
        cursorLocked = true;
        cursorFreedForPanel = false;
    }
    // Frees the cursor for a panel of the level (the sandbox's spawn menu): gameplay input
    // stops as it does while paused, but nothing pauses. Esc ("Lock Cursor") or a click into
    // the view takes the cursor back, and the panel closes with it.
    void FreeCursorForPanel() {
        cursorLocked = false;
        cursorFreedForPanel = true;
    }
    bool IsCursorFreedForPanel() const override { return !cursorLocked && cursorFreedForPanel; }

    // Read-outs for the trace and tests.
    bool IsHolstering() const { return holstering; }
    bool IsBolting() const { return bolting; }
    float GetAimingAlpha() const { return aimingAlpha; }
    float GetRunningAlpha() const { return runningAlpha; }
    engine::Ref<WeaponBehaviour> GetEquippedWeapon() const { return equippedWeapon; }
    engine::Ref<ScopeBehaviour> GetEquippedScope() const { return equippedWeaponScope; }
    int GetLayerActions() const { return layerActions; }
    int GetLayerHolster() const { return layerHolster; }
    int GetLayerOverlay() const { return layerOverlay; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void FireOnce();
    void FireEmpty();
    void PlayReloadAnimation();
    void Inspect();
    void PlayGrenadeThrow();
    void PlayMelee();
    void SetHolstered(bool value);
    void UpdateBolt(bool value);
    engine::Routine Equip(int index);
    engine::Routine TryReloadAutomatic();
    float Now() const;
    void EndStrandedActions();

    bool aiming = false;
    bool wasAiming = false;
    bool running = false;
    bool holstered = false;
    float lastShotTime = 0.0f; // seconds of game time
    int layerOverlay = 0;
    int layerHolster = 0;
    int layerActions = 0;
    engine::Ref<MovementBehaviour> movementBehaviour;
    engine::Ref<WeaponBehaviour> equippedWeapon;
    engine::Ref<WeaponAttachmentManagerBehaviour> weaponAttachmentManager;
    engine::Ref<ScopeBehaviour> equippedWeaponScope;
    engine::Ref<MagazineBehaviour> equippedWeaponMagazine;
    bool reloading = false;
    bool inspecting = false;
    bool throwingGrenade = false;
    bool meleeing = false;
    bool holstering = false;
    float aimingAlpha = 0.0f;
    float runningAlpha = 0.0f;
    engine::Vec2 axisLook{0.0f};
    engine::Vec2 axisMovement{0.0f};
    bool bolting = false;
    int grenadeCount = 0;
    bool holdingButtonAim = false;
    bool holdingButtonRun = false;
    bool holdingButtonFire = false;
    bool tutorialTextVisible = false;
    bool cursorLocked = false;
    bool cursorFreedForPanel = false; // the cursor was freed for a panel, not to pause
    int shotsFired = 0;
    // The weapon and magazine a running reload started on, to put right if it is cut short
    // after another weapon came into hand.
    engine::Ref<WeaponBehaviour> reloadWeapon;
    engine::Ref<MagazineBehaviour> reloadMagazine;
};

} // namespace Vantor::Tessark
