#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

// Faults of scene data that the characters and projectiles step round (a "Player"-tagged object
// without an AI, a hit zone without its owner, a level without walk points...). Each is logged
// the first time it is met for a given object, so a broken template does not flood the log every
// frame. Forgotten when a scene unloads.
enum class SceneFault : uint8_t {
    NoWalkPoints,        // a character needs a walk point and the scene has none
    NoRevivePoint,       // a level has no walk point to revive a character at
    TargetWithoutAI,     // a character's target carries no AI
    SpottedWithoutAI,    // a "Player"-tagged object that a nextbot spotted carries no AI
    HitZoneWithoutOwner, // a "HitZone" object without a HitZoneTrigger naming a live owner
    HitZoneWithoutAI,    // a struck "HitZone" object carries no AI
    NoImpactEffect,      // a projectile's effect list for a struck tag is empty
    TagWithoutScript,    // a struck "Target", "ExplosiveBarrel" or "GasTank" lacks its script
    NoShooterCollider,   // a projectile's shooter has no collider for it to ignore
};

class SceneFaults final : public engine::EngineSystem {
public:
    static SceneFaults& Get(engine::Engine& engine);

    // True the first time `fault` is reported about `object`; the caller then logs it.
    bool FirstReport(const engine::Object& object, SceneFault fault);

    void OnSceneUnloaded(engine::Scene&) override { reported_.clear(); }

private:
    struct Entry {
        engine::ObjectId object;
        SceneFault fault;
    };
    std::vector<Entry> reported_;
};
