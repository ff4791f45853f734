#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One collider that a CharacterController touched during a Move, delivered through
// OnControllerHit after the move has finished. Valid during the call.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;     // the collider touched
    Rigidbody* rigidbody = nullptr;   // its body, if any
    GameObject* gameObject = nullptr; // the collider's object
    Transform* transform = nullptr;   // the collider's transform
    Vec3 point{0.0f};                 // world space, on the touched surface
    Vec3 normal{0.0f};                // unit, out of the touched surface
    Vec3 moveDirection{0.0f};         // unit direction of the part of the move that touched it
    float moveLength = 0.0f;          // metres that part of the move asked for
};

} // namespace engine
