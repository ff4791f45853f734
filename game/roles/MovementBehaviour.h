#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

// The player's movement as the character, the stance inputs, the motions and the display see it.
class MovementBehaviour : public engine::Component {
public:
    virtual float GetLastJumpTime() const = 0; // seconds of game time
    virtual float GetMultiplierForward() const = 0;
    virtual float GetMultiplierSideways() const = 0;
    virtual float GetMultiplierBackwards() const = 0;
    virtual engine::Vec3 GetVelocity() const = 0; // m/s, the capsule's last actual motion
    virtual bool IsGrounded() const = 0;
    virtual bool WasGrounded() const = 0;
    virtual bool IsJumping() const = 0;
    virtual bool IsCrouching() const = 0;
    virtual void Jump() = 0;
    virtual void Fly() = 0;
    virtual void FlyEnd() = 0;
    virtual void Crouch(bool crouching) = 0;
    virtual void TryCrouch(bool value) = 0;
    virtual void TryToggleCrouch() = 0;

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnPhysicsStep() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
