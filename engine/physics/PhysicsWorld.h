#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btConvexShape;
class btTransform;

namespace engine {

class CharacterController;
class Collider;
class Engine;
class Rigidbody;

// One bit per object layer (0..31).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

enum class QueryTriggers { Ignore, Collide };

// The engine's physics world (Bullet): one per engine, holding the colliders and bodies of
// every loaded scene. Steps once per fixed step (0.02 s of game time, none while the time
// scale is 0): pushes poses that code changed, steps, writes dynamic poses back, then reports
// contact begins and volume enters and exits to the components of the objects involved.
//
// Pairs that are never tested: two static colliders; a static solid and a kinematic body or a
// controller (they cannot push each other). Volumes see only what moves (bodies, controllers).
// Solid contacts are reported for every other pair, so two kinematic bodies, or a controller
// and a kinematic body (a character touching a navigation agent's hit zone), report their
// contact too although neither pushes the other. Objects that move without a body are static:
// give moving characters a kinematic Rigidbody to have their contacts reported.
class PhysicsWorld final : public EngineSystem {
public:
    // The engine's world, added on first use.
    static PhysicsWorld& Get(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 GetGravity() const;
    void SetGravity(Vec3 gravity); // m/s^2; (0, -9.81, 0) at start

    // Closest hit along the ray within maxDistance metres on the layers of `mask`. A direction
    // of zero length hits nothing.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), LayerMask mask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) const {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
    }
    // A sphere of `radius` metres swept along the ray; the hit distance is that of its centre.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(), LayerMask mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Every collider on the layers of `mask` whose shape overlaps (or touches) the sphere or the
    // box, each once, in no fixed order: `results` is cleared and filled, and its size returned.
    // Trigger volumes only when asked. A body's colliders count on the body's layer, as for the
    // ray casts. Poses are those of the last physics step (SyncTransforms for a teleport since).
    // Nothing is allocated while `results` has room. A radius or half extent that is not a
    // positive finite number finds nothing.
    size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                         LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
    size_t OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& results,
                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Contacts, volume reports and controller sweeps between the two are skipped (or restored).
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsCollisionIgnored(const Collider& a, const Collider& b) const;
    // The layer collision matrix; every pair of layers collides at start.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Static colliders (no body, not a controller) in the world, in no fixed order.
    void ForEachStaticCollider(const std::function<void(const Collider&)>& visit) const;
    // Changes whenever a static collider is added, removed, reshaped or moved.
    uint64_t GetStaticVersion() const { return staticVersion_; }

    // What the world holds now, for the trace.
    size_t GetBodyCount() const { return bodies_.size(); }
    size_t GetColliderCount() const { return statics_.size() + movers_.size(); } // with own objects
    size_t GetTouchingPairCount() const { return pairs_.size(); }

    // Pushes poses that code changed since the last step into Bullet now (queries right after a
    // teleport); the step does this by itself.
    void SyncTransforms();

    void OnFixedStep(float fixedDeltaSeconds) override;
    void OnFrame(float deltaSeconds) override;
    // Pairs already formed are filtered again with the object's new layer.
    void OnLayerChanged(GameObject& object) override;

    // Whether a controller's sweeps stop at `other`: layers, ignored pairs, never its own parts.
    // Engine code only, like the Bullet world below (the vehicle and the benchmark).
    bool BlocksController(const btCollisionObject& self, const btCollisionObject& other) const;
    btDiscreteDynamicsWorld& GetBulletWorld() { return *bulletWorld_; }
    Engine& GetEngine() const { return engine_; }

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend struct Impl;

    enum class Kind : uint8_t { Static, Dynamic, Kinematic, Controller };
    struct Pair {
        uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool volume = false;
        uint8_t contactCount = 0;
        std::array<ContactPoint, Collision::kMaxContacts> contacts{}; // as seen by `a`
    };
    // A pair of colliders touching after a step. The contact points are read from the step's
    // manifolds only for a pair that has just begun (the report is the only reader), so the lists
    // that are sorted and compared every step stay small.
    struct Touching {
        uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool volume = false;
        uint32_t firstTouch = 0, touchCount = 0; // its entries in touches_ (none when kept asleep)
    };
    // One manifold of this step where `a` and `b` touch.
    struct Touch {
        uint64_t key;
        Collider* a;
        Collider* b;
        int manifold;
    };
    enum class EventKind : uint8_t { ContactBegin, VolumeEnter, VolumeExit };
    struct Event {
        EventKind kind;
        Ref<Collider> colliderA, colliderB; // the pair's a and b, checked before each report
        Pair pair;
    };

    void AddCollider(Collider& collider);
    // `reportExits`: volumes it was in hear that it left (not while it is being deleted).
    void RemoveCollider(Collider& collider, bool reportExits = true);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ReAddObject(btCollisionObject& object);
    void AddStandalone(Collider& collider, Kind kind);

    void PushMovedTransforms(float dt);
    void WriteBackBodies();
    void CollectPairs();
    Pair Payload(const Touching& touching, bool withContacts) const;
    void Report();
    void DeliverEvent(const Event& event);
    void DropPairsOf(const Collider& collider, bool reportExits);

    size_t Overlap(const btConvexShape& shape, const btTransform& pose, std::vector<Collider*>& results,
                   LayerMask mask, QueryTriggers triggers) const;

    static bool QuietObject(const btCollisionObject& object);
    static bool HasChildColliders(const btCollisionObject& object);
    static bool QuietCollider(const Collider& collider);
    Kind KindOf(const btCollisionObject& object) const;
    bool ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const;
    Collider* ColliderOf(const btCollisionObject& object, int childIndex) const;
    bool IgnoredObjects(const btCollisionObject& a, const btCollisionObject& b) const;

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    btDiscreteDynamicsWorld* bulletWorld_ = nullptr;

    std::vector<Collider*> statics_; // own objects, no body: solids and static volumes
    std::vector<Collider*> movers_;  // own objects following something: volumes on bodies, controllers
    std::vector<Rigidbody*> bodies_;
    uint32_t layerMatrix_[32]; // bit j of row i: layers i and j collide
    std::unordered_set<uint64_t> ignoredPairs_;
    uint64_t staticVersion_ = 1;

    std::vector<Touching> pairs_, nextPairs_; // sorted by key
    std::vector<Touch> touches_;
    std::vector<Event> events_;
    int stepsSinceFrame_ = 0;
    double leftover_ = 0.0;
    float lastStep_ = 0.02f;
};

} // namespace engine
