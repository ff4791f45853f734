/*
 * Keeps two input axes and feeds them to the vehicle. The input handlers only write Throttle and
 * Light, whenever an action fires; OnPhysicsStep passes on whatever they last held. The last
 * handler to write an axis wins, since presses are not summed.
 */
#include "game/modes/CarUserControl.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheeledVehicle.h"
#include "game/core/Log.h"
#include "game/modes/CarTrace.h"

namespace {

// Performed holds the axis at `value`, canceled releases it; other phases change nothing.
void Hold(float& axis, const engine::InputAction::CallbackContext& context, float value) {
    if (context.performed()) {
        axis = value;
    } else if (context.canceled()) {
        axis = 0.0f;
    }
}

} // namespace

void CarUserControl::OnCreate() {
    m_Car = GetComponent<engine::WheeledVehicle>();
}

void CarUserControl::OnFirstFrame() {
    CarTrace::Get(GetEngine()).Track(*this);
}

void CarUserControl::OnPhysicsStep() {
    engine::WheeledVehicle* car = m_Car.Get();
    if (!car) {
        // Reported once, as this would otherwise repeat every physics step.
        if (!reportedMissingCar_) {
            reportedMissingCar_ = true;
            Vantor::Tessark::Log::ReferenceError(*this, GetGameObject());
        }
        return;
    }
    // One axis both drives (its positive part) and brakes or reverses (its negative part).
    car->Move(Light, Throttle, Throttle, 0.0f);
}

void CarUserControl::OnMove(const Context& context) {
    const engine::Vec2 value = context.ReadValueVector2();
    Throttle = value.x;
    Light = value.y;
}

// Any phase other than performed writes 0, started included, whereas Hold leaves the axis alone
// then. "Light" performed gives Light = -1, "Right" gives +1, and an unknown name changes neither
// axis.
void CarUserControl::OnThrottle(const Context& context) {
    const std::string& name = context.GetActionName();
    engine::EngineLog::Info("111111111sadsad{}", name);
    const float on = context.performed() ? 1.0f : 0.0f;
    if (name == "Throttle") {
        Throttle = on;
    } else if (name == "Right") {
        Light = on;
    } else if (name == "Light") {
        Light = -on;
    } else if (name == "Break") {
        Throttle = -on;
    }
}

void CarUserControl::OnBrake(const Context& context) {
    Hold(Throttle, context, -1.0f);
}

void CarUserControl::OnLight(const Context& context) {
    Hold(Light, context, -1.0f);
}

void CarUserControl::OnRight(const Context& context) {
    Hold(Light, context, 1.0f);
}
