#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace content {

// A thrown hand grenade: leaves along its own forward axis, bounces off what it hits, and after
// its fuse pushes every dynamic rigid body with a collider within `blastRadius` away with an
// impulse that falls off linearly with the distance of the body's centre, logs where it went
// off and removes itself.
class GrenadeFuse : public engine::Component {
public:
    float throwSpeed = 15.0f;   // m/s along the grenade's forward axis
    float throwLift = 3.0f;     // m/s added straight up
    float fuse = 2.5f;          // seconds of game time from the throw
    float blastRadius = 6.0f;   // metres
    float blastImpulse = 18.0f; // newton-seconds at the centre, none at the radius
    float bounciness = 0.45f;   // share of the approach speed given back at a contact

    // Public so that a test or a chain reaction can set it off early.
    void Explode();

protected:
    void OnCreate() override;
    void OnContactBegin(const engine::Collision& collision) override;

private:
    bool exploded = false;
    std::vector<engine::Collider*> inBlast;
    std::vector<engine::Rigidbody*> pushed;
};

} // namespace content
