/*
 * Zeroes the car body's linear and angular velocity on every activation; without a Rigidbody it
 * does nothing.
 */
#include "game/modes/CarParking.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace content {

void CarParking::OnActivate() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vec3(0.0f));
        body->SetAngularVelocity(engine::Vec3(0.0f));
    }
}

} // namespace content
