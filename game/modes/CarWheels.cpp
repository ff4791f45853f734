/*
 * Derives the drawn wheels' pose from the vehicle after each frame, with one roll angle shared by
 * all four tyres.
 */
#include "game/modes/CarWheels.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheeledVehicle.h"

namespace content {

void CarWheels::OnAfterFrame() {
    const auto* vehicle = GetComponent<engine::WheeledVehicle>();
    if (!vehicle) {
        return;
    }
    // Arc length over radius; kept within one turn so that the angle never loses precision.
    const float turned = vehicle->GetForwardSpeed() * GetTime().DeltaTime() / vehicle->wheelRadius;
    // fmod keeps the sign: 350 plus 20 degrees becomes 10, while reversing from 0 runs down
    // towards -360.
    roll_ = std::fmod(roll_ + glm::degrees(turned), 360.0f);
    for (int i = 0; i < 4; ++i) {
        const auto wheel = static_cast<size_t>(i);
        if (engine::GameObject* hub = hubs[wheel].Get()) {
            hub->GetTransform().SetLocalPosition(vehicle->GetWheelCentre(i));
            // Indices 0 and 1 are the front pair. Steering stays on the hub and roll on the tyre
            // below it, so the two rotations never mix in one set of Euler angles.
            hub->GetTransform().SetLocalEulerAngles({0.0f, i < 2 ? vehicle->GetSteerAngle() : 0.0f, 0.0f});
        }
        if (engine::GameObject* tyre = tyres[wheel].Get()) {
            tyre->GetTransform().SetLocalEulerAngles({roll_, 0.0f, 0.0f});
        }
    }
}

} // namespace content
