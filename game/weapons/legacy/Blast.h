#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Collider;
class Engine;
class GameObject;
class Rigidbody;
} // namespace engine
class AI;

namespace Vantor::Tessark::Legacy {

class ExplosiveBarrelScript;
class GasTankScript;
class TargetScript;

// How hard and how far something explodes. Each explosive keeps its own.
struct BlastSettings {
    float radius = 6.0f;   // metres: what any part of reaches the sphere is in the blast
    float impulse = 18.0f; // newton-seconds on a body at the centre, falling to none at the radius
    float lift = 0.3f;     // share of straight up mixed into the push, so things are thrown
    int hits = 3;          // given to every character's hit zone in reach: enough to kill
    const engine::Template* effect = nullptr; // flash and boom at the centre; none: silent
    engine::LayerMask mask = engine::kAllLayers;
};

// What one blast reached, each counted once.
struct BlastReport {
    int characters = 0; // AIs that took the hits
    int bodies = 0;     // dynamic bodies pushed
    int props = 0;      // barrels lit, gas tanks holed, targets knocked down
};

// One explosion: everything in reach is found with the physics world's overlap query (never by
// walking the scene), so its cost follows what is near, not what the level holds. In reach, in
// this order: dynamic bodies are pushed away with a linear falloff by the distance of their
// centre; the AI of every object tagged "HitZone" takes `hits` at once, each character once
// however many colliders it has (hit zones may be kinematic bodies or trigger volumes; a volume
// counts only when its own object is the hit zone, so a character's wide spotting volume does
// not pull it into a blast); other barrels are lit (they go off a moment later, once), gas tanks
// start venting and practice targets fall. Finally the effect is spawned at the centre.
//
// `source` (the exploding object and everything under it) is left out. The scratch lists are
// kept, so a blast allocates nothing once they have grown.
class Blast {
public:
    BlastReport Detonate(engine::Engine& engine, engine::Vec3 centre, const BlastSettings& settings,
                         const engine::GameObject* source = nullptr);

private:
    void TakeHitZone(engine::Engine& engine, engine::GameObject& zone, const engine::GameObject* source);

    std::vector<engine::Collider*> inReach_;
    std::vector<engine::Ref<engine::Rigidbody>> bodies_;
    std::vector<engine::Ref<AI>> characters_;
    std::vector<engine::Ref<ExplosiveBarrelScript>> barrels_;
    std::vector<engine::Ref<GasTankScript>> tanks_;
    std::vector<engine::Ref<TargetScript>> targets_;
};

} // namespace Vantor::Tessark::Legacy
