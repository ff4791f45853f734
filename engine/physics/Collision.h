#pragma once

#include <array>
#include <cstddef>

#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0.0f};        // world space, on the other collider's surface
    Vec3 normal{0.0f};       // unit, from the other collider towards the receiving one
    float separation = 0.0f; // metres; negative while the two overlap
};

// A solid contact that began in the last physics step, as seen by one of the two colliders:
// everything here describes the other one. Passed to OnContactBegin; valid during the call.
struct Collision {
    static constexpr size_t kMaxContacts = 4;

    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its body, if any
    GameObject* gameObject = nullptr; // the other collider's object
    Transform* transform = nullptr;   // the other body's transform, else the other collider's
    Vec3 relativeVelocity{0.0f};      // m/s, other's velocity minus the receiver's
    std::array<ContactPoint, kMaxContacts> contacts{};
    size_t contactCount = 0;

    const ContactPoint& GetContact(size_t index) const { return contacts[index]; }
};

} // namespace engine
