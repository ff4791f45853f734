/*
 * Moves an upright capsule by sweeping it through the physics world. Move pushes it out of
 * overlaps, then runs SlideAlong for up, sideways and down; each pass stops a skin width short of
 * what it meets. The passes share flags_, hits_ and groundNormal_, and Move clears the first two
 * before they run. The final position goes to the transform and the Bullet object, and only then
 * are hits reported. Sweeps use sweepShape_, which has to be rebuilt whenever radius or height
 * changes.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RoundMesh.h"

namespace engine {

using bullet::ToBt;
using bullet::ToVec3;

namespace {

// Lengths below this count as zero, as dividing by them would give a meaningless direction.
constexpr float kTiny = 1e-5f;

// The controller's own sweeps: solid colliders only, never itself, honouring ignored pairs and
// the layer matrix against the controller's layer.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const btVector3& from, const btVector3& to, const PhysicsWorld& world,
                    const btCollisionObject* self, Vec3 direction)
        : ClosestConvexResultCallback(from, to), world_(world), self_(self), direction_(ToBt(direction)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as trigger volumes, are passed through.
        if (object == self_ || !object->hasContactResponse()) {
            return false;
        }
        return world_.BlocksController(*self_, *object);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Rising from a floor, the normal (0, 1, 0) and the direction (0, 1, 0) give 1, so the
        // floor is skipped; a ceiling's (0, -1, 0) gives -1 and counts. Returning without the base
        // call leaves the closest fraction as it was, so a farther surface can still be found.
        if (normal.dot(direction_) > 0.0f) {
            return 1.0f; // a surface it moves away from cannot stop it
        }
        // Kept in step with the hit the base class records next, so that NoteHit can find the
        // collider within a shape of several parts; -1 when Bullet gives no shape info.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& world_;
    const btCollisionObject* self_;
    btVector3 direction_;
    int childIndex = -1;
};

} // namespace

// Filled only when Sweep returns true. The object pointer is borrowed from the physics world.
struct CharacterController::SweepResult {
    float fraction = 1.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
};

CharacterController::CharacterController() : Collider(Shape::Capsule) {}
CharacterController::~CharacterController() = default;

void CharacterController::OnActivate() {
    RebuildSweepShape();
    Collider::OnActivate();
}

// The bare capsule, without skin or scale. Radius 0.3 and height 1.8 give a cylinder of 1.2; the
// lower bounds keep the radius above zero and the cylinder from going negative.
void CharacterController::RebuildSweepShape() {
    const float radius = std::max(radius_, 0.01f);
    const float height = std::max(height_, 2.0f * radius);
    sweepShape_ = std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
}

// The scale is ignored, so the controller keeps its size in metres whatever the object's scale. A
// skin of 0.08 turns radius 0.3 and height 1.8 into 0.38 and 1.96: the cylinder stays 1.2 and the
// surface grows evenly.
std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vec3) const {
    // The capsule other objects meet: grown by the skin, so that whatever stops the controller
    // touches it (contacts, volumes). The controller's own sweeps use the bare capsule.
    const float radius = std::max(radius_, 0.01f) + skinWidth_;
    const float height = std::max(height_, 2.0f * std::max(radius_, 0.01f)) + 2.0f * skinWidth_;
    return std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
}

void CharacterController::AppendWorldTriangles(std::vector<Vec3>& out) const {
    // Only a translation, so the mesh stays upright and unscaled like the sweeps.
    Mat4 frame(1.0f);
    frame[3] = Vec4(CapsuleCentre(), 1.0f);
    const float height = std::max(height_, 2.0f * radius_);
    AppendCapsuleTriangles(frame, radius_, height - 2.0f * radius_, out);
}

namespace {
// Returns -1 as the sign of a refused value, which callers test for; NaN is refused as well.
float NonNegative(const char* what, float value, const std::string& owner) {
    if (!(value >= 0.0f)) {
        EngineLog::Error("CharacterController of \"{}\": {} must not be negative, got {}", owner, what,
                         value);
        return -1.0f;
    }
    return value;
}
} // namespace

void CharacterController::SetHeight(float height) {
    if (NonNegative("height", height, GetGameObject().GetName()) < 0.0f) {
        return;
    }
    height_ = height;
    // Two shapes depend on the height: the sweep capsule, rebuilt here, and the one other objects
    // meet, renewed through ShapeChanged. A taller capsule may now overlap something, which the
    // next Move resolves first.
    RebuildSweepShape();
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    if (NonNegative("radius", radius, GetGameObject().GetName()) < 0.0f) {
        return;
    }
    radius_ = radius;
    RebuildSweepShape();
    ShapeChanged();
}

void CharacterController::SetStepOffset(float metres) {
    if (NonNegative("step offset", metres, GetGameObject().GetName()) >= 0.0f) {
        stepOffset_ = metres;
    }
}

void CharacterController::SetSlopeLimit(float degrees) {
    slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::SetSkinWidth(float metres) {
    if (NonNegative("skin width", metres, GetGameObject().GetName()) >= 0.0f) {
        // At least a millimetre, so sweeps always keep some gap. The sweep capsule has no skin and
        // needs no rebuild.
        skinWidth_ = std::max(metres, 0.001f);
        ShapeChanged();
    }
}

void CharacterController::SetMinMoveDistance(float metres) {
    if (NonNegative("minimum move distance", metres, GetGameObject().GetName()) >= 0.0f) {
        minMoveDistance_ = metres;
    }
}

Vec3 CharacterController::CapsuleCentre() const {
    // The offset is added without the object's rotation or scale; Move subtracts it again the same
    // way.
    return GetTransform().GetPosition() + GetCenter();
}

// False means the way is free, or that there is nothing to sweep, and leaves the result untouched.
bool CharacterController::Sweep(Vec3 from, Vec3 to, SweepResult& result) const {
    const Vec3 delta = to - from;
    const float length = glm::length(delta);
    if (length < kTiny || !object_) {
        return false;
    }
    const btVector3 a = ToBt(from), b = ToBt(to);
    ControllerSweep callback(a, b, *world_, object_.get(), delta / length);
    world_->GetBulletWorld().convexSweepTest(sweepShape_.get(), btTransform(btQuaternion::getIdentity(), a),
                                             btTransform(btQuaternion::getIdentity(), b), callback);
    if (!callback.hasHit()) {
        return false;
    }
    result.fraction = callback.m_closestHitFraction;
    result.point = ToVec3(callback.m_hitPointWorld);
    const Vec3 normal = ToVec3(callback.m_hitNormalWorld);
    // If Bullet gives no usable normal, the surface is taken to face straight against the motion.
    result.normal = glm::length(normal) > kTiny ? glm::normalize(normal) : -delta / length;
    result.object = callback.m_hitCollisionObject;
    result.childIndex = callback.childIndex;
    return true;
}

// Each round tests afresh at the new centre and resolves only the deepest contact, since one push
// can end or cause others. After four rounds it goes on with what it has reached.
void CharacterController::Depenetrate(Vec3& centre) {
    // Something moved into the capsule (a body, a teleport, a taller capsule): push out along
    // the deepest contact, a few times.
    struct Probe : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* world = nullptr;
        const btCollisionObject* self = nullptr;
        const btCollisionObject* probe = nullptr;
        float deepest = 0.0f;
        btVector3 push{0.0f, 0.0f, 0.0f};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object != self && object->hasContactResponse() && world->BlocksController(*self, *object);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const float distance = point.getDistance();
            if (distance < deepest) {
                deepest = distance;
                // Bullet's normal points from B towards A, so it is turned round when the probe is
                // B; push then always leads the capsule out.
                push = a->getCollisionObject() == probe ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
            }
            return 0.0f;
        }
    };
    // A temporary object that is never added to the world, so the real one must be left out by
    // needsCollision.
    btCollisionObject probeObject;
    probeObject.setCollisionShape(sweepShape_.get());
    for (int iteration = 0; iteration < 4; ++iteration) {
        probeObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
        Probe probe;
        probe.world = world_;
        probe.self = object_.get();
        probe.probe = &probeObject;
        world_->GetBulletWorld().contactTest(&probeObject, probe);
        // Overlaps under a millimetre are left alone. The push below goes a millimetre past the
        // surface, so 0.05 deep moves the capsule 0.051 and the next round can stop here.
        if (probe.deepest > -0.001f) {
            return;
        }
        centre += ToVec3(probe.push) * (-probe.deepest + 0.001f);
    }
}

// Keeps one hit per collider in each Move, the first one met, and drops further colliders once the
// array is full. Direction and length describe the move the pass was asked for, not the piece left
// after sliding.
void CharacterController::NoteHit(const SweepResult& result, Vec3 direction, float length) {
    Collider* collider = world_->ColliderOf(*result.object, result.childIndex);
    if (!collider) {
        return;
    }
    for (size_t i = 0; i < hitCount_; ++i) {
        if (hits_[i].collider == collider) {
            return;
        }
    }
    if (hitCount_ == kMaxHits) {
        return;
    }
    ControllerHit& hit = hits_[hitCount_++];
    hit.controller = this;
    hit.collider = collider;
    hit.rigidbody = collider->GetAttachedRigidbody();
    hit.gameObject = &collider->GetGameObject();
    hit.transform = &collider->GetTransform();
    hit.point = result.point;
    hit.normal = result.normal;
    hit.moveDirection = direction;
    hit.moveLength = length;
}

// Sweeps, advances to the surface, removes the part of the motion that goes into it, and repeats
// with the rest, at most the given number of times. Returns the new centre; the transform is not
// touched. Without report it makes one advance and records neither flags nor hits.
Vec3 CharacterController::SlideAlong(Vec3 centre, Vec3 delta, int iterations, bool upward, bool downward,
                                     bool report) {
    const float cosSlope = std::cos(glm::radians(slopeLimit_));
    // Height 1.8 and radius 0.3 give 0.6.
    const float capHalf = 0.5f * std::max(height_, 2.0f * radius_) - radius_; // centre to cap centres
    const Vec3 requested = delta;
    const float requestedLength = glm::length(requested);
    const Vec3 requestedDirection = requestedLength > kTiny ? requested / requestedLength : Vec3(0.0f);
    Vec3 remaining = delta;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const float length = glm::length(remaining);
        if (length < kTiny) {
            break;
        }
        const Vec3 direction = remaining / length;
        SweepResult result;
        // Sweep a skin farther than asked, so that a surface within the skin still counts.
        if (!Sweep(centre, centre + direction * (length + skinWidth_), result)) {
            centre += remaining;
            break;
        }
        const float hitDistance = result.fraction * (length + skinWidth_);
        // For a move of 0.5 with a skin of 0.08, a hit at half of the 0.58 sweep lies at 0.29, so
        // the capsule moves 0.21. A surface already within the skin gives 0, never a step back.
        const float moved = std::clamp(hitDistance - skinWidth_, 0.0f, length);
        centre += direction * moved;
        if (!report) {
            break;
        }
        NoteHit(result, requestedDirection, requestedLength);
        // A contact counts as below only when it lies on the lower cap, more than half a radius
        // under the cap's centre: 0.75 below the capsule's centre for the sizes above, whose
        // lowest point is at 0.9. The upper cap mirrors this, and the band between is the sides.
        if (result.point.y < centre.y - capHalf - 0.5f * radius_) {
            flags_ |= kCollisionBelow;
            groundNormal_ = result.normal;
        } else if (result.point.y > centre.y + capHalf + 0.5f * radius_) {
            flags_ |= kCollisionAbove;
        } else {
            flags_ |= kCollisionSides;
        }
        remaining = direction * (length - moved);
        if (upward) {
            break; // a ceiling ends the rise
        }
        Vec3 normal = result.normal;
        // The normal's height is the cosine of the slope: at a limit of 45 degrees (0.707), a 30
        // degree slope (0.866) can be walked.
        const bool walkable = normal.y >= cosSlope;
        // Stopping here keeps the character from creeping down gentle slopes; on a steeper one the
        // fall goes on and slides down it.
        if (downward && walkable) {
            break; // landed
        }
        if (!downward && !walkable) {
            // Too steep to climb: slide along it as if it were a vertical wall.
            normal.y = 0.0f;
            const float flat = glm::length(normal);
            // Nothing sideways remains of a ceiling's straight-down normal, so there is no wall to
            // slide along.
            if (flat < kTiny) {
                break;
            }
            normal /= flat;
        }
        // Moving (1, 0, 0) into a wall with normal (-0.6, 0, 0.8) leaves (0.64, 0, 0.48), which
        // runs along the wall. On a walkable slope the same step tilts the motion upward, so the
        // character climbs.
        remaining -= normal * glm::dot(remaining, normal);
        if (!downward) {
            // Never let sliding turn a sideways move backwards.
            if (glm::dot(remaining, requested) <= 0.0f) {
                break;
            }
        }
    }
    return centre;
}

// Returns the flags of what this move touched. The displacement is for this one call, with gravity
// and jumps worked in by the caller.
unsigned CharacterController::Move(Vec3 displacement) {
    if (!IsInWorld() || !object_) {
        EngineLog::Warning("CharacterController.Move on \"{}\", which is not active",
                           GetGameObject().GetName());
        return kCollisionNone;
    }
    // A move that is too small or not finite changes nothing and returns the flags of the previous
    // one.
    if (glm::length(displacement) < minMoveDistance_ || !std::isfinite(displacement.x) ||
        !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        return flags_;
    }
    // Read before the flags are cleared, as it asks about the state the last Move left.
    const bool wasGrounded = IsGrounded();
    flags_ = kCollisionNone;
    hitCount_ = 0;
    const Vec3 start = CapsuleCentre();
    Vec3 centre = start;
    Depenetrate(centre);

    const Vec3 sideways(displacement.x, 0.0f, displacement.z);
    const float rise = std::max(displacement.y, 0.0f);
    const float fall = std::max(-displacement.y, 0.0f);
    const bool walking = glm::length(sideways) > kTiny;
    // Step up only when walking on the ground, not while rising (a jump climbs by itself).
    const float stepUp = walking && wasGrounded && rise == 0.0f ? stepOffset_ : 0.0f;

    float climbed = 0.0f;
    if (stepUp + rise > 0.0f) {
        const Vec3 before = centre;
        // Only a real rise reports what it meets: the step probe touching a low ceiling is no hit.
        centre = SlideAlong(centre, Vec3(0.0f, stepUp + rise, 0.0f), 1, true, false, rise > 0.0f);
        // A low ceiling can make this less than what was asked for.
        climbed = centre.y - before.y;
    }
    if (walking) {
        centre = SlideAlong(centre, sideways, 4, false, false, true);
    }
    // Gives back the height gained for stepping, plus the real fall. A step offset of 0.3 and a
    // fall of 0.05 give 0.35, so the capsule settles on a step 0.2 high or returns to the floor.
    // If a ceiling stopped the lift at 0.1, only 0.15 is descended. A rise is not given back,
    // because stepUp is 0 then.
    const float descend = std::min(climbed, stepUp) + fall;
    if (descend > 0.0f) {
        centre = SlideAlong(centre, Vec3(0.0f, -descend, 0.0f), 3, false, true, true);
    }

    GetTransform().SetPosition(centre - GetCenter());
    // Bullet's object and its bounding box are moved at once, so that queries and other
    // controllers find it here before the next simulation step.
    object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    world_->GetBulletWorld().updateSingleAabb(object_.get());
    // Taken after SetPosition, so that it includes the write made just above.
    syncedVersion_ = GetTransform().GetVersion();
    const float dt = GetTime().DeltaTime();
    // Measured from the distance really covered, including any push out of an overlap; walking
    // into a wall head-on gives about zero.
    velocity_ = dt > 0.0f ? (centre - start) / dt : Vec3(0.0f);

    // Flags and hits are copied because a handler that calls Move again overwrites the members.
    const unsigned result = flags_;
    // Reports after the move: a handler may move this controller again.
    std::array<ControllerHit, kMaxHits> hits = hits_;
    std::array<Ref<Collider>, kMaxHits> alive;
    const size_t count = hitCount_;
    for (size_t i = 0; i < count; ++i) {
        alive[i] = hits[i].collider;
    }
    // A handler may destroy this controller or a collider still to be reported, so both are
    // checked before each call.
    Ref<CharacterController> self(this);
    for (size_t i = 0; i < count && self; ++i) {
        if (alive[i]) {
            ComponentEvents::ControllerHit(GetGameObject(), hits[i]);
        }
    }
    return result;
}

} // namespace engine
