/*
 * Turns the player's input into motion of the character controller. Each frame OnFrame refreshes
 * the character, the weapon and the ground state, and MoveCharacter then builds a target velocity,
 * steers the stored velocity toward it and moves the controller once. Jump, Fly and Crouch do not
 * move anything themselves: they change the velocity, flags or capsule that the next move uses.
 * Landing and take-off are found by comparing isGrounded with wasGrounded.
 */
#include "game/character/Movement.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

void Movement::OnCreate() {
    playerCharacter = ServiceLocator::Current(GetEngine())->Get<IGameModeService>().GetPlayerCharacter();
}

void Movement::OnFirstFrame() {
    controller = GetComponent<engine::CharacterController>();
    if (controller) {
        // Remembered so that Crouch(false) can restore the height the controller began with.
        standingHeight = controller->GetHeight();
    }
    const engine::Ref<engine::GameObject>& anchor =
        MyplayerEnum == PlayerEnum::Hunman ? HunmanCamTrans : NextbotsCamTrans;
    if (CamTrans && anchor) {
        CamTrans->GetTransform().SetPosition(anchor->GetTransform().GetPosition());
    }
}

engine::Vec3 Movement::GetVelocity() const {
    return controller ? controller->GetVelocity() : engine::Vec3(0.0f);
}

bool Movement::IsGrounded() const {
    return controller && controller->IsGrounded();
}

void Movement::OnFrame() {
    if (!playerCharacter) {
        // The character may be created after us in the same scene: look again until it exists.
        playerCharacter = ServiceLocator::Current(GetEngine())->Get<IGameModeService>().GetPlayerCharacter();
        if (!playerCharacter) {
            return;
        }
    }
    engine::Ref<InventoryBehaviour> inventory = playerCharacter->GetInventory();
    equippedWeapon = inventory ? inventory->GetEquipped() : nullptr;

    isGrounded = IsGrounded();
    const float now = static_cast<float>(GetTime().GameTime());
    if (isGrounded && !wasGrounded) {
        jumping = false;
        lastJumpTime = 0.0f;
    } else if (!isGrounded && wasGrounded) {
        lastJumpTime = now;
    }
    if (!Flying) {
        // Runs only once Flying is off; MoveCharacter withholds gravity until it reaches 0.
        lastFlyTime -= GetTime().DeltaTime();
    }
    MoveCharacter();
    // Must come after MoveCharacter, which still needs the previous frame's value to notice
    // walking off an edge.
    wasGrounded = isGrounded;
}

