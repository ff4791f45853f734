#pragma once

// The sandbox's car: a small red hatchback on the engine's wheeled vehicle. The root stands on
// the ground at its origin, nose along +Z. Its child "Car" is the body that moves: the rigid
// body, the vehicle, the driving input `CarUserControl` and, on the same object, the entry zone
// (a trigger volume round the car, tagged "CarIn"). Under the body: the car's camera "Car
// Camera" (behind and above, off until someone drives; it also carries the car's arrow keys) and
// the exit point `CatOut` beside the driver's door.

#include "engine/core/MathTypes.h"
#include "engine/core/Template.h"

namespace content {

// Sizes, metres.
inline constexpr float kCarLength = 4.0f;
inline constexpr float kCarWidth = 1.8f;
inline constexpr float kCarMass = 1200.0f; // kg
// The body's origin is on the ground under its middle at rest, as is the root's, so that a body put
// back at the root's origin stands on its wheels. That is also the centre of mass: a low one
// keeps the car on its wheels in hard turns.
inline constexpr engine::Vec3 kCarExitPoint{-2.2f, 0.1f, 0.3f};      // beside the driver's door, body axes
inline constexpr engine::Vec3 kCarCameraPosition{0.0f, 3.2f, -7.0f}; // body axes
inline constexpr float kCarEntryMargin = 1.5f; // the zone reaches this far round the body

// A template living for the process.
const engine::Template& CarTemplate();

} // namespace content
