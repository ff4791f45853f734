/*
 * Runs the player's weapon handling on action flags that the gates read before a new action may
 * start. An input handler sets a hold or starts an action, the action raises its flag and plays an
 * arms clip, and the clip's end event finishes it. OnFrame first ends the actions whose event
 * can't come, then derives aiming and running from the holds, fires automatic weapons and feeds
 * the animator and the cameras. A weapon change runs as the coroutine Equip, which calls
 * RefreshWeaponSetup so that the cached weapon, graph, scope and magazine follow the inventory.
 */
#include "game/character/Character.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/character/AHashes.h"
#include "game/character/LowerWeapon.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/host/ADManager.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/MovementBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

namespace {
// The slot FireOnce changes to when a shot leaves the weapon without ammunition.
constexpr int kEmptiedWeaponSlot = 18;
constexpr int kRandomWeaponMax = 16; // rewarded random weapon: 0..16, 0 refills flight

using Phase = engine::InputActionPhase;

// The clip events that end the actions (CharacterAnimationEventHandler forwards them).
constexpr int32_t kEndedReload = engine::StringToHash("OnAnimationEndedReload");
constexpr int32_t kEndedInspect = engine::StringToHash("OnAnimationEndedInspect");
constexpr int32_t kEndedGrenadeThrow = engine::StringToHash("OnAnimationEndedGrenadeThrow");
constexpr int32_t kEndedMelee = engine::StringToHash("OnAnimationEndedMelee");
constexpr int32_t kEndedHolster = engine::StringToHash("OnAnimationEndedHolster");
constexpr int32_t kEndedBolt = engine::StringToHash("OnAnimationEndedBolt");
} // namespace

// Game time in seconds, the one clock for lastShotTime; the rate-of-fire tests compare differences
// of it.
float Character::Now() const {
    return static_cast<float>(GetTime().GameTime());
}

// -------------------------------------------------------------------------------------------
// Lifecycle and the frame step

void Character::OnCreate() {
    cursorLocked = true;
    movementBehaviour = GetComponent<MovementBehaviour>();
    // Init has to come before RefreshWeaponSetup, which reads the equipped weapon from the
    // inventory.
    if (inventory) {
        inventory->Init(weaponIndexEquippedAtStart);
    }
    RefreshWeaponSetup();
}

void Character::OnFirstFrame() {
    if (PlayerPrefs::GetInt(GetEngine(), StoreKeys::kBuyFly, 0) == 1) {
        FlyEnergy = 1.0f;
    }
    grenadeCount = grenadeTotal;
    if (knife) {
        knife->SetActive(false);
    }
    if (characterAnimator) {
        // Looked up once and kept, although RefreshWeaponSetup installs other graphs later, so
        // each weapon's graph has to hold these layers at the same indices.
        layerHolster = characterAnimator->GetLayerIndex("Layer Holster");
        layerActions = characterAnimator->GetLayerIndex("Layer Actions");
        layerOverlay = characterAnimator->GetLayerIndex("Layer Overlay");
    }
}

