#pragma once

// The car as the sandbox reaches it: its body (the object carrying the driving input among the
// car's descendants), the body's camera and exit point, and its two axes. The driving input
// names the camera `CarCamear` and the exit point `CatOut`; a driving input without those
// fields (an older one) is served by children of the body of the same names instead.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/modes/CarUserControl.h"

namespace sandboxcar {

// The driving input among `car`'s descendants, inactive ones too (the car waits switched off).
inline CarUserControl* Body(engine::GameObject& car) {
    return car.GetComponentInChildren<CarUserControl>(true);
}

inline engine::GameObject* ChildNamed(const engine::Component& body, std::string_view name) {
    engine::Transform* child = body.GetTransform().Find(name);
    return child ? &child->GetGameObject() : nullptr;
}

template <class Control = CarUserControl> engine::GameObject* Camera(Control& body) {
    if constexpr (requires { body.CarCamear.Get(); }) {
        return body.CarCamear.Get();
    } else {
        return ChildNamed(body, "CarCamear");
    }
}

template <class Control = CarUserControl> engine::GameObject* Exit(Control& body) {
    if constexpr (requires { body.CatOut.Get(); }) {
        return body.CatOut.Get();
    } else {
        return ChildNamed(body, "CatOut");
    }
}

// Sets the accelerator axis (-1 brake or reverse .. 1) and the steering axis (-1 left .. 1
// right); nothing for a driving input without axes.
template <class Control = CarUserControl> void SetThrottle(Control& body, float throttle) {
    if constexpr (requires { body.Throttle = throttle; }) {
        body.Throttle = throttle;
    }
}

template <class Control = CarUserControl> void SetSteer(Control& body, float steer) {
    if constexpr (requires { body.Light = steer; }) {
        body.Light = steer;
    }
}

} // namespace sandboxcar
