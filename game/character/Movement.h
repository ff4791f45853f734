#pragma once

#include "engine/core/GameObject.h"
#include "game/character/PlayerEnum.h"
#include "game/roles/MovementBehaviour.h"

namespace engine {
class CharacterController;
}

namespace Vantor::Tessark {

class CharacterBehaviour;
class WeaponBehaviour;

// Turns the character's movement input into each frame's displacement of the capsule: stance
// speeds, ground acceleration and weak air steering, separate rising and falling gravities,
// jumps, the flight of a held jump, a push down to stay on the ground, and pushes on loose
// bodies. Collision, sliding and the grounded test are the capsule controller's.
class Movement : public MovementBehaviour {
public:
    engine::Ref<engine::GameObject> CamTrans;         // the camera anchor the first frame moves
    engine::Ref<engine::GameObject> HunmanCamTrans;   // anchor position for the human player type
    engine::Ref<engine::GameObject> NextbotsCamTrans; // anchor position for the nextbot player type
    PlayerEnum MyplayerEnum = PlayerEnum::Hunman;
    float acceleration = 9.0f;      // 1/s, on the ground with input
    float accelerationInAir = 3.0f; // air steering rate
    float deceleration = 11.0f;     // 1/s, on the ground without input
    float speedWalking = 4.0f;      // m/s
    float speedAiming = 3.2f;       // m/s
    float speedCrouching = 3.5f;    // m/s
    float speedRunning = 6.8f;      // m/s
    float walkingMultiplierForward = 1.0f;
    float walkingMultiplierSideways = 1.0f;
    float walkingMultiplierBackwards = 1.0f;
    float airControl = 0.8f;
    float gravity = 1.1f;     // m/s^2 while falling
    float jumpGravity = 1.0f; // m/s^2 while rising; also in the jump and flight speeds
    float jumpForce = 100.0f;
    float stickToGroundForce = 0.03f; // metres pushed down per grounded frame
    bool canCrouch = true;
    bool canCrouchWhileFalling = false;
    bool canJumpWhileCrouching = true;
    float crouchHeight = 1.0f; // m
    uint32_t crouchOverlapsMask = 0;
    float rigidbodyPushForce = 1.0f;
    bool Flying = false;

    float GetLastJumpTime() const override { return lastJumpTime; }
    float GetMultiplierForward() const override { return walkingMultiplierForward; }
    float GetMultiplierSideways() const override { return walkingMultiplierSideways; }
    float GetMultiplierBackwards() const override { return walkingMultiplierBackwards; }
    engine::Vec3 GetVelocity() const override;
    bool IsGrounded() const override;
    bool WasGrounded() const override { return wasGrounded; }
    bool IsJumping() const override { return jumping; }
    bool IsCrouching() const override { return crouching; }
    void Jump() override;
    void Fly() override;
    void FlyEnd() override { Flying = false; }
    void Crouch(bool value) override;
    void TryCrouch(bool) override {}
    void TryToggleCrouch() override { TryCrouch(!crouching); }

    engine::Vec3 GetIntegratedVelocity() const { return velocity; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnControllerHit(const engine::ControllerHit& hit) override;

private:
    void MoveCharacter();

    engine::Ref<engine::CharacterController> controller;
    engine::Ref<CharacterBehaviour> playerCharacter;
    engine::Ref<WeaponBehaviour> equippedWeapon;
    float standingHeight = 0.0f;
    engine::Vec3 velocity{0.0f}; // m/s, integrated here
    bool isGrounded = false;
    bool wasGrounded = false;
    bool jumping = false;
    bool crouching = false;
    float lastJumpTime = 0.0f; // seconds of game time
    float lastFlyTime = 0.0f;  // gravity is suspended while above 0
};

} // namespace Vantor::Tessark
