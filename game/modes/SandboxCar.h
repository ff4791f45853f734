#pragma once

// The car as the sandbox reaches it: its body (the object carrying the driving input among the
// car's descendants), the body's camera `CarCamear` and exit point `CatOut`, and its two axes.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/modes/CarUserControl.h"

namespace sandboxcar {

// The driving input among `car`'s descendants, inactive ones too (the car waits switched off).
inline CarUserControl* Body(engine::GameObject& car) {
    return car.GetComponentInChildren<CarUserControl>(true);
}

inline engine::GameObject* Camera(CarUserControl& body) {
    return body.CarCamear.Get();
}

inline engine::GameObject* Exit(CarUserControl& body) {
    return body.CatOut.Get();
}

// Sets the accelerator axis (-1 brake or reverse .. 1) and the steering axis (-1 left .. 1
// right).
inline void SetThrottle(CarUserControl& body, float throttle) {
    body.Throttle = throttle;
}

inline void SetSteer(CarUserControl& body, float steer) {
    body.Light = steer;
}

} // namespace sandboxcar
