#pragma once

// A player stripped to its roles, for tests of what reads a player (the feel's motions, the
// footsteps, the HUD): a character, a movement and an inventory whose answers the test sets,
// and one weapon of the test's own type in hand, on an object "Weapon" under "Player".

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/MovementBehaviour.h"
#include "tests/game/TestDoubles.h"

namespace playerrig {

using namespace Vantor::Tessark;

struct RigCharacter final : testdoubles::StubCharacter {
    bool aiming = false, crouching = false, holstered = false, running = false, inspecting = false,
         reloading = false, meleeing = false, grenade = false, lowered = false, locked = true,
         tutorial = false;
    int shots = 0;
    engine::Vec2 look{0.0f};
    engine::Vec2 move{0.0f};
    engine::Ref<InventoryBehaviour> inventory;

    int GetShotsFired() const override { return shots; }
    bool IsLowered() const override { return lowered; }
    engine::Ref<InventoryBehaviour> GetInventory() const override { return inventory; }
    bool IsRunning() const override { return running; }
    bool IsHolstered() const override { return holstered; }
    bool IsCrouching() const override { return crouching; }
    bool IsReloading() const override { return reloading; }
    bool IsThrowingGrenade() const override { return grenade; }
    bool IsMeleeing() const override { return meleeing; }
    bool IsAiming() const override { return aiming; }
    bool IsCursorLocked() const override { return locked; }
    bool IsTutorialTextVisible() const override { return tutorial; }
    bool IsInspecting() const override { return inspecting; }
    engine::Vec2 GetInputLook() const override { return look; }
    engine::Vec2 GetInputMovement() const override { return move; }
};

// Ground contact, jumping and the capsule's velocity as the test sets them.
struct RigMovement final : MovementBehaviour {
    bool grounded = true;
    bool jumping = false;
    float lastJumpTime = 0.0f;
    engine::Vec3 velocity{0.0f};
    float GetLastJumpTime() const override { return lastJumpTime; }
    float GetMultiplierForward() const override { return 1.0f; }
    float GetMultiplierSideways() const override { return 1.0f; }
    float GetMultiplierBackwards() const override { return 1.0f; }
    engine::Vec3 GetVelocity() const override { return velocity; }
    bool IsGrounded() const override { return grounded; }
    bool WasGrounded() const override { return grounded; }
    bool IsJumping() const override { return jumping; }
    bool IsCrouching() const override { return false; }
    void Jump() override {}
    void Fly() override {}
    void FlyEnd() override {}
    void Crouch(bool) override {}
    void TryCrouch(bool) override {}
    void TryToggleCrouch() override {}
};

// Holds one weapon, always in hand.
struct RigInventory final : InventoryBehaviour {
    engine::Ref<WeaponBehaviour> equipped;
    int GetLastIndex() const override { return 0; }
    int GetNextIndex() const override { return 0; }
    engine::Ref<WeaponBehaviour> GetEquipped() const override { return equipped; }
    int GetEquippedIndex() const override { return 0; }
    void Init(int) override {}
    engine::Ref<WeaponBehaviour> Equip(int) override { return equipped; }
};

// Builds the player in `engine`; call it inside the caller's build batch.
template <class Weapon> struct PlayerRig {
    engine::GameObject* player = nullptr;
    RigMovement* movement = nullptr;
    RigCharacter* character = nullptr;
    RigInventory* inventory = nullptr;
    Weapon* weapon = nullptr;

    explicit PlayerRig(engine::Engine& engine) {
        player = &engine.CreateObject("Player");
        movement = &player->AddComponent<RigMovement>();
        character = &player->AddComponent<RigCharacter>();
        inventory = &player->AddComponent<RigInventory>();
        weapon = &engine.CreateObject("Weapon", &player->GetTransform()).AddComponent<Weapon>();
        inventory->equipped = weapon;
        character->inventory = inventory;
    }
};

} // namespace playerrig