void Character::OnFrame() {
    // Comes first so that the gates asked below already see the flags of broken-off actions
    // cleared.
    EndStrandedActions();
    const float dt = GetTime().DeltaTime();
    engine::InputSystem& input = engine::InputSystem::Get(GetEngine());
    axisLook.y = 2.0f * input.GetAxis("Mouse Y");
    axisLook.x = 2.0f * input.GetAxis("Mouse X");

    if (Flying) {
        // A full charge of 1 lasts 10 seconds of flight.
        FlyEnergy -= 0.1f * dt;
    }
    // True on each frame without energy, not just the one in which it ran out, so FlyEnd is called
    // repeatedly and has to bear that.
    if (FlyEnergy <= 0.0f) {
        if (movementBehaviour) {
            movementBehaviour->FlyEnd();
        }
        Flying = false;
    }

    // Aiming is settled before running because CanRun refuses while `aiming` is set; in the other
    // order a sprint would last one frame into the aim.
    aiming = holdingButtonAim && CanAim();
    running = holdingButtonRun && CanRun();

    // Tells the scope about changes only, by comparing with the previous frame. wasAiming is
    // therefore stored at the very end of the step; stored earlier, no change would ever be seen.
    if (equippedWeaponScope) {
        if (aiming && !wasAiming) {
            equippedWeaponScope->OnAim();
        } else if (!aiming && wasAiming) {
            equippedWeaponScope->OnAimStop();
        }
    }

    if (holdingButtonFire && equippedWeapon) {
        if (CanPlayAnimationFire() && equippedWeapon->HasAmmunition() && equippedWeapon->IsAutomatic()) {
            // The rate is in rounds per minute: 600 gives 60 / 600 = 0.1 s between shots. One shot
            // at most leaves per frame, so a weapon faster than the frame rate is held to it.
            if (Now() - lastShotTime > 60.0f / equippedWeapon->GetRateOfFire()) {
                FireOnce();
            }
        } else {
            shotsFired = 0;
        }
    }

    UpdateAnimator();

    if (characterAnimator) {
        // Read back after UpdateAnimator has written it, so the cameras zoom with the damped value
        // that moves the arms and not with the on-off `aiming`.
        aimingAlpha = characterAnimator->GetFloat(AHashes::AimingAlpha);
    }
    const float runningTarget = running ? 1.0f : 0.0f;
    runningAlpha += (runningTarget - runningAlpha) * engine::math::Clamp01(runningInterpolationSpeed * dt);

    const float aimWorld = equippedWeapon ? equippedWeapon->GetFieldOfViewMultiplierAim() : 1.0f;
    const float aimWeapon = equippedWeapon ? equippedWeapon->GetFieldOfViewMultiplierAimWeapon() : 1.0f;
    const float aimT = engine::math::Clamp01(aimingAlpha);
    // The aim blends the base angle towards its multiple and the sprint then scales the result.
    // With a base of 80, an aim multiplier of 0.5 and aimT at 0.5 the blend gives 60; a full
    // sprint at 1.1 makes it 66.
    if (cameraWorld) {
        cameraWorld->fieldOfView =
            (1.0f + (fieldOfViewRunningMultiplier - 1.0f) * engine::math::Clamp01(runningAlpha)) *
            (fieldOfView + (fieldOfView * aimWorld - fieldOfView) * aimT);
    }
    if (cameraDepth) {
        cameraDepth->fieldOfView =
            fieldOfViewWeapon + (fieldOfViewWeapon * aimWeapon - fieldOfViewWeapon) * aimT;
    }
    wasAiming = aiming;
}

void Character::UpdateAnimator() {
    engine::Animator* animator = characterAnimator.Get();
    if (!animator) {
        return;
    }
    const float dt = GetTime().DeltaTime();
    // Lowers the "Reloading" parameter on arms and weapon as soon as no round is missing, for
    // example 8 of 8. The member `reloading` stays set until the reload's end event or
    // EndStrandedActions, so the gates stay shut while the clip finishes.
    if (equippedWeapon && animator->GetBool("Reloading") &&
        equippedWeapon->GetAmmunitionTotal() - equippedWeapon->GetAmmunitionCurrent() <= 0) {
        animator->SetBool("Reloading", false);
        if (engine::Animator* weaponAnimator = equippedWeapon->GetAnimator().Get()) {
            weaponAnimator->SetBool("Reloading", false);
        }
    }
    // Walking backwards gives a negative y, which the clamp turns into no lean at all.
    animator->SetFloat(AHashes::LeaningForward, engine::math::Clamp01(axisMovement.y), 0.5f, dt);
    // The sum is capped because a diagonal such as (0.7, 0.7) would otherwise give 1.4.
    animator->SetFloat(AHashes::Movement, std::min(std::abs(axisMovement.x) + std::abs(axisMovement.y), 1.0f),
                       dampTimeLocomotion, dt);
    animator->SetFloat(AHashes::AimingSpeedMultiplier, aimingSpeedMultiplier);
    animator->SetFloat(AHashes::Turning, std::abs(axisLook.x), dampTimeTurning, dt);
    animator->SetFloat(AHashes::Horizontal, axisMovement.x, dampTimeLocomotion, dt);
    animator->SetFloat(AHashes::Vertical, axisMovement.y, dampTimeLocomotion, dt);
    animator->SetFloat(AHashes::AimingAlpha, aiming ? 1.0f : 0.0f, dampTimeAiming, dt);
    const bool grounded = movementBehaviour && movementBehaviour->IsGrounded();
    animator->SetFloat("Play Rate Locomotion", grounded ? 1.0f : 0.0f, 0.2f, dt);
    if (movementBehaviour) {
        animator->SetFloat(AHashes::PlayRateLocomotionForward, movementBehaviour->GetMultiplierForward(),
                           0.2f, dt);
        animator->SetFloat(AHashes::PlayRateLocomotionSideways, movementBehaviour->GetMultiplierSideways(),
                           0.2f, dt);
        animator->SetFloat(AHashes::PlayRateLocomotionBackwards, movementBehaviour->GetMultiplierBackwards(),
                           0.2f, dt);
    }
    animator->SetBool(AHashes::Aim, aiming);
    animator->SetBool(AHashes::Running, running);
    animator->SetBool(AHashes::Crouching, IsCrouching());
}

