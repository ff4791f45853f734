#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sphere cast struck. The pointers are valid when the query returns; keep a
// Ref if the hit is used in a later frame.
struct RaycastHit {
    Vec3 point{0.0f};      // world space, metres; for a sphere cast, the contact on the surface
    Vec3 normal{0.0f};     // unit, pointing out of the struck surface
    float distance = 0.0f; // metres from the origin along the direction (sphere: of its centre)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, if any
    Transform* transform = nullptr; // the body's transform when there is one, else the collider's
};

} // namespace engine
