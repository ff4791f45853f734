#include "engine/physics/WheeledVehicle.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bullet::ToBt;

namespace {

// Wheel rays that never see the car itself or any volume.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btDynamicsWorld& bulletWorld, const btRigidBody& chassis)
        : world(bulletWorld), self(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btRigidBody& chassis)
                : ClosestRayResultCallback(a, b), self(chassis) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object != &self && object->hasContactResponse();
            }
            const btRigidBody& self;
        } callback(from, to, self);
        world.rayTest(from, to, callback);
        if (!callback.hasHit()) {
            return nullptr;
        }
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        // Bullet pushes back on what the wheel stands on only when it is a rigid body.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_collisionObject));
        return body ? static_cast<void*>(body) : static_cast<void*>(&btTypedConstraint::getFixedBody());
    }

    btDynamicsWorld& world;
    const btRigidBody& self;
};

} // namespace

WheeledVehicle::WheeledVehicle() = default;

WheeledVehicle::~WheeledVehicle() {
    Teardown();
}

void WheeledVehicle::OnActivate() {
    EnsureVehicle();
}

void WheeledVehicle::OnDeactivate() {
    Teardown();
}

void WheeledVehicle::OnPhysicsStep() {
    if (EnsureVehicle()) {
        Apply();
    }
}

bool WheeledVehicle::EnsureVehicle() {
    if (vehicle_) {
        return true;
    }
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || !body->IsInWorld()) {
        // At activation the body may still be on its way into the world; after that it is a
        // fault of the object's set-up, reported once.
        if (!reportedMissingBody_ && GetTime().FrameCount() > 0 && IsActiveAndEnabled()) {
            reportedMissingBody_ = true;
            EngineLog::Error("WheeledVehicle of \"{}\" needs an active Rigidbody on the same object",
                             GetGameObject().GetName());
        }
        return false;
    }
    if (body->IsKinematic()) {
        EngineLog::Error("WheeledVehicle of \"{}\" needs a dynamic Rigidbody", GetGameObject().GetName());
        return false;
    }
    PhysicsWorld& world = PhysicsWorld::Get(GetEngine());
    btDiscreteDynamicsWorld& bullet = world.GetBulletWorld();
    body_ = body;
    body->vehicle_ = this;
    btRigidBody& chassis = *body->body_;
    chassis.setActivationState(DISABLE_DEACTIVATION);
    raycaster_ = std::make_unique<WheelRaycaster>(bullet, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_frictionSlip = wheelFriction;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.0f;
    // Force on one wheel in newtons: room for the whole car's weight several times over.
    tuning.m_maxSuspensionForce = body->GetMass() * 9.81f * 4.0f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& wheel = vehicle_->addWheel(ToBt(wheelPositions[static_cast<size_t>(i)]),
                                                btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                                                suspensionRestLength, wheelRadius, tuning, i < 2);
        wheel.m_rollInfluence = rollInfluence;
        wheel.m_wheelsDampingRelaxation = suspensionDamping;
        wheel.m_wheelsDampingCompression = suspensionCompression;
    }
    bullet.addAction(vehicle_.get());
    Apply();
    return true;
}

void WheeledVehicle::Teardown() {
    if (!vehicle_) {
        return;
    }
    if (body_ && body_->world_) {
        body_->world_->GetBulletWorld().removeAction(vehicle_.get());
    }
    if (body_) {
        body_->vehicle_ = nullptr;
    }
    vehicle_.reset();
    raycaster_.reset();
    body_ = nullptr;
}

void WheeledVehicle::Move(float steering, float accelerator, float footBrake, float handBrake) {
    auto clean = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    steering_ = std::clamp(clean(steering), -1.0f, 1.0f);
    accelerator_ = std::clamp(clean(accelerator), 0.0f, 1.0f);
    brake_ = std::clamp(-clean(footBrake), 0.0f, 1.0f);
    handBrake_ = std::clamp(clean(handBrake), 0.0f, 1.0f);
    if (EnsureVehicle()) {
        Apply();
    }
}

float WheeledVehicle::GetForwardSpeed() const {
    if (!body_ || !body_->IsInWorld()) {
        return 0.0f;
    }
    const Vec3 forward = body_->GetRotation() * math::kForward;
    return glm::dot(body_->GetVelocity(), forward);
}

bool WheeledVehicle::IsWheelGrounded(int wheel) const {
    if (!vehicle_ || wheel < 0 || wheel >= vehicle_->getNumWheels()) {
        return false;
    }
    return vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

Vec3 WheeledVehicle::GetWheelCentre(int wheel) const {
    if (wheel < 0 || wheel >= 4) {
        return Vec3(0.0f);
    }
    float length = suspensionRestLength;
    if (vehicle_ && wheel < vehicle_->getNumWheels()) {
        length = vehicle_->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength;
    }
    return wheelPositions[static_cast<size_t>(wheel)] - Vec3(0.0f, length, 0.0f);
}

void WheeledVehicle::Apply() {
    const float mass = body_->GetMass();
    const float speed = GetForwardSpeed();
    const float step = GetTime().FixedDeltaTime();
    float drive = 0.0f; // newtons over both driven wheels
    float brakeImpulse = 0.0f;
    if (accelerator_ > 0.0f) {
        const float fade = speed > 0.0f ? std::max(0.0f, 1.0f - speed / topSpeed) : 1.0f;
        drive += accelerator_ * engineAcceleration * mass * fade;
    }
    if (brake_ > 0.0f) {
        if (speed > reverseThreshold) {
            // Bullet's wheel brake is the largest impulse per step that the rolling friction
            // may use, shared by the four wheels.
            brakeImpulse = brake_ * brakeDeceleration * mass * step / 4.0f;
        } else {
            const float fade = speed < 0.0f ? std::max(0.0f, 1.0f + speed / reverseTopSpeed) : 1.0f;
            drive -= brake_ * reverseAcceleration * mass * fade;
        }
    }
    // Coasting: the rolling resistance, and the engine's braking while nothing is pressed, as
    // brake impulses too, so that they hold the car still once it stops instead of pushing it
    // back (a car that bounced off a wall rolled backwards at 0.25 m/s for ever).
    const bool coasting = accelerator_ <= 0.0f && brake_ <= 0.0f;
    const float resistance =
        std::max(0.0f, rollingResistance) + (coasting ? std::max(0.0f, engineBraking) : 0.0f);
    brakeImpulse += resistance * mass * step / 4.0f;
    const float handImpulse = handBrake_ * handBrakeDeceleration * mass * step / 2.0f;
    if (drive != 0.0f || steering_ != 0.0f) {
        body_->WakeUp();
    }
    steerAngle_ = steering_ * maxSteerAngle;
    for (int i = 0; i < 4; ++i) {
        const bool rear = i >= 2;
        vehicle_->applyEngineForce(rear ? drive * 0.5f : 0.0f, i);
        vehicle_->setBrake(brakeImpulse + (rear ? handImpulse : 0.0f), i);
        vehicle_->setSteeringValue(rear ? 0.0f : glm::radians(steerAngle_), i);
    }
    if (handImpulse > 0.0f) {
        // An engine force overrides a wheel's brake in Bullet: the hand brake wins on the rear.
        vehicle_->applyEngineForce(0.0f, 2);
        vehicle_->applyEngineForce(0.0f, 3);
    }
}

} // namespace engine