// Brings the cached pointers in line with the inventory; it has to run after each change of the
// equipped weapon. The steps build on each other: the weapon supplies the graph and the attachment
// manager, and the manager supplies the scope and magazine.
void Character::RefreshWeaponSetup() {
    if (!inventory) {
        return;
    }
    equippedWeapon = inventory->GetEquipped();
    if (!equippedWeapon) {
        return;
    }
    if (characterAnimator) {
        characterAnimator->SetController(equippedWeapon->GetAnimatorController());
    }
    // Another graph starts every layer afresh: what it cut short ends now, not never.
    EndStrandedActions();
    weaponAttachmentManager = equippedWeapon->GetAttachmentManager();
    if (!weaponAttachmentManager) {
        return;
    }
    equippedWeaponScope = weaponAttachmentManager->GetEquippedScope();
    equippedWeaponMagazine = weaponAttachmentManager->GetEquippedMagazine();
}

// An action runs until its animation's end event. When that event can no longer come (another
// arms graph was installed, its state was replaced on its layer or is missing from the graph,
// there is no graph), the action ends here as the event would have ended it, and what it left
// half-done is put back: the magazine in hand, the knife away, "Reloading" cleared.
void Character::EndStrandedActions() {
    // Spares the animator queries on the usual frame, where no action runs.
    if (!(reloading || inspecting || throwingGrenade || meleeing || holstering || bolting)) {
        return;
    }
    const engine::Animator* animator = characterAnimator.Get();
    // Without an animator each running action counts as stranded, so a character without arms
    // still gets out of its actions, on the next frame at the latest.
    auto stranded = [animator](int32_t endEvent) { return !animator || !animator->CanStillRaise(endEvent); };
    if (reloading && stranded(kEndedReload)) {
        // Uses the weapon and magazine remembered when the reload began. By now equippedWeapon may
        // already be another one, and the old magazine would stay hidden.
        if (reloadMagazine) {
            reloadMagazine->GetGameObject().SetActive(true);
        }
        if (reloadWeapon) {
            if (engine::Animator* weaponAnimator = reloadWeapon->GetAnimator().Get()) {
                weaponAnimator->SetBool("Reloading", false);
            }
        }
        if (characterAnimator) {
            characterAnimator->SetBool(AHashes::Reloading, false);
        }
        AnimationEndedReload();
    }
    if (inspecting && stranded(kEndedInspect)) {
        AnimationEndedInspect();
    }
    if (throwingGrenade && stranded(kEndedGrenadeThrow)) {
        AnimationEndedGrenadeThrow();
    }
    if (meleeing && stranded(kEndedMelee)) {
        SetActiveKnife(0);
        AnimationEndedMelee();
    }
    // Equip may be waiting for `holstering` to clear, so a lost holster event would otherwise
    // leave the weapon change hanging.
    if (holstering && stranded(kEndedHolster)) {
        AnimationEndedHolster();
    }
    if (bolting && stranded(kEndedBolt)) {
        AnimationEndedBolt();
    }
}

bool Character::IsLowered() const {
    return lowerWeapon && lowerWeapon->IsLowered();
}

bool Character::IsCrouching() const {
    return movementBehaviour && movementBehaviour->IsCrouching();
}

// -------------------------------------------------------------------------------------------
// Gates

