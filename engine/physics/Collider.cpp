#include "engine/physics/Collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider(Shape shape) : shape_(shape) {}
Collider::~Collider() {
    // The engine deactivates a component before deleting it; this only guards a collider deleted
    // some other way, so Bullet never keeps a pointer to it.
    if (inWorld_ && world_) {
        world_->RemoveCollider(*this, false);
    }
}

void Collider::OnActivate() {
    PhysicsWorld::Get(GetEngine()).AddCollider(*this);
}

void Collider::OnDeactivate() {
    if (world_) {
        world_->RemoveCollider(*this, true);
    }
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    if (inWorld_) {
        // Solid and volume colliders live in different places (body shape or own object).
        PhysicsWorld* world = world_;
        world->RemoveCollider(*this);
        world->AddCollider(*this);
    }
}

void Collider::SetCenter(Vec3 center) {
    center_ = center;
    if (!inWorld_) {
        return;
    }
    if (body_ && !object_) {
        body_->RebuildShape();
    } else {
        syncedVersion_ = 0; // the next step places it again
        world_->SyncTransforms();
    }
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    return body_;
}

bool Collider::IsStatic() const {
    return inWorld_ && object_ && (object_->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);
}

Mat4 Collider::GetWorldMatrix() const {
    const Transform& transform = GetTransform();
    Mat4 matrix = glm::mat4_cast(transform.GetRotation());
    matrix[3] = Vec4(transform.TransformPoint(center_), 1.0f);
    return matrix;
}

void Collider::ShapeChanged() {
    if (!inWorld_) {
        return;
    }
    std::unique_ptr<btCollisionShape> previous = std::move(bulletShape_);
    bakedScale_ = glm::abs(GetTransform().GetLossyScale());
    bulletShape_ = CreateShape(bakedScale_);
    if (!bulletShape_ || !previous) {
        // Appearing or vanishing altogether: take it out and put it back.
        bulletShape_ = std::move(previous);
        PhysicsWorld* world = world_;
        world->RemoveCollider(*this);
        world->AddCollider(*this);
        return;
    }
    if (object_) {
        btDiscreteDynamicsWorld& bullet = world_->GetBulletWorld();
        object_->setCollisionShape(bulletShape_.get());
        if (btBroadphaseProxy* proxy = object_->getBroadphaseHandle()) {
            // Cached pair algorithms know the old shape; the next step makes new ones.
            bullet.getPairCache()->cleanProxyFromPairs(proxy, bullet.getDispatcher());
        }
        bullet.updateSingleAabb(object_.get());
        if (!body_ && !isTrigger_) {
            ++world_->staticVersion_;
        }
    } else if (body_) {
        body_->RebuildShape();
    }
}

} // namespace engine
