#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;
class WheeledVehicle;

enum class ForceMode {
    Force,          // newtons, over the next step (mass applies)
    Acceleration,   // m/s^2, over the next step (mass ignored)
    Impulse,        // newton-seconds, at once (mass applies)
    VelocityChange, // m/s added at once (mass ignored)
};

enum class RigidbodyInterpolation { None, Interpolate };

// Continuous sweeps keep small fast bodies (projectiles) from passing through thin walls.
enum class CollisionDetectionMode { Discrete, Continuous };

// A simulated body made of the solid colliders on its object and its descendants (those with
// no nearer body of their own). Dynamic bodies are moved by the simulation and their pose is
// written back to the object after every step; kinematic bodies follow their object. Either
// kind follows its object when code moves it (read at the next step).
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float GetMass() const { return mass_; } // kg
    void SetMass(float kg);                 // values <= 0 are logged and ignored
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool GetUseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // All three rotation axes held: contacts and forces no longer turn the body.
    bool GetFreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    RigidbodyInterpolation GetInterpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode GetCollisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode mode);
    // Linear and angular damping, 1/s (0 = none).
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vec3 GetVelocity() const; // m/s
    void SetVelocity(Vec3 velocity);
    Vec3 GetAngularVelocity() const; // rad/s, world axes
    void SetAngularVelocity(Vec3 velocity);
    // The simulated pose (may be a step ahead of an interpolated transform).
    Vec3 GetPosition() const;
    Quat GetRotation() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // `force` applied at a world point: it also turns the body about its origin.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Take effect in the next physics step (a kinematic body sweeps there, pushing others).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool IsInWorld() const { return body_ != nullptr; }
    const std::vector<Collider*>& GetColliders() const { return colliders_; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    friend class WheeledVehicle;
    friend class Collider;

    void ApplySettings();
    void RebuildShape();
    Collider* ColliderForChild(int childIndex) const;

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Velocities written before the body enters the world.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};

    // Run-time state, owned by the physics world while in it.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::vector<Collider*> colliders_; // solid children, in compound order
    bool usesCompound_ = false;
    bool writeBack_ = false;          // moved by a request: write its pose after the step
    bool transformShowsPose_ = false; // ...but its transform already shows that pose (kinematic)
    // Asleep at the end of the last step and of the one before: Bullet has not touched its
    // contacts since, so the world keeps its touching pairs as they were without reading them.
    bool quiet_ = false;
    bool asleepAfterLastStep_ = false;
    WheeledVehicle* vehicle_ = nullptr; // torn down before the Bullet body goes
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    uint64_t syncedVersion_ = 0;
    size_t listSlot_ = 0;
    // Poses either side of the last step, for interpolation.
    Vec3 previousPosition_{0.0f}, currentPosition_{0.0f};
    Quat previousRotation_{math::kIdentity}, currentRotation_{math::kIdentity};
};

} // namespace engine