bool Character::CanPlayAnimationFire() const {
    // The strictest of the shared gates: the weapon must be out and no action may be running.
    // Melee, inspect and grenade build on it, so a new action flag added here blocks those too.
    return !(holstered || holstering || meleeing || throwingGrenade || reloading || bolting || inspecting);
}

bool Character::CanPlayAnimationMelee() const {
    return CanPlayAnimationFire();
}

bool Character::CanPlayAnimationInspect() const {
    return CanPlayAnimationFire();
}

bool Character::CanPlayAnimationGrenadeThrow() const {
    // The count is only tested here; Grenade lowers it when the grenade is spawned.
    return CanPlayAnimationFire() && (grenadesUnlimited || grenadeCount != 0);
}

bool Character::CanPlayAnimationReload() const {
    if (reloading || meleeing || bolting || throwingGrenade || inspecting) {
        return false;
    }
    // With no weapon in hand this answers true; PlayReloadAnimation then returns before it sets
    // any flag.
    return !(equippedWeapon && !equippedWeapon->CanReloadWhenFull() && equippedWeapon->IsFull());
}

bool Character::CanPlayAnimationHolster() const {
    return !(meleeing || throwingGrenade || reloading || bolting || inspecting);
}

// A holstered weapon may be changed, since Equip then skips putting it away. A holster in progress
// may not, which keeps EquipLoot and OnTryInventoryNext from starting a second change while the
// first one waits.
bool Character::CanChangeWeapon() const {
    return !(holstering || meleeing || throwingGrenade || reloading || bolting || inspecting);
}

bool Character::CanAim() const {
    if (holstered || inspecting || meleeing || throwingGrenade || holstering) {
        return false;
    }
    // A reload forbids aiming only for weapons that can't be reloaded while aimed.
    return !(reloading && equippedWeapon && !equippedWeapon->CanReloadAimed());
}

bool Character::CanRun() const {
    if (inspecting || bolting || IsCrouching() || meleeing || throwingGrenade || reloading || aiming) {
        return false;
    }
    // Holding fire stops the sprint only while there is something to shoot; with an empty weapon
    // the player can run on.
    if (holdingButtonFire && equippedWeapon && equippedWeapon->HasAmmunition()) {
        return false;
    }
    if (axisMovement.y <= 0.0f) {
        return false;
    }
    // Refuses a full sideways axis: x of 1 or -1 gives 0 and fails, while a normalised diagonal of
    // 0.71 gives 0.29 and passes.
    return std::abs(std::abs(axisMovement.x) - 1.0f) >= 0.01f;
}

// -------------------------------------------------------------------------------------------
// Actions

void Character::FireOnce() {
    // Needs a weapon in hand and checks neither the gates nor the rate of fire; both callers test
    // these first.
    ++shotsFired;
    lastShotTime = Now();
    // The scope narrows or widens the spread only while the player aims through it; from the hip
    // the factor is 1.
    const float multiplier =
        aiming && equippedWeaponScope ? equippedWeaponScope->GetMultiplierSpread() : 1.0f;
    // From the world camera: the shots leave from his eye along his look.
    WeaponBehaviour::Shooter shooter;
    shooter.body = &GetGameObject();
    if (const engine::Camera* eye = cameraWorld.Get()) {
        shooter.hasEye = true;
        shooter.eye = eye->GetTransform().GetPosition();
        shooter.aim = eye->GetTransform().GetRotation();
    }
    equippedWeapon->Fire(shooter, multiplier);
    if (characterAnimator) {
        characterAnimator->CrossFade("Fire", 0.05f, layerOverlay, 0.0f);
    }
    // Both ammunition tests come after Fire, so they see what the shot left. The last round of a
    // bolt-action weapon therefore works no bolt and goes straight to the change of slot; a
    // GravityGun weapon stays in hand even when empty.
    if (equippedWeapon->IsBoltAction() && equippedWeapon->HasAmmunition()) {
        UpdateBolt(true);
    }
    if (!equippedWeapon->HasAmmunition() && !equippedWeapon->GravityGun) {
        StartEquip(kEmptiedWeaponSlot);
    }
}

void Character::FireEmpty() {
    // A dry shot restarts the interval as well, so a shot right after it still has to wait.
    lastShotTime = Now();
    if (characterAnimator) {
        characterAnimator->CrossFade("Fire Empty", 0.05f, layerOverlay, 0.0f);
    }
}

