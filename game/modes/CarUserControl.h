#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"

namespace engine {
class WheeledVehicle;
}

// The car's driving input, on the car body beside its WheeledVehicle; the same object is the
// car's entry zone (tagged "CarIn"). The car actions or the on-screen car buttons set two axes
// that go to the vehicle every physics step, whether or not anyone sits in the car, so an axis
// left non-zero keeps the car going. It also carries the two scene references the sandbox needs
// to put the player in and out: the car's camera and the exit point.
class CarUserControl : public engine::Component {
public:
    using Context = engine::InputAction::CallbackContext;

    engine::Ref<engine::WheeledVehicle> m_Car; // found at creation on the same object
    engine::Ref<engine::GameObject> CatOut;    // where the player is put on leaving the car
    engine::Ref<engine::GameObject> CarCamear; // switched on while the player drives
    float Throttle = 0.0f; // -1 .. 1: forwards when positive, brake then reverse when negative
    float Light = 0.0f;    // -1 .. 1: steering, -1 full left, +1 full right

    // Stores a two-axis value: x into Throttle, y into Light.
    void OnMove(const Context& context);
    // One handler for the four car actions, told apart by the action's name; every call is logged.
    void OnThrottle(const Context& context);
    // Per-action handlers: performed sets the axis, canceled sets it back to 0, started leaves it.
    void OnBrake(const Context& context);
    void OnLight(const Context& context);
    void OnRight(const Context& context);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    bool reportedMissingCar_ = false;
};
