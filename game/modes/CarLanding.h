#pragma once

#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
class PhysicsWorld;
} // namespace engine

// Where a car brought to `wanted` can stand. The car is placed where the player points, and
// there may already be nextbots, allies, boxes or a wall: a body dropped into a kinematic one is
// pushed out along the shortest way, often down through the floor. So the car goes on the ground
// under `wanted` if its solid shape is free there, else on the ground at the nearest free spot on
// rings round it (the first ones further along `ahead`, away from the player), else it is lifted
// straight up above what stands at `wanted`. `body` carries the car's colliders (their local box
// shapes, the body posed at the root with no rotation of its own, as a brought car is); its own
// colliders never block it. A body without solid box colliders, or a point with no ground under
// it at all, gets `wanted` back unchanged. Poses are those of the physics world after a sync, so
// that things placed in the same frame count.
class CarLanding {
public:
    static constexpr float kProbeAbove = 1.0f;  // metres: ground this far above `wanted` still counts
    static constexpr float kProbeBelow = 60.0f; // metres: how far down the ground is looked for
    static constexpr float kRingStep = 4.5f;    // metres between rings, a little over a car's length
    static constexpr int kRings = 3;            // rings tried round `wanted`
    static constexpr int kRingSpots = 8;        // spots per ring
    static constexpr float kLiftStep = 0.5f;    // metres per step of the last resort
    static constexpr float kMaxLift = 12.0f;    // metres
    static constexpr float kMargin = 0.1f;      // metres kept free round the shape

    // `rotation`: the car root's rotation. `ringStep` and `rings` size the search: a thing
    // smaller than a car (a nextbot, an ally, a crate placed from the spawn menu) looks on
    // rings as far apart as it is wide, and on more of them, so that it lands beside what is
    // there rather than a car's length away.
    static engine::Vec3 Find(engine::PhysicsWorld& world, const engine::GameObject& body, engine::Vec3 wanted,
                             engine::Quat rotation, engine::Vec3 ahead, float ringStep = kRingStep,
                             int rings = kRings);
    // The ring step for `body`'s solid shape: its widest side across the ground plus the
    // margin (kRingStep for a body without solid boxes).
    static float RingStepFor(const engine::GameObject& body);

    // Where a driver getting out of `body` is put: `exitPoint` (the car's exit point, world) when
    // a person fits there and the way to it from the cabin crosses no part of the map. A car on
    // its side, against a wall or in the air over a slope can have its exit point inside a wall
    // or under the floor: then the same point on the other side of the car, then above the car.
    // When none is clear, `exitPoint`.
    static engine::Vec3 Exit(engine::PhysicsWorld& world, const engine::GameObject& body,
                             engine::Vec3 exitPoint);
    static constexpr engine::Vec3 kPersonHalf{0.3f, 0.85f, 0.3f}; // metres, a standing person's box
    static constexpr float kPersonLift = 0.15f;                   // metres between the point and the box
    static constexpr float kCabinHeight = 1.0f;                   // metres above the body's origin
    static constexpr float kAboveRoof = 2.5f;                     // metres above the cabin
};
