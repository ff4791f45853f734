/*
 * Keeps a Bullet world in step with the engine's objects and tells those objects when they start
 * touching or enter and leave volumes. A collider either becomes part of a body's shape or gets a
 * collision object of its own, whose role, layer and user pointer lead back to it. A fixed step
 * pushes moved transforms in, steps Bullet, writes poses back, gathers touching pairs and compares
 * them with the previous sorted list, in that order. The frame call then shows interpolated bodies
 * between two steps. A step's events are all gathered before the first is delivered, because
 * handlers may change the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheeledVehicle.h"

namespace engine {

using bullet::ToBt;
using bullet::ToQuat;
using bullet::ToVec3;
using namespace physics_detail;

namespace {
// Starting capacity shared by the three pair lists, not a limit: they grow past it when a scene
// needs more.
constexpr size_t kPairsReserved = 512;
} // namespace

// Creates the world on the first request and registers it with the engine, so later calls find the
// same one.
PhysicsWorld& PhysicsWorld::Get(Engine& engine) {
    if (auto* world = engine.GetSystem<PhysicsWorld>()) {
        return *world;
    }
    return engine.AddSystem<PhysicsWorld>(engine);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    // Borrowed from impl_, which owns the Bullet world, so this pointer is good for as long as
    // impl_ lives.
    bulletWorld_ = &impl_->dynamics;
    // One row of 32 bits per layer: bit b of row a is set when layers a and b may meet. With all
    // bits set, every layer meets every other until IgnoreLayerCollision clears some.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
    // Room for a busy scene's touching pairs from the start, so that the steps of a scene whose
    // pair count is still rising do not allocate.
    pairs_.reserve(kPairsReserved);
    nextPairs_.reserve(kPairsReserved);
    touches_.reserve(kPairsReserved);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine unloads every scene before its systems go, so nothing should be left; take out
    // whatever is (objects of an engine torn down early) so Bullet never sees freed memory.
    // Nobody is told about volumes left this way.
    pairs_.clear();
    // Bodies go first because RemoveBody puts their active colliders back, as statics or on
    // another body. Emptying statics_ before this would leave those behind. Each loop takes the
    // last entry, which the removal pops without moving others.
    while (!bodies_.empty()) {
        RemoveBody(*bodies_.back());
    }
    while (!movers_.empty()) {
        RemoveCollider(*movers_.back());
    }
    while (!statics_.empty()) {
        RemoveCollider(*statics_.back());
    }
}

Vec3 PhysicsWorld::GetGravity() const {
    return ToVec3(bulletWorld_->getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    bulletWorld_->setGravity(ToBt(gravity));
    // Bullet's setGravity also writes the new value into its active bodies, so each body's own
    // settings are applied over it afterwards.
    for (Rigidbody* body : bodies_) {
        body->ApplySettings();
    }
}

// ---------------------------------------------------------------------------------------------
// Membership

namespace {

// Broadphase groups of an object that is not a rigid body: volumes see only what moves, and
// statics never meet statics, so neither pair is ever handed to the narrowphase. A big volume
// (a nextbot's spotting sphere) would otherwise have contact points computed against every
// other volume and the ground around it, every step.
void BroadphaseFilter(const btCollisionObject& object, int& group, int& mask) {
    // A trigger without a body is a volume and a static at once; it is caught here, ahead of the
    // static test. Controllers are kept out whatever their flags say, so they are filtered like
    // moving bodies.
    const bool volume = (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0 &&
                        object.getUserIndex() != kRoleController;
    if (volume) {
        group = btBroadphaseProxy::SensorTrigger;
        // AllFilter has every bit set, so each exclusive-or clears one group: what is left is
        // everything except other volumes and statics.
        mask =
            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger ^ btBroadphaseProxy::StaticFilter;
    } else if (object.getUserIndex() == kRoleStatic) {
        group = btBroadphaseProxy::StaticFilter;
        mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    } else {
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    }
}

} // namespace

// Gives a collider its own Bullet object: static geometry, a volume carried by a body, or a
// controller. Pose, flags, role and layer are set before the object is added, because Bullet may
// ask about its pairs as soon as it is in the broadphase.
void PhysicsWorld::AddStandalone(Collider& collider, Kind kind) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.bulletShape_.get());
    Transform& transform = collider.GetTransform();
    // A controller stays upright: its centre is added to the position without rotation or scale.
    // With position (5,0,0), centre (0,1,0), scale 1 and a quarter turn about z, a controller sits
    // at (5,1,0) but a box at (4,0,0).
    const Vec3 position = kind == Kind::Controller ? transform.GetPosition() + collider.GetCenter()
                                                   : transform.TransformPoint(collider.GetCenter());
    const Quat rotation = kind == Kind::Controller ? math::kIdentity : transform.GetRotation();
    object->setWorldTransform(bullet::ToBt(position, rotation));
    int flags = 0;
    if (collider.IsTrigger() && kind != Kind::Controller) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (kind == Kind::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setUserIndex(kRoleStatic);
        // Bullet skips a pair when neither side is active. Statics count as asleep, so a sleeping
        // body resting on one costs nothing.
        object->setActivationState(ISLAND_SLEEPING);
    } else {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setUserIndex(kind == Kind::Controller ? kRoleController : kRoleBodyVolume);
        // A mover is driven from outside the simulation, so Bullet must not put it to sleep, or it
        // would stop being tested against sleeping and static objects.
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    object->setCollisionFlags(flags);
    // The user pointer is a Collider for these roles but a Rigidbody for kRoleBody. Code that
    // reads it back must look at the user index first to pick the right cast.
    object->setUserPointer(&collider);
    // Records the transform state the object was built from, so that PushMovedTransforms acts on
    // later changes alone.
    collider.syncedVersion_ = transform.GetVersion();
    int group = 0, mask = 0;
    BroadphaseFilter(*object, group, mask);
    StampLayer(*object);
    bulletWorld_->addCollisionObject(object.get(), group, mask);
    collider.object_ = std::move(object);
    auto& list = kind == Kind::Static ? statics_ : movers_;
    // The collider remembers its own index, which lets RemoveCollider take it out without
    // searching the list.
    collider.listSlot_ = list.size();
    list.push_back(&collider);
    // Counts changes to the solid static geometry that ForEachStaticCollider visits. Triggers are
    // not part of that set, so they leave the count alone.
    if (kind == Kind::Static && !collider.IsTrigger()) {
        ++staticVersion_;
    }
}

// Builds the shape, then decides where it goes: a controller stands alone, a collider with no body
// above it is static, a trigger under a body gets its own moving object, and a solid one joins the
// body's shape. Adding a collider that is already in does nothing.
void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.inWorld_) {
        return;
    }
    collider.world_ = this;
    collider.inWorld_ = true;
    const Transform& transform = collider.GetTransform();
    // The scale is built into the shape, with its sign dropped: a mirrored scale of -2 gives the
    // same size as 2. The value is kept so that a later change of scale can be noticed.
    collider.bakedScale_ = glm::abs(transform.GetLossyScale());
    collider.bulletShape_ = collider.CreateShape(collider.bakedScale_);
    if (!collider.bulletShape_) {
        return; // nothing to collide with (an empty mesh); it stays registered for removal
    }
    // Tested before the search for a body, so a controller stays on its own even when a Rigidbody
    // sits on its object or a parent.
    if (dynamic_cast<CharacterController*>(&collider)) {
        AddStandalone(collider, Kind::Controller);
        return;
    }
    Rigidbody* body = nullptr;
    // Starts at the collider's own object and climbs, so the nearest body in the world wins.
    // Bodies not in the world are passed over.
    for (const Transform* t = &transform; t && !body; t = t->GetParent()) {
        if (Rigidbody* found = t->GetGameObject().GetComponent<Rigidbody>(); found && found->IsInWorld()) {
            body = found;
        }
    }
    if (!body) {
        AddStandalone(collider, Kind::Static);
        return;
    }
    collider.body_ = body;
    if (collider.IsTrigger()) {
        // Dynamic is passed here even for a kinematic body: AddStandalone treats it simply as a
        // mover, and KindOf asks the body for its present state when a pair is judged.
        AddStandalone(collider, Kind::Dynamic);
        return;
    }
    if (collider.GetShape() == Collider::Shape::Mesh && !body->IsKinematic()) {
        EngineLog::Warning("MeshCollider of \"{}\" is on a dynamic body and cannot collide; use a box, "
                           "sphere or capsule there",
                           collider.GetGameObject().GetName());
        return;
    }
    // Solid colliders of a body share its one Bullet object, so object_ stays empty and the body's
    // shape is rebuilt from this list.
    body->colliders_.push_back(&collider);
    body->RebuildShape();
}

// Undoes AddCollider for each place a collider can have ended up. One that got no shape has
// neither object nor body, passes both branches and is just marked as out.
void PhysicsWorld::RemoveCollider(Collider& collider, bool reportExits) {
    if (!collider.inWorld_) {
        return;
    }
    // Pairs hold plain pointers to their colliders, so they must be gone before the collider can
    // be. Open volume pairs get their exit from here when reportExits is set.
    DropPairsOf(collider, reportExits);
    if (collider.object_) {
        bulletWorld_->removeCollisionObject(collider.object_.get());
        auto& list = (collider.object_->getUserIndex() == kRoleStatic) ? statics_ : movers_;
        // The last entry fills the gap and takes over the slot number: removing slot 1 of four
        // moves entry 3 to slot 1. This costs the same for any list length, but list order is not
        // kept.
        const size_t slot = collider.listSlot_;
        list[slot] = list.back();
        list[slot]->listSlot_ = slot;
        list.pop_back();
        if (collider.object_->getUserIndex() == kRoleStatic && !collider.IsTrigger()) {
            ++staticVersion_;
        }
        collider.object_.reset();
    } else if (Rigidbody* body = collider.body_) {
        auto& list = body->colliders_;
        // The collider may be missing from the list: a mesh refused on a dynamic body keeps body_
        // without having joined the shape, and then there is nothing to rebuild.
        if (auto it = std::find(list.begin(), list.end(), &collider); it != list.end()) {
            list.erase(it);
            body->RebuildShape();
        }
    }
    collider.body_ = nullptr;
    collider.inWorld_ = false;
    // Freed after the collision object is destroyed and the body's shape rebuilt, since those used
    // it.
    collider.bulletShape_.reset();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.body_) {
        return;
    }
    body.world_ = this;
    // Bullet needs a shape to construct the body, before RebuildShape has gathered any colliders.
    // This small sphere stands in for that moment.
    body.emptyShape_ = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.emptyShape_.get());
    body.body_ = std::make_unique<btRigidBody>(info);
    Transform& transform = body.GetTransform();
    const btTransform pose = bullet::ToBt(transform.GetPosition(), transform.GetRotation());
    body.body_->setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the difference between these two
    // transforms. Starting both at the same pose keeps the first step from seeing a jump from the
    // origin.
    body.body_->setInterpolationWorldTransform(pose);
    body.body_->setUserPointer(&body);
    body.body_->setUserIndex(kRoleBody);
    body.currentPosition_ = body.previousPosition_ = transform.GetPosition();
    body.currentRotation_ = body.previousRotation_ = transform.GetRotation();
    body.syncedVersion_ = transform.GetVersion();
    body.listSlot_ = bodies_.size();
    bodies_.push_back(&body);
    body.RebuildShape(); // adds it to the Bullet world
    // Velocities set aside by RemoveBody come back here, so a body taken out and put in again
    // carries on with its motion.
    body.body_->setLinearVelocity(ToBt(body.pendingVelocity_));
    body.body_->setAngularVelocity(ToBt(body.pendingAngularVelocity_));

    // Colliders already in the world below this object now belong to it.
    for (Collider* collider : body.GetGameObject().GetComponentsInChildren<Collider>(true)) {
        if (!collider->inWorld_ || collider->body_ || dynamic_cast<CharacterController*>(collider)) {
            continue;
        }
        Rigidbody* nearest = nullptr;
        for (const Transform* t = &collider->GetTransform(); t && !nearest; t = t->GetParent()) {
            if (Rigidbody* found = t->GetGameObject().GetComponent<Rigidbody>();
                found && found->IsInWorld()) {
                nearest = found;
            }
        }
        // Going out and in again repeats the climb in AddCollider, which now finds this body.
        // Until then these colliders were static, since they had no body.
        if (nearest == &body) {
            RemoveCollider(*collider);
            AddCollider(*collider);
        }
    }
}

// Takes the body out, then gives its colliders a new place. They must leave first, as their
// records point at this body, and can return only once it is torn down, or AddCollider would pick
// it again.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.body_) {
        return;
    }
    // The vehicle is taken down first, while the Bullet body still exists.
    if (body.vehicle_) {
        body.vehicle_->Teardown();
    }
    // Its colliders become static (or join another body) if they stay active.
    std::vector<Collider*> attached = body.colliders_;
    // Volumes on the body are not in its colliders_ list and are found through movers_. Both
    // sources are copied into a separate list because RemoveCollider changes them while the loop
    // below runs.
    for (Collider* mover : movers_) {
        if (mover->body_ == &body) {
            attached.push_back(mover);
        }
    }
    for (Collider* collider : attached) {
        RemoveCollider(*collider);
    }
    bulletWorld_->removeRigidBody(body.body_.get());
    const size_t slot = body.listSlot_;
    bodies_[slot] = bodies_.back();
    bodies_[slot]->listSlot_ = slot;
    bodies_.pop_back();
    // Read before the Bullet body is destroyed, for AddBody to restore.
    body.pendingVelocity_ = ToVec3(body.body_->getLinearVelocity());
    body.pendingAngularVelocity_ = ToVec3(body.body_->getAngularVelocity());
    body.body_.reset();
    body.compound_.reset();
    body.emptyShape_.reset();
    body.colliders_.clear();
    for (Collider* collider : attached) {
        if (collider->IsActiveAndEnabled()) {
            AddCollider(*collider);
        }
    }
}

void PhysicsWorld::ReAddObject(btCollisionObject& object) {
    // Removing and adding again drops its broadphase pairs, so the filter is asked afresh; the
    // next step finds the pairs that still apply before contacts are compared. Sleeping bodies
    // in its pairs are woken, or their pairs would be kept as they were.
    if (object.getUserIndex() == kRoleBody) {
        static_cast<Rigidbody*>(object.getUserPointer())->WakeUp();
    } else if (const auto* collider = static_cast<const Collider*>(object.getUserPointer())) {
        // A volume or static has no body of its own to wake, so the bodies on either side of its
        // recorded pairs are woken. Controllers have no body_ and need no waking.
        for (const Touching& pair : pairs_) {
            if (pair.a == collider || pair.b == collider) {
                for (Collider* side : {pair.a, pair.b}) {
                    if (side->body_) {
                        side->body_->WakeUp();
                    }
                }
            }
        }
    }
    if (auto* rigid = btRigidBody::upcast(&object); rigid && object.getUserIndex() == kRoleBody) {
        bulletWorld_->removeRigidBody(rigid);
        StampLayer(object);
        bulletWorld_->addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Bullet's addRigidBody writes the world's gravity into the body, so the body's own
        // settings have to be applied again after it.
        static_cast<Rigidbody*>(object.getUserPointer())->ApplySettings();
    } else {
        bulletWorld_->removeCollisionObject(&object);
        int group = 0, mask = 0;
        BroadphaseFilter(object, group, mask);
        StampLayer(object);
        bulletWorld_->addCollisionObject(&object, group, mask);
    }
}

// ---------------------------------------------------------------------------------------------
// Pair rules

PhysicsWorld::Kind PhysicsWorld::KindOf(const btCollisionObject& object) const {
    // Works the kind out afresh on each call, so a body that switches between kinematic and
    // dynamic is judged by its present state.
    switch (object.getUserIndex()) {
    case kRoleBody:
        return static_cast<const Rigidbody*>(object.getUserPointer())->IsKinematic() ? Kind::Kinematic
                                                                                     : Kind::Dynamic;
    case kRoleController:
        return Kind::Controller;
    case kRoleBodyVolume: {
        const Rigidbody* body = static_cast<const Collider*>(object.getUserPointer())->body_;
        // A volume moves the way its body does, so it counts as dynamic on a dynamic body and as
        // kinematic otherwise.
        return body && !body->IsKinematic() ? Kind::Dynamic : Kind::Kinematic;
    }
    default:
        return Kind::Static;
    }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) const {
    if (object.getUserIndex() == kRoleBody) {
        return static_cast<const Rigidbody*>(object.getUserPointer())->ColliderForChild(childIndex);
    }
    return static_cast<Collider*>(object.getUserPointer());
}

// Tells whether any collider of one object is ignored against any collider of the other. The
// answer holds for the two objects as wholes; with bodies of 3 and 2 colliders, up to 6 keys are
// looked up.
bool PhysicsWorld::IgnoredObjects(const btCollisionObject& a, const btCollisionObject& b) const {
    if (ignoredPairs_.empty()) {
        return false;
    }
    auto collidersOf = [](const btCollisionObject& object, Collider* const*& begin, size_t& count,
                          Collider*& single) {
        if (object.getUserIndex() == kRoleBody) {
            const auto& list = static_cast<const Rigidbody*>(object.getUserPointer())->colliders_;
            begin = list.data();
            count = list.size();
        } else {
            single = static_cast<Collider*>(object.getUserPointer());
            begin = &single;
            count = 1;
        }
    };
    Collider* const* listA = nullptr;
    Collider* const* listB = nullptr;
    size_t countA = 0, countB = 0;
    // For a lone collider the list is just the address of one of these two, so they have to
    // outlive the lambda that fills them.
    Collider* singleA = nullptr;
    Collider* singleB = nullptr;
    collidersOf(a, listA, countA, singleA);
    collidersOf(b, listB, countB, singleB);
    for (size_t i = 0; i < countA; ++i) {
        for (size_t j = 0; j < countB; ++j) {
            if (ignoredPairs_.count(PairKey(*listA[i], *listB[j]))) {
                return true;
            }
        }
    }
    return false;
}

// Decides whether two Bullet objects may form a pair, contacts and volumes alike. The tests run
// from cheap to costly, and the search through ignored pairs comes last.
bool PhysicsWorld::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const {
    // The layer test first: it turns most pairs away and reads nothing beyond the two objects.
    if (((layerMatrix_[a.getUserIndex2() & 31] >> (b.getUserIndex2() & 31)) & 1u) == 0) {
        return false;
    }
    auto ownerOf = [](const btCollisionObject& object) -> const void* {
        if (object.getUserIndex() == kRoleBodyVolume) {
            return static_cast<const Collider*>(object.getUserPointer())->body_;
        }
        return object.getUserPointer();
    };
    // A volume counts as its body here. That keeps a body from entering its own volumes, and two
    // volumes on one body from entering each other.
    if (ownerOf(a) == ownerOf(b)) {
        return false;
    }
    const Kind ka = KindOf(a), kb = KindOf(b);
    if (ka == Kind::Static && kb == Kind::Static) {
        return false;
    }
    // Reached by pairs of which one side is static and neither is dynamic. A kinematic platform
    // over solid ground is turned away; the same platform inside a static trigger goes on. Two
    // movers, or a dynamic body with a static, skip this block.
    if (ka != Kind::Dynamic && kb != Kind::Dynamic && (ka == Kind::Static || kb == Kind::Static)) {
        // A static collider and a kinematic mover: only a static volume cares.
        const btCollisionObject& fixed = ka == Kind::Static ? a : b;
        if (!IsVolumeObject(fixed)) {
            return false;
        }
    }
    return !IgnoredObjects(a, b);
}

// Tells whether another object is an obstacle to a controller. Volumes let it through; solid
// statics, bodies and other controllers stop it unless layers or ignored pairs say otherwise. self
// must be a controller's object, as its user pointer is read as a Collider.
bool PhysicsWorld::BlocksController(const btCollisionObject& self, const btCollisionObject& other) const {
    if (other.getUserIndex() == kRoleBodyVolume || IsVolumeObject(other)) {
        return false;
    }
    if (other.getUserIndex() == kRoleBody &&
        (other.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
        return false;
    }
    const auto* controller = static_cast<const Collider*>(self.getUserPointer());
    const GameObject* otherObject =
        other.getUserIndex() == kRoleBody
            ? &static_cast<const Rigidbody*>(other.getUserPointer())->GetGameObject()
            : &static_cast<const Collider*>(other.getUserPointer())->GetGameObject();
    // A Rigidbody or another collider on the controller's own game object must not block it, since
    // it sits where the controller is.
    if (otherObject == &controller->GetGameObject()) {
        return false;
    }
    const int la = LayerOfObject(self), lb = LayerOfObject(other);
    if (((layerMatrix_[la] >> lb) & 1u) == 0) {
        return false;
    }
    return !IgnoredObjects(self, other);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const uint64_t key = PairKey(a, b);
    // insert and erase both report whether the set really changed, so repeating a call costs
    // nothing more. The set is updated even when a collider is outside the world; the filter then
    // finds the entry once both are in.
    const bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed || !a.inWorld_ || !b.inWorld_) {
        return;
    }
    if (ignore) {
        DropPairsOf(a, false); // the pair ends silently; others come back in the next step
    }
    // Re-adding one side is enough to have the pair judged again. A solid collider on a body has
    // no object of its own, so the body's is used; one without a shape may have neither.
    btCollisionObject* object = a.object_ ? a.object_.get() : (a.body_ ? a.body_->body_.get() : nullptr);
    if (object) {
        ReAddObject(*object);
    }
    // Two bodies resting inside each other sleep; they must notice the restored pair.
    for (Collider* collider : {&a, &b}) {
        if (Rigidbody* body = collider->body_) {
            body->WakeUp();
        }
    }
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(PairKey(a, b)) > 0;
}

// Changes whether two layers meet and has the objects concerned judged again. A layer outside 0 to
// 31 is logged and changes nothing, as shifting by it would be invalid.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        EngineLog::Error("IgnoreLayerCollision: layers must be 0..31, got {} and {}", layerA, layerB);
        return;
    }
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        // Both rows change together, so a lookup gives the same answer whichever layer comes
        // first. Ignoring 3 and 5 clears bit 5 (value 32) in row 3 and bit 3 (value 8) in row 5.
        layerMatrix_[layerA] &= ~bitB;
        layerMatrix_[layerB] &= ~bitA;
    } else {
        layerMatrix_[layerA] |= bitB;
        layerMatrix_[layerB] |= bitA;
    }
    // Pairs that already exist were accepted under the old matrix, so the objects on either layer
    // go back through the filter. Those on other layers keep their pairs.
    auto refresh = [&](btCollisionObject& object) {
        const int layer = LayerOfObject(object);
        if (layer == layerA || layer == layerB) {
            ReAddObject(object);
        }
    };
    for (Rigidbody* body : bodies_) {
        refresh(*body->body_);
    }
    for (Collider* collider : movers_) {
        refresh(*collider->object_);
    }
    for (Collider* collider : statics_) {
        refresh(*collider->object_);
    }
}

void PhysicsWorld::OnLayerChanged(GameObject& object) {
    if (Rigidbody* body = object.GetComponent<Rigidbody>(); body && body->body_ && body->IsInWorld()) {
        ReAddObject(*body->body_);
    }
    std::vector<Collider*> colliders;
    object.GetComponents(colliders);
    // Colliders merged into a body's shape have no object of their own and are skipped; the body's
    // object was handled above if the body is on this game object.
    for (Collider* collider : colliders) {
        if (collider->inWorld_ && collider->object_) {
            ReAddObject(*collider->object_);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Unlike the setter, this reports a bad layer silently as not ignored.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return ((layerMatrix_[layerA] >> layerB) & 1u) == 0;
}

void PhysicsWorld::ForEachStaticCollider(const std::function<void(const Collider&)>& visit) const {
    for (const Collider* collider : statics_) {
        if (!collider->IsTrigger()) {
            visit(*collider);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SyncTransforms() {
    // A step length of zero means no step follows, so bounds are renewed at once and moved
    // kinematic bodies get no velocity from the jump.
    PushMovedTransforms(0.0f);
}

// Brings changes made through transforms into Bullet. Each entry's version is compared with the
// one last synced, so objects that have not moved cost one comparison. A dt above zero means a
// step follows directly and will do part of the work itself.
void PhysicsWorld::PushMovedTransforms(float dt) {
    for (Collider* collider : statics_) {
        const Transform& transform = collider->GetTransform();
        if (transform.GetVersion() == collider->syncedVersion_) {
            continue;
        }
        collider->syncedVersion_ = transform.GetVersion();
        const Vec3 scale = glm::abs(transform.GetLossyScale());
        // A move or turn only needs a new pose, but the scale is baked into the shape, so a change
        // there calls for a new one.
        if (scale != collider->bakedScale_) {
            collider->ShapeChanged();
        }
        collider->object_->setWorldTransform(
            bullet::ToBt(transform.TransformPoint(collider->GetCenter()), transform.GetRotation()));
        // Done whatever dt is: statics count as asleep, so the step is not relied on to renew
        // their bounds.
        bulletWorld_->updateSingleAabb(collider->object_.get());
        if (!collider->IsTrigger()) {
            ++staticVersion_;
        }
        {
            // Bodies asleep on it would hang in the air, and bodies asleep in a moved volume would
            // never be told they left it: static objects wake nobody by themselves.
            for (const Touching& pair : pairs_) {
                // The pair list tells who was touching or inside this static, so nothing else has
                // to be woken.
                if (pair.a == collider || pair.b == collider) {
                    Collider* other = pair.a == collider ? pair.b : pair.a;
                    if (Rigidbody* body = other->body_) {
                        body->WakeUp();
                    }
                }
            }
        }
    }
    for (Collider* collider : movers_) {
        const Transform& transform = collider->GetTransform();
        if (transform.GetVersion() == collider->syncedVersion_) {
            continue;
        }
        collider->syncedVersion_ = transform.GetVersion();
        if (collider->object_->getUserIndex() == kRoleController) {
            collider->object_->setWorldTransform(
                bullet::ToBt(transform.GetPosition() + collider->GetCenter(), math::kIdentity));
        } else {
            collider->object_->setWorldTransform(
                bullet::ToBt(transform.TransformPoint(collider->GetCenter()), transform.GetRotation()));
        }
        if (dt <= 0.0f) {
            // Movers never sleep, and the step renews the bounds of every awake object itself.
            bulletWorld_->updateSingleAabb(collider->object_.get());
        }
    }
    for (Rigidbody* body : bodies_) {
        const Transform& transform = body->GetTransform();
        const bool moved = transform.GetVersion() != body->syncedVersion_;
        if (!moved && !body->movePosition_ && !body->moveRotation_) {
            continue;
        }
        // The pose is put together in order of precedence: Bullet's own, then a moved transform,
        // then a requested position or rotation. If the transform moved to x = 2 and movePosition_
        // asks for x = 3, the body goes to x = 3 with the transform's rotation.
        btTransform pose = body->body_->getWorldTransform();
        if (moved) {
            pose = bullet::ToBt(transform.GetPosition(), transform.GetRotation());
        }
        if (body->movePosition_) {
            pose.setOrigin(ToBt(*body->movePosition_));
        }
        if (body->moveRotation_) {
            // Bullet expects a rotation of unit length, which a caller's quaternion may not have.
            pose.setRotation(ToBt(glm::normalize(*body->moveRotation_)));
        }
        // A kinematic body placed by its transform alone stays where the transform says: the
        // step does not move it, so there is nothing to write back but its own record.
        body->transformShowsPose_ = body->IsKinematic() && !body->movePosition_ && !body->moveRotation_;
        body->movePosition_.reset();
        body->moveRotation_.reset();
        body->syncedVersion_ = transform.GetVersion();
        body->body_->setWorldTransform(pose);
        if (!body->IsKinematic()) {
            // A teleport: no sweep from the old pose, velocity kept.
            body->body_->setInterpolationWorldTransform(pose);
            body->body_->activate(true);
        } else if (dt <= 0.0f) {
            // Outside a step both transforms are set, so the move is a plain jump. Within a step
            // the old pose is left in place, and Bullet derives the velocity from the difference:
            // 0.1 units in a 0.02 s step gives 5 units per second, which is what pushes bodies in
            // the way.
            body->body_->setInterpolationWorldTransform(pose);
        }
        // Makes WriteBackBodies record this pose even for a kinematic or sleeping body, which it
        // would otherwise pass over.
        body->writeBack_ = true;
        if (dt <= 0.0f) {
            bulletWorld_->updateSingleAabb(body->body_.get()); // the step does it for active bodies
        }
    }
}

// Shifts each body's current pose to previous, reads the new one from Bullet and writes it to the
// transform. It also sets quiet_, which CollectPairs relies on, so it must run between the step
// and the collection.
void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* body : bodies_) {
        const bool asleep = !body->body_->isActive();
        // A body is quiet from its second step asleep. If it falls asleep in step 11, its contacts
        // are still read after that step, and from step 12 on the pairs found then are carried
        // over.
        body->quiet_ = asleep && body->asleepAfterLastStep_;
        body->asleepAfterLastStep_ = asleep;
        const bool awake = !asleep && !body->IsKinematic();
        if (!awake && !body->writeBack_) {
            // The body did not move, so both poses become equal and OnFrame has nothing to
            // interpolate.
            body->previousPosition_ = body->currentPosition_;
            body->previousRotation_ = body->currentRotation_;
            continue;
        }
        body->writeBack_ = false;
        const btTransform& pose = body->body_->getWorldTransform();
        body->previousPosition_ = body->currentPosition_;
        body->previousRotation_ = body->currentRotation_;
        body->currentPosition_ = ToVec3(pose.getOrigin());
        body->currentRotation_ = ToQuat(pose.getRotation());
        if (body->transformShowsPose_) {
            body->transformShowsPose_ = false;
            continue;
        }
        Transform& transform = body->GetTransform();
        transform.SetPositionAndRotation(body->currentPosition_, body->currentRotation_);
        // Writing the transform raises its version. Recording the new one keeps the next step from
        // taking this write for a move made by code.
        body->syncedVersion_ = transform.GetVersion();
    }
}

// Bullet leaves the contacts of two sleeping (or static) objects alone; neither can have begun
// or ended a touch since both fell asleep.
bool PhysicsWorld::QuietObject(const btCollisionObject& object) {
    switch (object.getUserIndex()) {
    case kRoleStatic:
        return true;
    case kRoleBody:
        return static_cast<const Rigidbody*>(object.getUserPointer())->quiet_;
    default:
        return false; // controllers and volumes on bodies never sleep
    }
}

// Asks the same question as QuietObject, starting from a collider. The two must agree, or a
// resting pair would be dropped, or listed twice, in CollectPairs.
bool PhysicsWorld::QuietCollider(const Collider& collider) {
    if (collider.object_) {
        return collider.object_->getUserIndex() == kRoleStatic;
    }
    return collider.body_ && collider.body_->quiet_;
}

namespace {

// The colliders of a manifold point, ordered by id, and whether that swapped them.
template <class ColliderOfFn>
bool PointColliders(const btPersistentManifold& manifold, const btManifoldPoint& point,
                    ColliderOfFn&& colliderOf, Collider*& a, Collider*& b, bool& swapped) {
    // The point's index names the child shape, which leads to the collider when a body has
    // several. A point is refused when either side has no collider or both are the same one.
    a = colliderOf(*manifold.getBody0(), point.m_index0);
    b = colliderOf(*manifold.getBody1(), point.m_index1);
    if (!a || !b || a == b) {
        return false;
    }
    // Bullet may list two objects in either order. Sorting by id gives a pair the same a and b
    // each time, and swapped lets the caller turn the contact data round to match.
    swapped = a->GetId().index > b->GetId().index;
    if (swapped) {
        std::swap(a, b);
    }
    return true;
}

} // namespace

bool PhysicsWorld::HasChildColliders(const btCollisionObject& object) {
    return object.getUserIndex() == kRoleBody &&
           static_cast<const Rigidbody*>(object.getUserPointer())->usesCompound_;
}

// Builds nextPairs_, sorted by key with one record per touching pair, from Bullet's manifolds and
// the pairs of resting objects. Points X, X, Y, X in one manifold give touches X, Y, X; sorted,
// they become pair X with 2 touches from index 0 and pair Y with 1 from index 2.
void PhysicsWorld::CollectPairs() {
    touches_.clear();
    nextPairs_.clear();
    const auto colliderOf = [this](const btCollisionObject& object, int child) {
        return ColliderOf(object, child);
    };
    btDispatcher* dispatcher = bulletWorld_->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (QuietObject(*manifold->getBody0()) && QuietObject(*manifold->getBody1())) {
            continue; // kept below as it was
        }
        const int points = manifold->getNumContacts();
        // Two objects of one collider each: every point names the same two, so the first touching
        // point is all there is to find.
        const bool single =
            !HasChildColliders(*manifold->getBody0()) && !HasChildColliders(*manifold->getBody1());
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = nullptr;
            Collider* b = nullptr;
            bool swapped = false;
            // Bullet also keeps points for shapes that are near but still apart. Those do not
            // count as touching.
            if (point.getDistance() > kTouchDistance) {
                continue;
            }
            if (PointColliders(*manifold, point, colliderOf, a, b, swapped)) {
                const uint64_t key = PairKey(*a, *b);
                // Points in a row that name the same pair in the same manifold are stored once.
                // Repeats with another pair between them remain, and Payload skips them after the
                // sort.
                if (touches_.empty() || touches_.back().key != key || touches_.back().manifold != m) {
                    touches_.push_back({key, a, b, m});
                }
            }
            if (single) {
                break;
            }
        }
    }
    // Manifold order within a pair keeps its contact points in a fixed order.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });
    // One record per pair of colliders, whatever number of manifolds it came from.
    for (size_t t = 0; t < touches_.size(); ++t) {
        const Touch& touch = touches_[t];
        // Sorting has put equal keys side by side, so looking at the last record is enough to find
        // duplicates.
        if (!nextPairs_.empty() && nextPairs_.back().key == touch.key) {
            ++nextPairs_.back().touchCount;
            continue;
        }
        nextPairs_.push_back({touch.key, touch.a, touch.b, touch.a->IsTrigger() || touch.b->IsTrigger(),
                              static_cast<uint32_t>(t), 1});
    }
    // Marks where the records from this step's contacts end and the carried-over ones start.
    const size_t fresh = nextPairs_.size();
    // The pairs of two quiet colliders, as the last step left them (both lists are sorted).
    for (const Touching& pair : pairs_) {
        if (QuietCollider(*pair.a) && QuietCollider(*pair.b)) {
            // Carried over without touches, since their manifolds were skipped above. Report finds
            // the same key in pairs_ and raises no event, so their contacts are not asked for.
            nextPairs_.push_back({pair.key, pair.a, pair.b, pair.volume, 0, 0});
        }
    }
    if (nextPairs_.size() > fresh) {
        // Each half is already sorted by key, so a merge is enough. Report depends on the whole
        // list being in order.
        std::inplace_merge(nextPairs_.begin(), nextPairs_.begin() + static_cast<std::ptrdiff_t>(fresh),
                           nextPairs_.end(),
                           [](const Touching& x, const Touching& y) { return x.key < y.key; });
    }
}

// Copies what an event needs out of a pair record. Contacts may be asked for only on pairs found
// in this step: the touch range of an older record refers to a touches_ list that has since been
// rebuilt.
PhysicsWorld::Pair PhysicsWorld::Payload(const Touching& touching, bool withContacts) const {
    Pair pair;
    pair.key = touching.key;
    pair.a = touching.a;
    pair.b = touching.b;
    pair.volume = touching.volume;
    if (!withContacts) {
        return pair;
    }
    const auto colliderOf = [this](const btCollisionObject& object, int child) {
        return ColliderOf(object, child);
    };
    btDispatcher* dispatcher = bulletWorld_->getDispatcher();
    for (uint32_t t = touching.firstTouch; t < touching.firstTouch + touching.touchCount; ++t) {
        if (t > touching.firstTouch && touches_[t].manifold == touches_[t - 1].manifold) {
            continue; // the same manifold again (compound children taking turns in it)
        }
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(touches_[t].manifold);
        // Stops at the room a Collision has. Further points are left out, in manifold order.
        for (int p = 0; p < manifold->getNumContacts() && pair.contactCount < Collision::kMaxContacts; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = nullptr;
            Collider* b = nullptr;
            bool swapped = false;
            // A manifold between compound bodies can hold points of several collider pairs, so
            // each point is checked again for distance and for belonging to this pair.
            if (point.getDistance() > kTouchDistance ||
                !PointColliders(*manifold, point, colliderOf, a, b, swapped) || a != touching.a ||
                b != touching.b) {
                continue;
            }
            // Seen by `a`: the normal points from b towards a, the point lies on b.
            ContactPoint contact{ToVec3(point.getPositionWorldOnB()), ToVec3(point.m_normalWorldOnB),
                                 point.getDistance()};
            // Bullet's body B is our a here. The point on our b is therefore the one on Bullet's
            // A, and the normal, which Bullet points from B to A, has to be reversed.
            if (swapped) {
                contact.point = ToVec3(point.getPositionWorldOnA());
                contact.normal = -contact.normal;
            }
            pair.contacts[pair.contactCount++] = contact;
        }
    }
    return pair;
}

// Walks both sorted lists side by side, as in a merge. With old keys 3, 7 and new keys 7, 9, pair
// 3 has ended, 7 goes on without an event and 9 has begun. The end of a solid contact raises no
// event; only volumes have an exit.
void PhysicsWorld::Report() {
    events_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i].key < nextPairs_[j].key)) {
            const Touching& ended = pairs_[i];
            if (ended.volume) {
                events_.push_back({EventKind::VolumeExit, ended.a, ended.b, Payload(ended, false)});
            }
            ++i;
        } else if (i == pairs_.size() || nextPairs_[j].key < pairs_[i].key) {
            const Touching& begun = nextPairs_[j];
            // Contacts are copied now, before any handler runs. The manifold numbers in touches_
            // hold just until the dispatcher's list changes, which a handler that removes a
            // collider can cause.
            events_.push_back({begun.volume ? EventKind::VolumeEnter : EventKind::ContactBegin, begun.a,
                               begun.b, Payload(begun, !begun.volume)});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // The new list takes its place before delivery, so that a handler removing a collider drops
    // pairs from the present state and not from the old one.
    pairs_.swap(nextPairs_);
    nextPairs_.clear();
    if (nextPairs_.capacity() < pairs_.capacity()) {
        nextPairs_.reserve(pairs_.capacity()); // the two trade places every step: grow both at once
    }
    // Handlers may destroy, deactivate or create colliders: every event checks its two again.
    for (size_t e = 0; e < events_.size(); ++e) {
        DeliverEvent(events_[e]);
    }
}

namespace {

// A collider on a body moves with the body and a controller reports its own speed; anything else
// counts as standing still.
Vec3 VelocityOf(const Collider& collider) {
    if (const Rigidbody* body = collider.GetAttachedRigidbody()) {
        return body->GetVelocity();
    }
    if (const auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
        return controller->GetVelocity();
    }
    return Vec3(0.0f);
}

// The collider's object, and its body's object when that is another one.
template <class F> void ForEachTarget(Collider& collider, F&& deliver) {
    GameObject& own = collider.GetGameObject();
    deliver(own);
    if (Rigidbody* body = collider.GetAttachedRigidbody(); body && &body->GetGameObject() != &own) {
        deliver(body->GetGameObject());
    }
}

} // namespace

// Tells both sides of a pair about one event. Handlers for the first side may change anything, so
// the colliders are checked again before the second side hears of it.
void PhysicsWorld::DeliverEvent(const Event& event) {
    auto live = [&]() -> bool {
        Collider* a = event.colliderA.Get();
        Collider* b = event.colliderB.Get();
        return a && b && a->inWorld_ && b->inWorld_;
    };
    // A touch or entry makes sense only while both colliders are in the world. An exit is often
    // caused by one leaving it, so for that it is enough that both still exist.
    if (event.kind != EventKind::VolumeExit && !live()) {
        return;
    }
    if (event.kind == EventKind::VolumeExit && (!event.colliderA || !event.colliderB)) {
        return;
    }
    Collider& a = *event.colliderA.Get();
    Collider& b = *event.colliderB.Get();
    switch (event.kind) {
    case EventKind::ContactBegin: {
        Collision seenByA;
        auto fill = [](Collision& collision, Collider& other, Vec3 relative) {
            collision.collider = &other;
            collision.rigidbody = other.GetAttachedRigidbody();
            collision.gameObject = &other.GetGameObject();
            // With a body, the body's transform is given and not that of the child that was hit.
            collision.transform =
                collision.rigidbody ? &collision.rigidbody->GetTransform() : &other.GetTransform();
            collision.relativeVelocity = relative;
        };
        // The speed of the other as seen from the receiver. If a moves at 3 towards a resting b, a
        // is told -3 and b is told 3.
        const Vec3 relative = VelocityOf(b) - VelocityOf(a);
        fill(seenByA, b, relative);
        seenByA.contactCount = event.pair.contactCount;
        for (size_t i = 0; i < seenByA.contactCount; ++i) {
            seenByA.contacts[i] = event.pair.contacts[i];
        }
        ForEachTarget(a, [&](GameObject& target) { ComponentEvents::ContactBegin(target, seenByA); });
        if (!live()) {
            return;
        }
        Collision seenByB;
        fill(seenByB, a, -relative);
        seenByB.contactCount = event.pair.contactCount;
        for (size_t i = 0; i < seenByB.contactCount; ++i) {
            const ContactPoint& c = event.pair.contacts[i];
            // Turns the contact round for b. The normal times the separation leads from the point
            // on b to the one on a: if b's top is at y = 1, the normal points up and the overlap
            // is 0.02 (separation -0.02), a's point is at y = 0.98.
            seenByB.contacts[i] = {c.point + c.normal * c.separation, -c.normal, c.separation};
        }
        ForEachTarget(b, [&](GameObject& target) { ComponentEvents::ContactBegin(target, seenByB); });
        break;
    }
    case EventKind::VolumeEnter:
    case EventKind::VolumeExit: {
        const bool enter = event.kind == EventKind::VolumeEnter;
        ForEachTarget(a, [&](GameObject& target) {
            enter ? ComponentEvents::VolumeEnter(target, b) : ComponentEvents::VolumeExit(target, b);
        });
        if (!event.colliderA || !event.colliderB || (enter && !live())) {
            return;
        }
        ForEachTarget(b, [&](GameObject& target) {
            enter ? ComponentEvents::VolumeEnter(target, a) : ComponentEvents::VolumeExit(target, a);
        });
        break;
    }
    }
}

// Takes out each pair that names this collider. The rest close up in place and keep their order,
// which Report needs.
void PhysicsWorld::DropPairsOf(const Collider& collider, bool reportExits) {
    // A list of its own and not events_, because this can be called by a handler while Report is
    // still going through events_.
    std::vector<Event> exits;
    size_t write = 0;
    for (size_t read = 0; read < pairs_.size(); ++read) {
        const Touching& pair = pairs_[read];
        if (pair.a == &collider || pair.b == &collider) {
            if (reportExits && pair.volume) {
                exits.push_back({EventKind::VolumeExit, pair.a, pair.b, Payload(pair, false)});
            }
            continue;
        }
        pairs_[write++] = pair;
    }
    pairs_.resize(write);
    // Delivered after the list is whole again, since a handler may remove another collider and
    // come back into this method.
    for (const Event& exit : exits) {
        DeliverEvent(exit);
    }
}

// One step from start to end. Transforms go in before Bullet moves anything, and poses come out
// before pairs are collected, because that write-back decides which bodies are quiet.
void PhysicsWorld::OnFixedStep(float fixedDeltaSeconds) {
    lastStep_ = fixedDeltaSeconds;
    ++stepsSinceFrame_;
    PushMovedTransforms(fixedDeltaSeconds);
    // With zero substeps Bullet keeps no time of its own and takes exactly one step of the given
    // length. Splitting time into steps is left to the caller.
    bulletWorld_->stepSimulation(fixedDeltaSeconds, 0, fixedDeltaSeconds);
    WriteBackBodies();
    CollectPairs();
    Report();
}

void PhysicsWorld::OnFrame(float deltaSeconds) {
    // Mirror the frame loop's fixed-step accumulator to know how far between two steps the
    // frame is; interpolated bodies are shown there.
    leftover_ += deltaSeconds - stepsSinceFrame_ * static_cast<double>(lastStep_);
    // Keeps the share within one step when the loop drops time or runs a step early. With steps of
    // 0.02 s, a 0.05 s frame that ran two of them leaves 0.01 s.
    leftover_ = std::clamp(leftover_, 0.0, static_cast<double>(lastStep_));
    stepsSinceFrame_ = 0;
    // How far the frame lies from the previous pose to the current one: 0.01 s left of a 0.02 s
    // step gives 0.5. While the step length is zero, the current pose is shown.
    const float alpha = lastStep_ > 0.0f ? static_cast<float>(leftover_ / lastStep_) : 1.0f;
    for (Rigidbody* body : bodies_) {
        if (body->interpolation_ != RigidbodyInterpolation::Interpolate || body->IsKinematic() ||
            body->previousPosition_ == body->currentPosition_) {
            continue;
        }
        Transform& transform = body->GetTransform();
        if (transform.GetVersion() != body->syncedVersion_) {
            continue; // code moved it: that wins
        }
        // What is shown trails the simulation by up to one step. Bullet keeps the true pose; only
        // the transform is changed here.
        transform.SetPositionAndRotation(glm::mix(body->previousPosition_, body->currentPosition_, alpha),
                                         glm::slerp(body->previousRotation_, body->currentRotation_, alpha));
        // Without this, the next step would read the in-between pose as a teleport and set the
        // body back to it.
        body->syncedVersion_ = transform.GetVersion();
    }
}

} // namespace engine
