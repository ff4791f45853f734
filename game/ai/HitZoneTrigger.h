#pragma once

#include "engine/core/Component.h"

class AI;

// Marks a contact collider (its object tagged "HitZone") with the character that owns it, so
// that whoever touches it can ask whether that character is dangerous. Templates put it on the
// same object as the owning AI, which is what a projectile that strikes the zone looks for.
class HitZoneTrigger : public engine::Component {
public:
    engine::Ref<AI> aI;
};
