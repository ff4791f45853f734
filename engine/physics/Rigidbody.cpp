/*
 * Keeps a Bullet rigid body in step with the settings and colliders of its component. Activation
 * hands the object to the PhysicsWorld and deactivation takes it out. Setters of settings store
 * the value, then go through ApplySettings, which derives the Bullet state again and does nothing
 * without a body, so values set early are kept. RebuildShape joins the colliders into one shape
 * and adds the body anew. Velocities given before a body exists wait in pending fields.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::ToBt;
using bullet::ToVec3;

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    if (body_ && world_) {
        world_->RemoveBody(*this); // see ~Collider
    }
}

void Rigidbody::OnActivate() {
    PhysicsWorld::Get(GetEngine()).AddBody(*this);
}

void Rigidbody::OnDeactivate() {
    if (world_) {
        world_->RemoveBody(*this);
    }
}

// Compound children are added in the order of colliders_, so a child index is also an index into
// that list; without a compound, or with an index out of range, the first collider answers.
Collider* Rigidbody::ColliderForChild(int childIndex) const {
    if (colliders_.empty()) {
        return nullptr;
    }
    if (!usesCompound_ || childIndex < 0 || static_cast<size_t>(childIndex) >= colliders_.size()) {
        return colliders_.front();
    }
    return colliders_[static_cast<size_t>(childIndex)];
}

void Rigidbody::RebuildShape() {
    if (!body_) {
        return;
    }
    btDiscreteDynamicsWorld& bullet = world_->GetBulletWorld();
    const bool wasInWorld = body_->isInWorld();
    if (wasInWorld) {
        bullet.removeRigidBody(body_.get());
    }
    const Transform& own = GetTransform();
    const btTransform bodyPose = bullet::ToBt(own.GetPosition(), own.GetRotation());
    auto childPose = [&](const Collider& collider) {
        const Transform& t = collider.GetTransform();
        // Collider pose seen from the body: an unrotated body at (10, 0, 0) and a collider centre
        // at (12, 1, 0) give a child offset of (2, 1, 0).
        return bodyPose.inverse() * bullet::ToBt(t.TransformPoint(collider.GetCenter()), t.GetRotation());
    };
    btCollisionShape* shape = emptyShape_.get();
    usesCompound_ = false;
    compound_.reset();
    // A lone collider on the body's own object with no centre offset needs no child pose, so its
    // shape is used directly.
    if (colliders_.size() == 1 && &colliders_.front()->GetGameObject() == &GetGameObject() &&
        colliders_.front()->GetCenter() == Vec3(0.0f)) {
        shape = colliders_.front()->bulletShape_.get();
    } else if (!colliders_.empty()) {
        compound_ = std::make_unique<btCompoundShape>(colliders_.size() > 8);
        for (Collider* collider : colliders_) {
            compound_->addChildShape(childPose(*collider), collider->bulletShape_.get());
        }
        shape = compound_.get();
        usesCompound_ = true;
    }
    body_->setCollisionShape(shape);
    ApplySettings();
    physics_detail::StampLayer(*body_);
    bullet.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    ApplySettings(); // adding resets gravity to the world's
}

// Order matters: mass comes before gravity, because Bullet stores gravity as a force multiplied by
// the mass it has at that moment, and the collision shape must be set already, because inertia and
// the sweep radius are computed from it.
void Rigidbody::ApplySettings() {
    if (!body_) {
        return;
    }
    int flags = body_->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (colliders_.empty()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE; // a body without solid colliders
    }
    body_->setCollisionFlags(flags);
    if (isKinematic_) {
        body_->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body_->setActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        if (vehicle_) {
            body_->setActivationState(DISABLE_DEACTIVATION); // a parked car must still answer Move
        } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
            // Bullet's setActivationState ignores requests while deactivation is disabled, so a
            // body that was kinematic or a vehicle must be forced back before it can sleep again.
            body_->forceActivationState(ACTIVE_TAG);
        }
    }
    body_->updateInertiaTensor();
    body_->setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    if (freezeRotation_) {
        body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Bullet scales velocity by (1 - damping)^dt each step; this makes drag a rate per second.
    body_->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
    if (useGravity_ && !isKinematic_) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_->GetBulletWorld().getGravity());
    } else {
        // The flag also stops Bullet from handing the body gravity again when it is added or when
        // the world's gravity changes.
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (collisionDetection_ == CollisionDetectionMode::Continuous) {
        // Sweep whenever a step moves the body farther than a fraction of its size.
        btVector3 centre;
        btScalar radius = 0.0f;
        body_->getCollisionShape()->getBoundingSphere(centre, radius);
        // A bounding radius of 0.5 m gives a threshold of 0.25 m, passed above 12.5 m/s at a 0.02
        // s step. The floor matters because Bullet takes a threshold of 0 as sweeping off.
        body_->setCcdMotionThreshold(std::max(radius * 0.5f, 0.001f));
        body_->setCcdSweptSphereRadius(std::max(radius * 0.5f, 0.001f));
    } else {
        body_->setCcdMotionThreshold(0.0f);
    }
}

void Rigidbody::SetMass(float kg) {
    // Written as a negation so that NaN is refused too; the old mass stays.
    if (!(kg > 0.0f)) {
        EngineLog::Error("Rigidbody of \"{}\": mass must be above 0, got {}", GetGameObject().GetName(), kg);
        return;
    }
    mass_ = kg;
    ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (body_) {
        // Bullet sorts bodies into static, kinematic and dynamic when they are added.
        btDiscreteDynamicsWorld& bullet = world_->GetBulletWorld();
        const btVector3 velocity = body_->getLinearVelocity();
        bullet.removeRigidBody(body_.get());
        // The flags and mass must be right before the add, which sorts by them; the call after it
        // restores the gravity that adding may overwrite.
        ApplySettings();
        physics_detail::StampLayer(*body_);
        bullet.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        ApplySettings();
        if (!kinematic) {
            body_->setLinearVelocity(velocity);
            body_->activate(true);
        }
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    ApplySettings();
}

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    collisionDetection_ = mode;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    ApplySettings();
}

Vec3 Rigidbody::GetVelocity() const {
    return body_ ? ToVec3(body_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!body_) {
        pendingVelocity_ = velocity;
        return;
    }
    body_->setLinearVelocity(ToBt(velocity));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect until something else did.
    body_->activate(true);
}

Vec3 Rigidbody::GetAngularVelocity() const {
    return body_ ? ToVec3(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (!body_) {
        pendingAngularVelocity_ = velocity;
        return;
    }
    body_->setAngularVelocity(freezeRotation_ ? btVector3(0.0f, 0.0f, 0.0f) : ToBt(velocity));
    body_->activate(true);
}

Vec3 Rigidbody::GetPosition() const {
    return body_ ? ToVec3(body_->getWorldTransform().getOrigin()) : GetTransform().GetPosition();
}

Quat Rigidbody::GetRotation() const {
    return body_ ? bullet::ToQuat(body_->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!body_ || isKinematic_) {
        // Before the body exists only instant changes can be kept: an impulse of 10 with mass 2
        // adds 5 m/s. Force and Acceleration need a step to act over and are dropped.
        if (!body_ && !isKinematic_ && (mode == ForceMode::VelocityChange || mode == ForceMode::Impulse)) {
            pendingVelocity_ += mode == ForceMode::Impulse ? force / mass_ : force;
        }
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        body_->applyCentralForce(ToBt(force));
        break;
    case ForceMode::Acceleration:
        body_->applyCentralForce(ToBt(force * mass_));
        break;
    case ForceMode::Impulse:
        body_->applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(force));
        break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!body_ || isKinematic_ || freezeRotation_) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        body_->applyTorque(ToBt(torque));
        break;
    case ForceMode::Acceleration:
        // Bullet keeps the inverse inertia in world axes, so inverting it back gives the tensor
        // that turns an angular acceleration into a torque.
        body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * ToBt(torque));
        break;
    case ForceMode::Impulse:
        body_->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + ToBt(torque));
        break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!body_ || isKinematic_) {
        return;
    }
    // Bullet expects the lever arm from the centre of mass in world axes, not a world point.
    const btVector3 offset = ToBt(worldPoint) - body_->getWorldTransform().getOrigin();
    switch (mode) {
    case ForceMode::Force:
        body_->applyForce(ToBt(force), offset);
        break;
    case ForceMode::Acceleration:
        body_->applyForce(ToBt(force * mass_), offset);
        break;
    case ForceMode::Impulse:
        body_->applyImpulse(ToBt(force), offset);
        break;
    case ForceMode::VelocityChange:
        // Mass times the velocity change is the impulse that gives the centre that change; the
        // offset adds spin on top.
        body_->applyImpulse(ToBt(force * mass_), offset);
        break;
    }
    body_->activate(true);
}

// Only records the target, replacing an earlier one; the body itself does not move in this call.
void Rigidbody::MovePosition(Vec3 position) {
    movePosition_ = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
    moveRotation_ = rotation;
}

void Rigidbody::Sleep() {
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        // Has no effect on a vehicle's body, whose deactivation is disabled: it loses its velocity
        // but stays awake.
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (body_) {
        body_->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    return body_ && !isKinematic_ && !body_->isActive();
}

} // namespace engine
