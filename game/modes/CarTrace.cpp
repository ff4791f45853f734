/*
 * Adds the car's state to the engine's trace through a callback held from construction to
 * destruction. Track only swaps the car being watched, and Write reads that car afresh for each
 * frame, leaving the frame untouched when there is none active.
 */
#include "game/modes/CarTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheeledVehicle.h"
#include "game/modes/CarUserControl.h"

CarTrace::CarTrace(engine::Engine& engine) : engine_(engine) {
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

CarTrace::~CarTrace() {
    // The callback captures `this`, so it has to be gone before the object is.
    engine_.GetTrace().Remove(token_);
}

// Created on first use, so the trace callback is registered only once some caller asks for the
// system.
CarTrace& CarTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<CarTrace>()) {
        return *trace;
    }
    return engine.AddSystem<CarTrace>(engine);
}

void CarTrace::Track(CarUserControl& car) {
    car_ = &car;
}

void CarTrace::Write(nlohmann::json& frame) const {
    const CarUserControl* car = car_.Get();
    if (!car || !car->IsActiveAndEnabled()) {
        return; // no car in the scene, or parked out of it
    }
    const engine::Vec3 pos = car->GetTransform().GetPosition();
    const engine::WheeledVehicle* vehicle = car->m_Car.Get();
    frame["car"] = {
        {"pos", {pos.x, pos.y, pos.z}},
        {"speed", vehicle ? vehicle->GetForwardSpeed() : 0.0f},
        {"throttle", car->Throttle},
        {"steer", car->Light},
        // Degrees, as the player's: the body's heading, positive turned right of the map's +Z.
        {"yaw", engine::math::DeltaAngle(0.0f, car->GetTransform().GetEulerAngles().y)},
    };
}
