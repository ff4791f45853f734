/*
 * Answers spatial questions about the Bullet world in terms of engine colliders. Casts run
 * Bullet's own ray and convex sweep tests with a callback that filters objects and remembers which
 * child was hit, so that ColliderOf can name the collider. Overlaps walk the broadphase trees
 * directly, gather candidates whose bounds meet the query, then filter them and test shape against
 * shape. The candidate list and tree stack are scratch shared by the overlaps of a world, so two
 * of them must not run on it at the same time, even though the methods are const.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/PhysicsWorldImpl.h"

// The world's queries: ray casts, sphere sweeps and overlap tests. None changes the world; the
// overlaps allocate nothing once their scratch and the caller's result vector have grown.

namespace engine {

using bullet::ToBt;
using bullet::ToVec3;
using namespace physics_detail;

namespace {

// Layer mask, trigger choice and (for the controller) one object left out: shared by every query.
struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool triggers = false;

    // Judges the whole Bullet object, so the children of a compound pass or fail together. The
    // layer picks one bit of the mask: an object on layer 3 passes a mask of 8, since 8 >> 3 is 1,
    // and fails a mask of 4.
    bool Accepts(const btCollisionObject& object) const {
        if (!triggers && IsVolumeObject(object)) {
            return false;
        }
        if (object.getUserIndex() == kRoleBody &&
            (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false; // a body without solid colliders
        }
        return ((mask >> LayerOfObject(object)) & 1u) != 0;
    }
};

// Keeps the closest hit, as its base does, plus the index needed to find the collider inside a
// compound. The base's group and mask test is replaced by the query filter, not combined with it.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, QueryFilter queryFilter)
        : ClosestRayResultCallback(from, to), filter(queryFilter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a child of a compound that supplies no shape info of its own, Bullet passes the
        // child's index in m_triangleIndex. It is copied here because the info is only valid
        // during the call; a later call means a closer hit, so overwriting is right.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter filter;
    int childIndex = -1;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, QueryFilter queryFilter)
        : ClosestConvexResultCallback(from, to), filter(queryFilter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Same bookkeeping as in RayCallback: the index must always belong to the hit that the base
    // class keeps.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter filter;
    int childIndex = -1;
};

} // namespace

// The direction need not be unit length, and maxDistance is in metres whatever its length. `hit`
// is left untouched when the input is refused or nothing is met.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. The length test also keeps the
    // division below away from zero.
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) {
        return false;
    }
    // An infinite maxDistance is allowed and becomes kMaxQueryDistance, which keeps the end point
    // finite.
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    RayCallback callback(from, to, QueryFilter{mask, triggers == QueryTriggers::Collide});
    bulletWorld_->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.point = ToVec3(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToVec3(callback.m_hitNormalWorld));
    // The fraction runs from 0 at the origin to 1 at `to`, so 0.2 of a 50 m reach is 10 m.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = ColliderOf(*callback.m_collisionObject, callback.childIndex);
    hit.rigidbody = hit.collider ? hit.collider->GetAttachedRigidbody() : nullptr;
    // The body's transform wins over the collider's, so a hit on a child collider reports the
    // object that moves.
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform()
                                  : (hit.collider ? &hit.collider->GetTransform() : nullptr);
    return hit.collider != nullptr;
}

// Sweeps a sphere from `origin` without turning it. The distance is how far its centre travels,
// not how far away the hit point is: a 0.5 m sphere sent straight at a wall 10 m ahead reports
// about 9.5 m, with the point on the wall.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) const {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) {
        return false;
    }
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    btSphereShape sphere(radius);
    SweepCallback callback(from, to, QueryFilter{mask, triggers == QueryTriggers::Collide});
    bulletWorld_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.point = ToVec3(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToVec3(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = ColliderOf(*callback.m_hitCollisionObject, callback.childIndex);
    hit.rigidbody = hit.collider ? hit.collider->GetAttachedRigidbody() : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform()
                                  : (hit.collider ? &hit.collider->GetTransform() : nullptr);
    return hit.collider != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Overlaps

namespace {

// Whether two convex shapes overlap (touching counts). GJK runs on the shapes' cores; Bullet's
// convex shapes keep their margin outside the core (all of a sphere's or capsule's radius), so
// the margins are added back to the core distance.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
    btGjkEpaSolver2::sResults result;
    // True means the cores are apart and the distance is valid. The origin difference only gives
    // the search a starting direction. Cores 0.7 apart with margins 0.5 and 0.3 overlap, since 0.7
    // <= 0.8.
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), result)) {
        return result.distance <= a.getMargin() + b.getMargin();
    }
    // Here the cores either intersect or the solver gave up; giving up counts as no overlap.
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

// Triangles of a mesh near the query, tested one by one until one overlaps. Mesh-local space.
struct TriangleOverlap : btTriangleCallback {
    TriangleOverlap(const btConvexShape& shape, const btTransform& pose) : query(shape), queryPose(pose) {}
    void processTriangle(btVector3* triangle, int, int) override {
        // The callback has no way to stop Bullet's walk, so the remaining triangles are skipped
        // cheaply.
        if (hit) {
            return;
        }
        btTriangleShape face(triangle[0], triangle[1], triangle[2]);
        // A triangle shape starts with Bullet's default margin, which ConvexOverlap would add and
        // so thicken the surface.
        face.setMargin(0.0f);
        hit = ConvexOverlap(query, queryPose, face, btTransform::getIdentity());
    }
    const btConvexShape& query;
    const btTransform& queryPose;
    bool hit = false;
};

// A query sphere against the round and box shapes, exactly and without GJK: most of what a blast
// or a spotting check meets. False in `handled` for any other pair.
bool SphereOverlap(const btSphereShape& sphere, const btTransform& spherePose, const btCollisionShape& shape,
                   const btTransform& pose, bool& handled) {
    handled = true;
    // Bringing the sphere's centre into the shape's frame lets every case below work with
    // axis-aligned shapes at the origin. Poses hold no scale, so distances stay the same.
    const btVector3 local = pose.invXform(spherePose.getOrigin());
    const btScalar radius = sphere.getRadius();
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
        return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 closest = local;
        // setMax raises each component to at least -half and setMin lowers it to at most half,
        // which clamps the centre to the nearest point of the box. A centre inside is its own
        // nearest point, at distance 0. For half extents of 1, a centre at (2, 0, 0) gives (1, 0,
        // 0), so a radius of 1 just touches.
        closest.setMax(-half);
        closest.setMin(half);
        return (local - closest).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const int axis = capsule.getUpAxis();
        btVector3 closest(0.0f, 0.0f, 0.0f);
        // A capsule is every point within its radius of a segment along its up axis, so the
        // nearest segment point decides. With a half height of 0.5, a centre 2 up the axis clamps
        // to 0.5, leaving 1.5; radii of 0.4 and 0.5 reach only 0.9, so there is no overlap.
        closest[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
        const btScalar reach = radius + capsule.getRadius();
        return (local - closest).length2() <= reach * reach;
    }
    default:
        // The returned false means nothing here; ShapeOverlap has to look at `handled` first and
        // go on to the general tests.
        handled = false;
        return false;
    }
}

// Tries the exact sphere formulas first, then GJK for convex shapes, then a triangle walk for
// concave ones. Any other kind, such as a compound, reports no overlap, which is why Overlap takes
// compounds apart before calling.
bool ShapeOverlap(const btConvexShape& query, const btTransform& queryPose, const btCollisionShape& shape,
                  const btTransform& pose) {
    if (query.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        bool handled = false;
        const bool hit =
            SphereOverlap(static_cast<const btSphereShape&>(query), queryPose, shape, pose, handled);
        if (handled) {
            return hit;
        }
    }
    if (shape.isConvex()) {
        return ConvexOverlap(query, queryPose, static_cast<const btConvexShape&>(shape), pose);
    }
    if (shape.isConcave()) {
        // The query is moved into the mesh's space instead of moving each triangle into the world.
        // Its bounds there limit the walk to nearby triangles.
        const btTransform local = pose.inverse() * queryPose;
        btVector3 low, high;
        query.getAabb(local, low, high);
        TriangleOverlap overlap(query, local);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&overlap, low, high);
        return overlap.hit;
    }
    return false;
}

// Collects the broadphase leaves whose bounds meet the query's.
struct LeafCollector : btDbvt::ICollide {
    explicit LeafCollector(btAlignedObjectArray<const btCollisionObject*>& into) : objects(into) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btAlignedObjectArray<const btCollisionObject*>& objects;
};

} // namespace

// Appends to `results` without clearing it and returns the vector's full size, so the count is
// right only because the callers clear it first. One compound can add several colliders, one for
// each child that overlaps.
size_t PhysicsWorld::Overlap(const btConvexShape& shape, const btTransform& pose,
                             std::vector<Collider*>& results, LayerMask mask, QueryTriggers triggers) const {
    btVector3 low, high;
    shape.getAabb(pose, low, high);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    auto& candidates = impl_->queryCandidates;
    // Resizing to 0 drops the last query's candidates but keeps the storage for reuse.
    candidates.resize(0);
    LeafCollector collect(candidates);
    // Two trees: objects that moved lately and those that have settled.
    for (const btDbvt& tree : impl_->broadphase.m_sets) {
        tree.collideTVNoStackAlloc(tree.m_root, bounds, impl_->queryStack, collect);
    }
    const QueryFilter filter{mask, triggers == QueryTriggers::Collide};
    for (int i = 0; i < candidates.size(); ++i) {
        const btCollisionObject& object = *candidates[i];
        // Meeting bounds only makes an object a candidate. The cheap filter runs before the shape
        // tests, which cost more.
        if (!filter.Accepts(object)) {
            continue;
        }
        const btCollisionShape& own = *object.getCollisionShape();
        const btTransform& ownPose = object.getWorldTransform();
        if (own.isCompound()) {
            const auto& compound = static_cast<const btCompoundShape&>(own);
            // The child number serves both to place the shape, through its transform within the
            // body, and to find its collider. Objects with a single shape pass -1 instead.
            for (int child = 0; child < compound.getNumChildShapes(); ++child) {
                if (ShapeOverlap(shape, pose, *compound.getChildShape(child),
                                 ownPose * compound.getChildTransform(child))) {
                    if (Collider* collider = ColliderOf(object, child)) {
                        results.push_back(collider);
                    }
                }
            }
        } else if (ShapeOverlap(shape, pose, own, ownPose)) {
            if (Collider* collider = ColliderOf(object, -1)) {
                results.push_back(collider);
            }
        }
    }
    return results.size();
}

size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, LayerMask mask,
                                   QueryTriggers triggers) const {
    // Cleared before the checks, so refused input leaves an empty list rather than the previous
    // query's colliders.
    results.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(center.z)) {
        return 0;
    }
    const btSphereShape sphere(radius);
    return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), results, mask, triggers);
}

size_t PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& results,
                                LayerMask mask, QueryTriggers triggers) const {
    results.clear();
    const auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(center) || !finite(halfExtents) || !(halfExtents.x > 0.0f) || !(halfExtents.y > 0.0f) ||
        !(halfExtents.z > 0.0f)) {
        return 0;
    }
    const float length = glm::length(Vec4(rotation.x, rotation.y, rotation.z, rotation.w));
    // A zero or non-finite quaternion has no direction to normalize, so the box falls back to
    // being unrotated; any other length is scaled to 1.
    const Quat turn = std::isfinite(length) && length > 1e-6f ? glm::normalize(rotation) : math::kIdentity;
    btBoxShape box(ToBt(halfExtents));
    // Bullet keeps a box's margin inside its half extents, so clearing it grows the core to the
    // full size, and ConvexOverlap then adds nothing for the query.
    box.setMargin(0.0f); // the box exactly as given, sharp edges
    return Overlap(box, bullet::ToBt(center, turn), results, mask, triggers);
}

} // namespace engine