void Movement::MoveCharacter() {
    if (!controller) {
        return;
    }
    const float dt = GetTime().DeltaTime();
    engine::Vec2 input = playerCharacter->GetInputMovement();
    // Only input longer than 1 is shortened: a diagonal (1, 1) becomes about (0.71, 0.71), while a
    // half-pushed stick keeps its slower speed.
    if (input.x * input.x + input.y * input.y > 1.0f) {
        input /= std::sqrt(input.x * input.x + input.y * input.y);
    }

    engine::Vec2 planar;
    // The order sets the precedence: running beats crouching, which beats aiming. Only plain
    // walking has separate sideways, forward and backward speeds.
    if (playerCharacter->IsRunning()) {
        planar = input * speedRunning;
    } else if (crouching) {
        planar = input * speedCrouching;
    } else if (playerCharacter->IsAiming()) {
        planar = input * speedAiming;
    } else {
        planar.x = input.x * speedWalking * walkingMultiplierSideways;
        planar.y =
            input.y * speedWalking * (input.y > 0.0f ? walkingMultiplierForward : walkingMultiplierBackwards);
    }
    engine::Vec3 target = GetTransform().TransformDirection(engine::Vec3(planar.x, 0.0f, planar.y));
    if (equippedWeapon) {
        target *= equippedWeapon->GetMultiplierMovementSpeed();
    }
    if (Flying) {
        target *= 2.0f;
    }

    if (isGrounded) {
        if (!jumping) {
            const bool hasTarget = target != engine::Vec3(0.0f);
            // Closes a share of the gap each frame: an acceleration of 9 at 0.02 s covers 0.18 of
            // it. The clamp stops a long frame from overshooting the target.
            const float t = engine::math::Clamp01((hasTarget ? acceleration : deceleration) * dt);
            velocity.x += (target.x - velocity.x) * t;
            velocity.z += (target.z - velocity.z) * t;
        }
    } else {
        if (wasGrounded && !jumping) {
            velocity.y = 0.0f; // walked off an edge this frame
        }
        // Steering adds speed toward the target but never past it: held for the ten seconds a
        // flight lasts, the bare sum would reach hundreds of metres a second. Speed the jump
        // carried from the ground is kept.
        const float planarBefore = glm::length(engine::Vec2(velocity.x, velocity.z));
        velocity += target * accelerationInAir * airControl * dt;
        // With 6 m/s carried from the ground and a target of 3, the limit stays 6; from a standing
        // jump it is 3.
        const float planarLimit = std::max(planarBefore, glm::length(engine::Vec2(target.x, target.z)));
        const engine::Vec2 planarAfter(velocity.x, velocity.z);
        if (glm::length(planarAfter) > planarLimit && planarLimit >= 0.0f) {
            const engine::Vec2 capped = glm::normalize(planarAfter) * planarLimit;
            velocity.x = capped.x;
            velocity.z = capped.y;
        }
        // The rise uses jumpGravity and the fall uses gravity, so the two halves of a jump can be
        // tuned apart.
        if (!Flying && lastFlyTime <= 0.0f) {
            velocity.y -= (velocity.y < 0.0f ? gravity : jumpGravity) * dt;
        }
    }

    // Grounded and not jumping: a fixed push down each frame keeps the capsule on slopes and steps.
    const float vertical = controller->IsGrounded() && !jumping ? -stickToGroundForce : velocity.y * dt;
    // The vertical part is already a distance for this frame, so only the horizontal parts are
    // multiplied by dt.
    controller->Move(engine::Vec3(velocity.x * dt, vertical, velocity.z * dt));
}

void Movement::Jump() {
    // Uses the ground state sampled by the last OnFrame, not a fresh query.
    if ((crouching && !canJumpWhileCrouching) || !isGrounded) {
        return;
    }
    // Suspends the push toward the ground, which would otherwise cancel the take-off while the
    // controller still reports ground. Landing clears it.
    jumping = true;
    // Makes the peak height about half of jumpForce, whatever jumpGravity is: 2 and 18 give 6 m/s,
    // which rises 36 / (2 * 18) = 1 m.
    velocity.y = std::sqrt(jumpForce * jumpGravity);
    lastJumpTime = static_cast<float>(GetTime().GameTime());
}

void Movement::Fly() {
    Flying = true;
    // A tenth of the jump's force gives about 0.32 of its take-off speed.
    velocity.y = std::sqrt(jumpForce * 0.1f * jumpGravity);
    // Gravity stays off for this one second after Flying is cleared.
    lastFlyTime = 1.0f;
}

void Movement::Crouch(bool value) {
    crouching = value;
    if (controller) {
        const float height = crouching ? crouchHeight : standingHeight;
        controller->SetHeight(height);
        // Centring at half the height keeps the capsule's bottom at the object's origin, so a
        // change of height moves only the top.
        controller->SetCenter(engine::Vec3(0.0f, height / 2.0f, 0.0f));
    }
}

void Movement::OnControllerHit(const engine::ControllerHit& hit) {
    if (hit.moveDirection.y > 0.0f && velocity.y > 0.0f) {
        velocity.y = 0.0f; // a ceiling stops the rise, flying too
    }
    if (hit.rigidbody) {
        // The push grows with the player's speed, and the added upward part tilts it off the
        // direction of the hit.
        const engine::Vec3 push =
            (hit.moveDirection + engine::math::kUp * 0.35f) * glm::length(velocity) * rigidbodyPushForce;
        hit.rigidbody->AddForceAtPosition(push, hit.point);
    }
}

} // namespace Vantor::Tessark
