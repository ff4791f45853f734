#pragma once

// The physics world's insides, shared by PhysicsWorld.cpp (membership, pair rules, the step)
// and PhysicsQueries.cpp (ray, sweep and overlap queries). Physics area only.

#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {

// What a Bullet object's user pointer holds (its user index).
enum ObjectRole : int { kRoleStatic = 1, kRoleBody = 2, kRoleController = 3, kRoleBodyVolume = 4 };

// Contact points farther apart than this (metres) do not count as touching; Bullet keeps points
// a little beyond touch to warm-start the solver.
inline constexpr float kTouchDistance = 0.01f;
// Queries never reach farther than this, whatever maxDistance says (metres).
inline constexpr float kMaxQueryDistance = 100000.0f;

inline uint64_t PairKey(const Collider& a, const Collider& b) {
    uint64_t ia = a.GetId().index, ib = b.GetId().index;
    if (ia > ib) {
        std::swap(ia, ib);
    }
    return (ia << 32) | ib;
}

inline int LayerOfObject(const btCollisionObject& object) {
    if (object.getUserIndex() == kRoleBody) {
        return static_cast<const Rigidbody*>(object.getUserPointer())->GetGameObject().GetLayer();
    }
    return static_cast<const Collider*>(object.getUserPointer())->GetGameObject().GetLayer();
}

// The pair filter runs for every pair of overlapping bounds at every step (hundreds of thousands
// in a big fight), so each Bullet object carries its layer in its second user index, stamped
// whenever it enters the world (a layer change re-adds it) and read without a pointer chase.
inline void StampLayer(btCollisionObject& object) {
    object.setUserIndex2(LayerOfObject(object));
}

inline bool IsVolumeObject(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0 &&
           object.getUserIndex() != kRoleBody;
}

} // namespace physics_detail

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner)
        : world(owner), dispatcher(&configuration),
          dynamics(&dispatcher, &broadphase, &solver, &configuration) {
        dynamics.getPairCache()->setOverlapFilterCallback(this);
        // Moved bounds are collided with each other once per step, tree against tree, instead of
        // each moved proxy walking both trees as it moves: a crowd moves a thousand at once.
        broadphase.m_deferedcollide = true;
        // Only active objects get new bounds in a step; whatever else moves (statics, controllers,
        // teleports outside a step) is updated where it is moved.
        dynamics.setForceUpdateAllAabbs(false);
        dynamics.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        // A filter callback replaces Bullet's own group test, so the groups are checked here first
        // (they keep volumes from volumes and statics from statics).
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        return a && b && world.ShouldCollide(*a, *b);
    }

    PhysicsWorld& world;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    // Scratch of the overlap queries, kept so that a query allocates nothing once warm.
    btNodeStack queryStack;
    btAlignedObjectArray<const btCollisionObject*> queryCandidates;
};

} // namespace engine
