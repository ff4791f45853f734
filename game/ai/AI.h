#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Template.h"
#include "game/ai/AICallbacks.h"
#include "game/ai/RoleState.h"
#include "game/ai/SceneFaults.h"

namespace engine {
class NavMeshAgent;
}
class WalkPoints;

// What every character that the game moves shares, and the player's body too: role state, hit
// count, target, walk point, navigation agent, armed flag, time stamp and the two call-backs to
// the level. The subclasses bring the state machines; levels, projectiles, loot and the other
// characters drive them through this interface. A level puts each character into play with
// EnterPlay, which hands it the level's walk points and handlers.
//
// Every state change is a write of `roleState` followed by UpdateState(), whose entry actions
// may change the state again within the same call. A death sets IsDead before it writes Dead,
// so that a level that revives the character inside CallReviveNextBot leaves it alive.
class AI : public engine::Component {
public:
    AICallbacks CallReviveNextBot; // run with the character when it enters Dead
    AICallbacks CallPickEnemy;     // run with the character when it needs a target in Attack
    RoleState roleState = RoleState::SandboxNone;
    int32_t CurrDamg = 0; // hits since the last death or revive
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::GameObject> NextPos;   // the walk point it heads for
    engine::Ref<engine::GameObject> Tager;     // another character's object; none: no target
    bool IsAttack = false;                     // dangerous (nextbots, allies) or armed (humans)
    float GameStartTime = 0.0f;                // seconds of game time: last spawn, revive or strike
    int32_t HitNum = 0;                        // kept for the scene data; no behaviour reads it
    engine::Ref<engine::GameObject> Weapon;    // the hand-held model a human shows when armed
    const engine::Template* BoolObj = nullptr; // effect spawned on death (and by a human's shot)
    bool IsDead = false;

    // Entry actions of the state now in `roleState`. Levels call it after writing the state.
    virtual void UpdateState() {}
    // Kill the character at once.
    virtual void Dead() {}
    // Take `i` hits.
    virtual void GetHit(int /*i*/) {}

    void ChangeState(RoleState role);

    // How a level puts a character into play.
    struct Entry {
        WalkPoints* walkPoints = nullptr;    // none: it stays where it is (an engine object's)
        std::optional<RoleState> state;      // entered at once (entry actions run); none: kept as made
        AICallbacks::Handler onDeath;        // added to CallReviveNextBot when set
        AICallbacks::Handler onNeedingEnemy; // added to CallPickEnemy when set
    };
    // Walk points first, then the state, then the handlers: a state's entry actions may pick a
    // walk point, and a handler must not run for a death before the character was in play.
    void EnterPlay(Entry entry);
    // The walk points it was given; none before EnterPlay or once their provider is gone.
    WalkPoints* GetWalkPoints() const;

    // The kind of character for the trace: "nextbot", "human", "ally", "player".
    virtual std::string_view KindName() const = 0;

    // The AI on the target's object; none without a target or when the target has none (a
    // scene fault, reported once per target).
    AI* TagerAI();

protected:
    // Finds the agent of its own object.
    void OnCreate() override;
    // The transition checks, every frame.
    virtual void UpdateCheckup() {}

    float Now() const;
    engine::Vec3 Position() const;
    // Straight-line distance to a scene node, in metres.
    float DistanceTo(const engine::GameObject& node) const;
    // A walk point drawn uniformly from its walk points into NextPos, and the agent sent there.
    // False, with NextPos unchanged, without walk points or with an empty list (reported once).
    bool PickWalkPoint();
    // Faces `point` (turns only; a point at the character's own place leaves it as it is).
    void Face(engine::Vec3 point);
    // Creates `prefab` at `position` with no rotation; nothing for none.
    void Spawn(const engine::Template* prefab, engine::Vec3 position);

    // True the first time `fault` is met about `object` (see SceneFaults); the caller logs it.
    bool FirstReport(const engine::Object& object, SceneFault fault) const;

private:
    engine::Ref<engine::Object> walkPoints_; // the WalkPoints provider, as an engine object
    engine::ObjectId tagerAIOf_;             // Tager's id when tagerAI_ was looked up
    engine::Ref<AI> tagerAI_;                // cached lookup, so a frame searches no components
    bool tagerHasNoAI_ = false;
};
