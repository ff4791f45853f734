#include "game/character/Character.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/character/AHashes.h"
#include "game/character/InventoryBehaviour.h"
#include "game/character/LowerWeapon.h"
#include "game/character/MovementBehaviour.h"
#include "game/core/PlayerPrefs.h"
#include "game/host/ADManager.h"
#include "game/weapons/AttachmentBehaviours.h"
#include "game/weapons/WeaponBehaviour.h"

namespace Vantor::Tessark {

namespace {
constexpr int kEmptiedWeaponSlot = 18;
constexpr int kRandomWeaponMax = 16; // rewarded random weapon: 0..16, 0 refills flight
} // namespace

float Character::Now() const {
    return static_cast<float>(GetTime().GameTime());
}

// -------------------------------------------------------------------------------------------
// Lifecycle and the frame step

void Character::OnCreate() {
    cursorLocked = true;
    movementBehaviour = GetComponent<MovementBehaviour>();
    if (inventory) {
        inventory->Init(weaponIndexEquippedAtStart);
    }
    RefreshWeaponSetup();
}

void Character::OnFirstFrame() {
    if (PlayerPrefs::GetInt("BuyFly", 0) == 1) {
        FlyEnergy = 1.0f;
    }
    grenadeCount = grenadeTotal;
    if (knife) {
        knife->SetActive(false);
    }
    if (characterAnimator) {
        layerHolster = characterAnimator->GetLayerIndex("Layer Holster");
        layerActions = characterAnimator->GetLayerIndex("Layer Actions");
        layerOverlay = characterAnimator->GetLayerIndex("Layer Overlay");
    }
}

void Character::OnFrame() {
    const float dt = GetTime().DeltaTime();
    engine::InputSystem& input = engine::InputSystem::Get(GetEngine());
    axisLook.y = 2.0f * input.GetAxis("Mouse Y");
    axisLook.x = 2.0f * input.GetAxis("Mouse X");

    if (Flying) {
        FlyEnergy -= 0.1f * dt;
    }
    if (FlyEnergy <= 0.0f) {
        if (movementBehaviour) {
            movementBehaviour->FlyEnd();
        }
        Flying = false;
    }

    aiming = holdingButtonAim && CanAim();
    running = holdingButtonRun && CanRun();

    if (equippedWeaponScope) {
        if (aiming && !wasAiming) {
            equippedWeaponScope->OnAim();
        } else if (!aiming && wasAiming) {
            equippedWeaponScope->OnAimStop();
        }
    }

    if (holdingButtonFire && equippedWeapon) {
        if (CanPlayAnimationFire() && equippedWeapon->HasAmmunition() && equippedWeapon->IsAutomatic()) {
            if (Now() - lastShotTime > 60.0f / equippedWeapon->GetRateOfFire()) {
                FireOnce();
            }
        } else {
            shotsFired = 0;
        }
    }

    UpdateAnimator();

    if (characterAnimator) {
        aimingAlpha = characterAnimator->GetFloat(AHashes::AimingAlpha);
    }
    const float runningTarget = running ? 1.0f : 0.0f;
    runningAlpha += (runningTarget - runningAlpha) * engine::math::Clamp01(runningInterpolationSpeed * dt);

    const float aimWorld = equippedWeapon ? equippedWeapon->GetFieldOfViewMultiplierAim() : 1.0f;
    const float aimWeapon = equippedWeapon ? equippedWeapon->GetFieldOfViewMultiplierAimWeapon() : 1.0f;
    const float aimT = engine::math::Clamp01(aimingAlpha);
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
    if (equippedWeapon && animator->GetBool("Reloading") &&
        equippedWeapon->GetAmmunitionTotal() - equippedWeapon->GetAmmunitionCurrent() <= 0) {
        animator->SetBool("Reloading", false);
        if (engine::Animator* weaponAnimator = equippedWeapon->GetAnimator().Get()) {
            weaponAnimator->SetBool("Reloading", false);
        }
    }
    animator->SetFloat(AHashes::LeaningForward, engine::math::Clamp01(axisMovement.y), 0.5f, dt);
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
    weaponAttachmentManager = equippedWeapon->GetAttachmentManager();
    if (!weaponAttachmentManager) {
        return;
    }
    equippedWeaponScope = weaponAttachmentManager->GetEquippedScope();
    equippedWeaponMagazine = weaponAttachmentManager->GetEquippedMagazine();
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
    return !(holstered || holstering || meleeing || throwingGrenade || reloading || bolting || inspecting);
}

bool Character::CanPlayAnimationMelee() const {
    return CanPlayAnimationFire();
}

bool Character::CanPlayAnimationInspect() const {
    return CanPlayAnimationFire();
}

bool Character::CanPlayAnimationGrenadeThrow() const {
    return CanPlayAnimationFire() && (grenadesUnlimited || grenadeCount != 0);
}

bool Character::CanPlayAnimationReload() const {
    if (reloading || meleeing || bolting || throwingGrenade || inspecting) {
        return false;
    }
    return !(equippedWeapon && !equippedWeapon->CanReloadWhenFull() && equippedWeapon->IsFull());
}

bool Character::CanPlayAnimationHolster() const {
    return !(meleeing || throwingGrenade || reloading || bolting || inspecting);
}

bool Character::CanChangeWeapon() const {
    return !(holstering || meleeing || throwingGrenade || reloading || bolting || inspecting);
}

bool Character::CanAim() const {
    if (holstered || inspecting || meleeing || throwingGrenade || holstering) {
        return false;
    }
    return !(reloading && equippedWeapon && !equippedWeapon->CanReloadAimed());
}

bool Character::CanRun() const {
    if (inspecting || bolting || IsCrouching() || meleeing || throwingGrenade || reloading || aiming) {
        return false;
    }
    if (holdingButtonFire && equippedWeapon && equippedWeapon->HasAmmunition()) {
        return false;
    }
    if (axisMovement.y <= 0.0f) {
        return false;
    }
    return std::abs(std::abs(axisMovement.x) - 1.0f) >= 0.01f;
}

// -------------------------------------------------------------------------------------------
// Actions

void Character::FireOnce() {
    ++shotsFired;
    lastShotTime = Now();
    const float multiplier =
        aiming && equippedWeaponScope ? equippedWeaponScope->GetMultiplierSpread() : 1.0f;
    equippedWeapon->Fire(multiplier);
    if (characterAnimator) {
        characterAnimator->CrossFade("Fire", 0.05f, layerOverlay, 0.0f);
    }
    if (equippedWeapon->IsBoltAction() && equippedWeapon->HasAmmunition()) {
        UpdateBolt(true);
    }
    if (!equippedWeapon->HasAmmunition() && !equippedWeapon->GravityGun) {
        StartEquip(kEmptiedWeaponSlot);
    }
}

void Character::FireEmpty() {
    lastShotTime = Now();
    if (characterAnimator) {
        characterAnimator->CrossFade("Fire Empty", 0.05f, layerOverlay, 0.0f);
    }
}

void Character::PlayReloadAnimation() {
    if (!equippedWeapon) {
        return;
    }
    const char* state = equippedWeapon->HasCycledReload() ? "Reload Open"
                        : equippedWeapon->HasAmmunition() ? "Reload"
                                                          : "Reload Empty";
    if (characterAnimator) {
        characterAnimator->Play(state, layerActions, 0.0f);
    }
    reloading = true;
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

void Character::UpdateBolt(bool value) {
    bolting = value;
    if (characterAnimator) {
        characterAnimator->SetBool(AHashes::Bolt, bolting);
    }
}

void Character::StartEquip(int index) {
    StartRoutine(Equip(index));
}

engine::Routine Character::Equip(int index) {
    if (index == 0) {
        FlyEnergy = 1.0f; // slot 0 is the flight refill, never a weapon change
        co_return;
    }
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
    RefreshWeaponSetup();
    FillAmmunition(0);
}

engine::Routine Character::TryReloadAutomatic() {
    if (equippedWeapon) {
        co_await engine::WaitSeconds{equippedWeapon->GetAutomaticallyReloadOnEmptyDelay()};
    }
    PlayReloadAnimation();
}

void Character::AdsRanmanWeapon() {
    // The reward slot skips an entry whose owner is gone, so the reward may use `this`.
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<Character>(this), [this] {
        StartEquip(engine::Random::Range(0, kRandomWeaponMax + 1));
    });
}

void Character::AdsReload() {
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<Character>(this), [this] {
        StartRoutine(TryReloadAutomatic());
    });
}

