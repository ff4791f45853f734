#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace engine {

class Rigidbody;

// A four-wheeled car over Bullet's raycast vehicle, on the object's Rigidbody (dynamic; add
// the chassis collider too). Wheels 0, 1 are the front left and right (steered), 2, 3 the rear
// left and right (driven). Forces are given as accelerations, so the same settings drive a car
// of any mass. Local axes: +Z forward, +X right, +Y up.
class WheeledVehicle : public Component {
public:
    WheeledVehicle();
    ~WheeledVehicle() override;

    // steering -1 (full left) .. 1 (full right); accelerator 0 .. 1; footBrake: only its
    // negative part counts, -1 .. 0 becomes a brake amount 0 .. 1, which brakes while rolling
    // forwards and reverses once (nearly) stopped; handBrake 0 .. 1 on the rear wheels. Every
    // argument is clamped to its range. The values hold until the next call.
    void Move(float steering, float accelerator, float footBrake, float handBrake);

    // Signed speed along the car's forward axis, m/s.
    float GetForwardSpeed() const;
    float GetSteerAngle() const { return steerAngle_; } // degrees, positive to the right
    bool IsWheelGrounded(int wheel) const;
    // Where wheel `wheel` sits now in the object's axes: its mounting point lowered by the
    // current suspension length (the rest length before the vehicle is in the world), m.
    Vec3 GetWheelCentre(int wheel) const;

    // Settings (read when the vehicle enters the world).
    std::array<Vec3, 4> wheelPositions{Vec3{-0.8f, -0.2f, 1.3f}, Vec3{0.8f, -0.2f, 1.3f},
                                       Vec3{-0.8f, -0.2f, -1.3f}, Vec3{0.8f, -0.2f, -1.3f}}; // local, m
    float wheelRadius = 0.35f;                                                               // m
    float suspensionRestLength = 0.3f;                                                       // m
    float suspensionStiffness = 30.0f;  // per unit of chassis mass, 1/s^2
    float suspensionDamping = 4.0f;     // relaxation
    float suspensionCompression = 2.5f; // compression damping
    float wheelFriction = 2.0f;         // tyre grip (friction slip)
    float rollInfluence = 0.1f;         // 0: no body roll from side forces
    float maxSteerAngle = 30.0f;        // degrees at full steering
    float engineAcceleration = 6.0f;    // m/s^2 at full accelerator
    float reverseAcceleration = 3.0f;   // m/s^2 at full brake once stopped
    float brakeDeceleration = 10.0f;    // m/s^2 at full foot brake
    float handBrakeDeceleration = 8.0f; // m/s^2 at full hand brake
    float topSpeed = 25.0f;             // m/s; engine force fades to 0 there
    float reverseTopSpeed = 6.0f;       // m/s
    float reverseThreshold = 0.5f;      // m/s: slower than this, the foot brake reverses
    // What slows a car nobody drives: tyres and bearings always, the engine while the
    // accelerator is let go. Let go at 7.6 m/s on flat ground, it stands within about 5 s.
    float rollingResistance = 0.3f; // m/s^2
    float engineBraking = 1.2f;     // m/s^2 with the accelerator and the foot brake let go

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;

private:
    friend class PhysicsWorld;

    bool EnsureVehicle();
    void Apply();
    void Teardown();

    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    Rigidbody* body_ = nullptr;
    float steering_ = 0.0f, accelerator_ = 0.0f, brake_ = 0.0f, handBrake_ = 0.0f;
    float steerAngle_ = 0.0f;
    bool reportedMissingBody_ = false;
};

} // namespace engine
