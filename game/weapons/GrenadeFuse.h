#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/weapons/legacy/Blast.h"

namespace content {

// A thrown hand grenade: leaves along its own forward axis, bounces off what it hits, and after
// its fuse explodes: a blast of `blastRadius` (bodies pushed with `blastImpulse` falling off to
// the radius, every character's hit zone in reach killed, barrels, gas tanks and targets set
// off, the flash and the boom), then it logs where it went off and removes itself.
class GrenadeFuse : public engine::Component {
public:
    float throwSpeed = 15.0f;                      // m/s along the grenade's forward axis
    float throwLift = 3.0f;                        // m/s added straight up
    float fuse = 2.5f;                             // seconds of game time from the throw
    float blastRadius = 6.0f;                      // metres
    float blastImpulse = 18.0f;                    // newton-seconds at the centre, none at the radius
    float bounciness = 0.45f;                      // share of the approach speed given back at a contact
    const engine::Template* blastEffect = nullptr; // the flash and the boom; none: unseen, silent

    // Public so that a test or a chain reaction can set it off early.
    void Explode();

protected:
    void OnCreate() override;
    void OnContactBegin(const engine::Collision& collision) override;

private:
    bool exploded = false;
    Vantor::Tessark::Legacy::Blast blast;
};

} // namespace content