void Character::PlayReloadAnimation() {
    if (!equippedWeapon) {
        return;
    }
    // The cycled reload is tested first, so such a weapon opens with "Reload Open" whether or not
    // rounds are left.
    const char* state = equippedWeapon->HasCycledReload() ? "Reload Open"
                        : equippedWeapon->HasAmmunition() ? "Reload"
                                                          : "Reload Empty";
    if (characterAnimator) {
        characterAnimator->Play(state, layerActions, 0.0f);
    }
    reloading = true;
    // Kept for EndStrandedActions, which may have to tidy up after the equipped weapon has
    // changed.
    reloadWeapon = equippedWeapon;
    reloadMagazine = equippedWeaponMagazine;
    if (characterAnimator) {
        characterAnimator->SetBool(AHashes::Reloading, true);
    }
    equippedWeapon->Reload();
}

void Character::Inspect() {
    inspecting = true;
    if (characterAnimator) {
        characterAnimator->CrossFade("Inspect", 0.0f, layerActions, 0.0f);
    }
}

void Character::PlayGrenadeThrow() {
    // Starts the throw on both arm layers but spawns nothing and leaves the count alone; Grenade
    // does both.
    throwingGrenade = true;
    if (characterAnimator) {
        characterAnimator->CrossFade("Grenade Throw", 0.15f,
                                     characterAnimator->GetLayerIndex("Layer Actions Arm Left"), 0.0f);
        characterAnimator->CrossFade("Grenade Throw", 0.05f,
                                     characterAnimator->GetLayerIndex("Layer Actions Arm Right"), 0.0f);
    }
}

void Character::PlayMelee() {
    meleeing = true;
    if (characterAnimator) {
        characterAnimator->CrossFade("Knife Attack", 0.05f,
                                     characterAnimator->GetLayerIndex("Layer Actions Arm Left"), 0.0f);
        characterAnimator->CrossFade("Knife Attack", 0.05f,
                                     characterAnimator->GetLayerIndex("Layer Actions Arm Right"), 0.0f);
    }
}

void Character::SetHolstered(bool value) {
    holstered = value;
    if (characterAnimator) {
        characterAnimator->SetBool("Holstered", holstered);
    }
}

// FireOnce raises the flag after a shot, and until it is cleared the gates hold back firing,
// reloading, running and weapon changes.
void Character::UpdateBolt(bool value) {
    bolting = value;
    if (characterAnimator) {
        characterAnimator->SetBool(AHashes::Bolt, bolting);
    }
}

void Character::StartEquip(int index) {
    StartRoutine(Equip(index));
}

void Character::EquipLoot(int indexNext) {
    // Without an inventory -1 stands for "nothing equipped".
    const int equipped = inventory ? inventory->GetEquippedIndex() : -1;
    const bool canChange = CanChangeWeapon();
    // A different slot is dropped, not queued, when an action is in the way. The slot already in
    // hand gets its rounds even in the middle of an action.
    if (indexNext != equipped && canChange) {
        StartEquip(indexNext);
    }
    if (indexNext == equipped) {
        FillAmmunition(0); // a full magazine
    }
}

engine::Routine Character::Equip(int index) {
    if (index == 0) {
        FlyEnergy = 1.0f; // slot 0 is the flight refill, never a weapon change
        co_return;
    }
    // Puts the current weapon away first and resumes once `holstering` has cleared, so the swap
    // happens out of sight. An already holstered weapon skips the wait.
    if (!holstered) {
        holstering = true;
        SetHolstered(true);
        co_await engine::WaitUntil{[this] { return !holstering; }};
    }
    SetHolstered(false);
    if (characterAnimator) {
        characterAnimator->Play("Unholster", layerHolster, 0.0f);
    }
    if (inventory) {
        inventory->Equip(index);
    }
    // The order matters: the refresh reads what the inventory has just equipped, and the filling
    // acts on the refreshed equippedWeapon. Filled earlier, the rounds would go to the old weapon.
    RefreshWeaponSetup();
    FillAmmunition(0);
}

engine::Routine Character::TryReloadAutomatic() {
    if (equippedWeapon) {
        co_await engine::WaitSeconds{equippedWeapon->GetAutomaticallyReloadOnEmptyDelay()};
    }
    // The weapon in hand after the delay is the one reloaded, even if it was changed during the
    // wait.
    PlayReloadAnimation();
}