void Character::Grenade() {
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
// Input handlers (phase numbers: 2 started, 3 performed, 4 canceled)

void Character::OnTryFire(const engine::InputActionContext& context) {
    if (!cursorLocked) {
        return;
    }
    switch (context.GetPhaseNumber()) {
    case 2:
        holdingButtonFire = true;
        shotsFired = 0;
        break;
    case 3:
        if (!CanPlayAnimationFire() || !equippedWeapon) {
            break;
        }
        if (equippedWeapon->GravityGun) {
            FireOnce();
        } else if (!equippedWeapon->HasAmmunition()) {
            FireEmpty();
        } else if (equippedWeapon->IsAutomatic()) {
            shotsFired = 0; // automatic fire comes from the frame step
        } else if (Now() - lastShotTime > 60.0f / equippedWeapon->GetRateOfFire()) {
            FireOnce();
        }
        break;
    case 4:
        if (equippedWeapon && equippedWeapon->GravityGun) {
            equippedWeapon->OtherFireOver();
        }
        holdingButtonFire = false;
        shotsFired = 0;
        break;
    default:
        break;
    }
}

void Character::OnTryPlayReload(const engine::InputActionContext& context) {
    if (cursorLocked && context.GetPhaseNumber() == 3 && CanPlayAnimationReload()) {
        PlayReloadAnimation();
    }
}

void Character::OnTryInspect(const engine::InputActionContext& context) {
    if (cursorLocked && context.GetPhaseNumber() == 3 && CanPlayAnimationInspect()) {
        Inspect();
    }
}

void Character::OnTryAiming(const engine::InputActionContext& context) {
    if (!cursorLocked) {
        return;
    }
    const int phase = context.GetPhaseNumber();
    if (phase == 2 && holdToAim) {
        holdingButtonAim = true;
    } else if (phase == 3 && !holdToAim) {
        holdingButtonAim = !holdingButtonAim;
    } else if (phase == 4 && holdToAim) {
        holdingButtonAim = false;
    }
}

void Character::OnTryRun(const engine::InputActionContext& context) {
    if (!cursorLocked) {
        return;
    }
    const int phase = context.GetPhaseNumber();
    if (phase == 2 && holdToRun) {
        holdingButtonRun = true;
    } else if (phase == 3 && !holdToRun) {
        holdingButtonRun = !holdingButtonRun;
    } else if (phase == 4 && holdToRun) {
        holdingButtonRun = false;
    }
}

void Character::OnTryHolster(const engine::InputActionContext& context) {
    if (!cursorLocked) {
        return;
    }
    const int phase = context.GetPhaseNumber();
    if (phase == 2 && CanPlayAnimationHolster() && holstered) {
        SetHolstered(false);
        holstering = true;
    } else if (phase == 3 && CanPlayAnimationHolster()) {
        SetHolstered(!holstered);
        holstering = true;
    }
}

void Character::OnTryThrowGrenade(const engine::InputActionContext& context) {
    if (cursorLocked && context.GetPhaseNumber() == 3 && CanPlayAnimationGrenadeThrow()) {
        PlayGrenadeThrow();
    }
}

void Character::OnTryMelee(const engine::InputActionContext& context) {
    if (cursorLocked && context.GetPhaseNumber() == 3 && CanPlayAnimationMelee()) {
        PlayMelee();
    }
}

void Character::OnTryJump(const engine::InputActionContext& context) {
    if (!cursorLocked || !movementBehaviour) {
        return;
    }
    const bool fromHold = context.interaction.kind == engine::InputInteraction::Kind::Hold;
    switch (context.GetPhaseNumber()) {
    case 2:
        movementBehaviour->Jump();
        break;
    case 3:
        if (fromHold && FlyEnergy > 0.0f) {
            movementBehaviour->Fly();
            Flying = true;
        }
        break;
    case 4:
        if (fromHold) {
            Flying = false;
            movementBehaviour->FlyEnd();
        }
        break;
    default:
        break;
    }
}

void Character::OnTryInventoryNext(const engine::InputActionContext& context) {
    if (!cursorLocked || context.GetPhaseNumber() != 3 || !inventory) {
        return;
    }
    const bool forward = context.valueType != engine::InputValueType::Vector2 || context.value.y >= 0.0f;
    const int target = forward ? inventory->GetNextIndex() : inventory->GetLastIndex();
    if (target != inventory->GetEquippedIndex() && CanChangeWeapon()) {
        StartEquip(target);
    }
}

void Character::OnLockCursor(const engine::InputActionContext& context) {
    if (context.GetPhaseNumber() == 3) {
        cursorLocked = !cursorLocked;
    }
}

void Character::OnMove(const engine::InputActionContext& context) {
    axisMovement = cursorLocked ? context.ReadValueVector2() : engine::Vec2(0.0f);
}

void Character::OnLook(const engine::InputActionContext&) {}

void Character::OnUpdateTutorial(const engine::InputActionContext& context) {
    if (context.GetPhaseNumber() == 2) {
        tutorialTextVisible = true;
    } else if (context.GetPhaseNumber() == 4) {
        tutorialTextVisible = false;
    }
}

} // namespace Vantor::Tessark
