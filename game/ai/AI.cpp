/*
 * Gives a bot the plumbing its behaviour stands on: entering play, changing state, finding its
 * target's AI, choosing a place to walk to and turning to face a point. EnterPlay stores the walk
 * points that PickWalkPoint later draws from, and state changes made here go through UpdateState.
 * Missing walk points or a target without an AI make the step yield nothing, and FirstReport gates
 * the warning.
 */
#include "game/ai/AI.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/BotTrace.h"
#include "game/ai/WalkPoints.h"

void AI::OnCreate() {
    agent = GetComponent<engine::NavMeshAgent>();
    // Made now rather than at the first fault, which may come from inside a physics step.
    SceneFaults::Get(GetEngine());
    if (KindName() != "player") { // the player's body is traced with the player
        BotTrace::Get(GetEngine()).Track(*this);
    }
}

void AI::ChangeState(RoleState role) {
    roleState = role;
    UpdateState();
}

// Walk points are stored before UpdateState runs, so the entry state can already pick one. The
// callbacks are added after it, so a call raised during that first update does not reach them.
void AI::EnterPlay(Entry entry) {
    auto* provider = dynamic_cast<engine::Object*>(entry.walkPoints);
    if (entry.walkPoints && !provider) {
        engine::EngineLog::Error("{} \"{}\": its walk points are not an engine object; it gets none",
                                 KindName(), GetGameObject().GetName());
    }
    walkPoints_ = provider;
    if (entry.state) {
        roleState = *entry.state;
        UpdateState();
    }
    if (entry.onDeath) {
        CallReviveNextBot += std::move(entry.onDeath);
    }
    if (entry.onNeedingEnemy) {
        CallPickEnemy += std::move(entry.onNeedingEnemy);
    }
}

WalkPoints* AI::GetWalkPoints() const {
    return walkPoints_.As<WalkPoints>();
}

AI* AI::TagerAI() {
    engine::GameObject* target = Tager.Get();
    if (!target) {
        return nullptr;
    }
    // Searches again when the target changes or its cached AI is gone. A target found without an
    // AI is remembered: if object 7 has none, later calls for 7 skip the search and return null,
    // even if it gains one meanwhile.
    if (target->GetId() != tagerAIOf_ || (!tagerHasNoAI_ && !tagerAI_)) {
        tagerAIOf_ = target->GetId();
        tagerAI_ = target->GetComponent<AI>();
        tagerHasNoAI_ = !tagerAI_;
        if (tagerHasNoAI_ && FirstReport(*target, SceneFault::TargetWithoutAI)) {
            engine::EngineLog::Warning("{} \"{}\": its target \"{}\" has no AI; what needs it is skipped",
                                       KindName(), GetGameObject().GetName(), target->GetName());
        }
    }
    return tagerAI_.Get();
}

float AI::Now() const {
    return static_cast<float>(GetTime().GameTime());
}

engine::Vec3 AI::Position() const {
    return GetTransform().GetPosition();
}

float AI::DistanceTo(const engine::GameObject& node) const {
    return glm::distance(Position(), node.GetTransform().GetPosition());
}

bool AI::PickWalkPoint() {
    const WalkPoints* points = GetWalkPoints();
    if (!points || points->WalkPointList().empty()) {
        const engine::Object* provider = walkPoints_.Get();
        // Keyed on the provider when there is one, so bots sharing an empty list share its report.
        if (FirstReport(provider ? *provider : static_cast<const engine::Object&>(GetGameObject()),
                        SceneFault::NoWalkPoints)) {
            engine::EngineLog::Warning("{} \"{}\" has no walk points (none given, or an empty list); it "
                                       "stays where it is",
                                       KindName(), GetGameObject().GetName());
        }
        return false;
    }
    const std::vector<engine::Ref<engine::GameObject>>& list = points->WalkPointList();
    // Relies on an exclusive upper bound: 3 points must give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(list.size()));
    NextPos = list[static_cast<size_t>(index)];
    if (engine::NavMeshAgent* walker = agent.Get(); walker && NextPos) {
        walker->SetDestination(NextPos->GetTransform().GetPosition());
    }
    // True means the list had entries; NextPos itself may still be null.
    return true;
}

void AI::Face(engine::Vec3 point) {
    const engine::Vec3 direction = point - Position();
    // Squared length, so points within 0.0001 units leave the rotation alone, having no usable
    // direction.
    if (glm::dot(direction, direction) > 1.0e-8f) {
        GetTransform().LookAt(point);
    }
}

void AI::Spawn(const engine::Template* prefab, engine::Vec3 position) {
    if (prefab) {
        GetEngine().Instantiate(*prefab, position, engine::math::kIdentity);
    }
}

bool AI::FirstReport(const engine::Object& object, SceneFault fault) const {
    return SceneFaults::Get(GetEngine()).FirstReport(object, fault);
}