void Character::AdsRanmanWeapon() {
    // The reward slot skips an entry whose owner is gone, so the reward may use `this`.
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<Character>(this), [this] {
        // The + 1 is there because the upper bound is exclusive, so 16 can be drawn. The draw
        // happens when the reward runs, not when it is requested.
        StartEquip(engine::Random::Range(0, kRandomWeaponMax + 1));
    });
}

void Character::AdsReload() {
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<Character>(this), [this] {
        StartRoutine(TryReloadAutomatic());
    });
}

void Character::Grenade() {
    // Returns before the count is touched, so a throw that can't spawn a grenade costs none.
    if (!grenadePrefab || !cameraWorld) {
        return;
    }
    if (!grenadesUnlimited) {
        --grenadeCount;
    }
    const engine::Transform& camera = cameraWorld->GetTransform();
    GetEngine().Instantiate(*grenadePrefab, camera.GetPosition() + camera.Forward() * grenadeSpawnOffset,
                            camera.GetRotation());
}

// -------------------------------------------------------------------------------------------
// Animation-event entry points

void Character::EjectCasing() {
    if (equippedWeapon) {
        equippedWeapon->EjectCasing();
    }
}

void Character::FillAmmunition(int amount) {
    if (equippedWeapon) {
        equippedWeapon->FillAmmunition(amount);
    }
}

void Character::SetActiveMagazine(int active) {
    if (equippedWeaponMagazine) {
        // The clip event passes a number: 0 hides the magazine, anything else shows it.
        equippedWeaponMagazine->GetGameObject().SetActive(active != 0);
    }
}

void Character::SetSlideBack(int back) {
    if (equippedWeapon) {
        equippedWeapon->SetSlideBack(back);
    }
}

void Character::SetActiveKnife(int active) {
    if (knife) {
        knife->SetActive(active != 0);
    }
}

// -------------------------------------------------------------------------------------------
// Input handlers
//
// While the cursor is free the handlers ignore their input, except that a release always ends
// its hold (fire, aim, run, flight): a hold that began before "Lock Cursor" would otherwise
// outlast the button, and an automatic weapon would empty itself.

void Character::OnTryFire(const engine::InputActionContext& context) {
    if (context.phase == Phase::Canceled) {
        // A GravityGun weapon acts on the release too, so it has to be told here; ordinary weapons
        // just lose the hold.
        if (equippedWeapon && equippedWeapon->GravityGun) {
            equippedWeapon->OtherFireOver();
        }
        holdingButtonFire = false;
        shotsFired = 0;
        return;
    }
    if (!cursorLocked) {
        return;
    }
    if (context.phase == Phase::Started) {
        // Started only records the hold, which OnFrame reads for automatic fire. Single shots and
        // dry shots wait for Performed below.
        holdingButtonFire = true;
        shotsFired = 0;
        return;
    }
    if (context.phase != Phase::Performed || !CanPlayAnimationFire() || !equippedWeapon) {
        return;
    }
    // Tested before the ammunition, so this weapon fires even when it has none.
    if (equippedWeapon->GravityGun) {
        FireOnce();
    } else if (!equippedWeapon->HasAmmunition()) {
        FireEmpty();
    } else if (equippedWeapon->IsAutomatic()) {
        shotsFired = 0; // automatic fire comes from the frame step
    } else if (Now() - lastShotTime > 60.0f / equippedWeapon->GetRateOfFire()) {
        FireOnce();
    }
}

void Character::OnTryPlayReload(const engine::InputActionContext& context) {
    if (cursorLocked && context.phase == Phase::Performed && CanPlayAnimationReload()) {
        PlayReloadAnimation();
    }
}

void Character::OnTryInspect(const engine::InputActionContext& context) {
    if (cursorLocked && context.phase == Phase::Performed && CanPlayAnimationInspect()) {
        Inspect();
    }
}

