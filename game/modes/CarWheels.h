#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class WheeledVehicle;
}

namespace content {

// Poses the four drawn wheels of a car after every frame: each hub sits where its suspension
// holds it, the front hubs turn with the steering and every tyre rolls with the car's speed.
class CarWheels : public engine::Component {
public:
    // Per wheel, in the vehicle's order (front left, front right, rear left, rear right): the hub
    // node that steers and the tyre node under it that rolls.
    std::array<engine::Ref<engine::GameObject>, 4> hubs;
    std::array<engine::Ref<engine::GameObject>, 4> tyres;

    float RollAngle() const { return roll_; } // degrees, growing while the car goes forwards

protected:
    void OnAfterFrame() override;

private:
    float roll_ = 0.0f;
};

} // namespace content