// Two modes share one flag. With holdToAim the flag follows the button, from Started to Canceled;
// otherwise each Performed flips it and the release is ignored. The flag is only a wish, which
// OnFrame combines with CanAim.
void Character::OnTryAiming(const engine::InputActionContext& context) {
    if (context.phase == Phase::Canceled) {
        if (holdToAim) {
            holdingButtonAim = false;
        }
    } else if (!cursorLocked) {
        return;
    } else if (context.phase == Phase::Started && holdToAim) {
        holdingButtonAim = true;
    } else if (context.phase == Phase::Performed && !holdToAim) {
        holdingButtonAim = !holdingButtonAim;
    }
}

// Works as OnTryAiming does, with holdToRun choosing the mode and CanRun having the last word in
// each frame.
void Character::OnTryRun(const engine::InputActionContext& context) {
    if (context.phase == Phase::Canceled) {
        if (holdToRun) {
            holdingButtonRun = false;
        }
    } else if (!cursorLocked) {
        return;
    } else if (context.phase == Phase::Started && holdToRun) {
        holdingButtonRun = true;
    } else if (context.phase == Phase::Performed && !holdToRun) {
        holdingButtonRun = !holdingButtonRun;
    }
}

void Character::OnTryHolster(const engine::InputActionContext& context) {
    if (!cursorLocked) {
        return;
    }
    if (context.phase == Phase::Started && CanPlayAnimationHolster() && holstered) {
        SetHolstered(false);
        holstering = true;
    } else if (context.phase == Phase::Performed && CanPlayAnimationHolster()) {
        SetHolstered(!holstered);
        holstering = true;
    }
}

void Character::OnTryThrowGrenade(const engine::InputActionContext& context) {
    if (cursorLocked && context.phase == Phase::Performed && CanPlayAnimationGrenadeThrow()) {
        PlayGrenadeThrow();
    }
}

void Character::OnTryMelee(const engine::InputActionContext& context) {
    if (cursorLocked && context.phase == Phase::Performed && CanPlayAnimationMelee()) {
        PlayMelee();
    }
}

void Character::OnTryJump(const engine::InputActionContext& context) {
    if (!movementBehaviour) {
        return;
    }
    // The press jumps at once and a completed hold goes on into flight. The kind is checked so
    // that the end of another interaction on this action can't stop a flight.
    const bool fromHold = context.interaction.kind == engine::InputInteraction::Kind::Hold;
    if (context.phase == Phase::Canceled) {
        if (fromHold) {
            Flying = false;
            movementBehaviour->FlyEnd();
        }
    } else if (!cursorLocked) {
        return;
    } else if (context.phase == Phase::Started) {
        movementBehaviour->Jump();
    } else if (context.phase == Phase::Performed && fromHold && FlyEnergy > 0.0f) {
        movementBehaviour->Fly();
        Flying = true;
    }
}

void Character::OnTryInventoryNext(const engine::InputActionContext& context) {
    if (!cursorLocked || context.phase != Phase::Performed || !inventory) {
        return;
    }
    // A scroll carries a Vector2, whose negative y steps back; a plain button has no direction and
    // steps forward.
    const bool forward = context.valueType != engine::InputValueType::Vector2 || context.value.y >= 0.0f;
    const int target = forward ? inventory->GetNextIndex() : inventory->GetLastIndex();
    // If the step leads back to the slot in hand, nothing is started, so the same weapon isn't put
    // away and drawn again.
    if (target != inventory->GetEquippedIndex() && CanChangeWeapon()) {
        StartEquip(target);
    }
}

void Character::OnLockCursor(const engine::InputActionContext& context) {
    if (context.phase == Phase::Performed) {
        cursorLocked = !cursorLocked;
        cursorFreedForPanel = false; // Esc over a panel closes it; it never opens one
    }
}

void Character::OnMove(const engine::InputActionContext& context) {
    // A free cursor stores zero, which also keeps CanRun from allowing a sprint.
    axisMovement = cursorLocked ? context.ReadValueVector2() : engine::Vec2(0.0f);
}

// Does nothing, because OnFrame reads the mouse axes itself and fills axisLook from them.
void Character::OnLook(const engine::InputActionContext&) {}

void Character::OnUpdateTutorial(const engine::InputActionContext& context) {
    // Visible for as long as the button is held, whether or not the cursor is locked.
    if (context.phase == Phase::Started) {
        tutorialTextVisible = true;
    } else if (context.phase == Phase::Canceled) {
        tutorialTextVisible = false;
    }
}

} // namespace Vantor::Tessark
