/*
 * Feeds the engine's trace from the level last given to Track. The constructor registers a
 * callback that the destructor must take back, because it captures this. The level is held by a
 * Ref that empties when the level goes, and from then on the field is left out of the frame.
 */
#include "game/modes/SandboxTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/ai/AI.h"
#include "game/modes/SandboxLevel.h"

namespace {

// Counts references that still resolve, so three entries with one destroyed give 2.
template <class T> int Alive(const std::vector<engine::Ref<T>>& list) {
    int count = 0;
    for (const engine::Ref<T>& entry : list) {
        count += entry ? 1 : 0;
    }
    return count;
}

} // namespace

SandboxTrace::SandboxTrace(engine::Engine& engine) : engine_(engine) {
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

SandboxTrace::~SandboxTrace() {
    engine_.GetTrace().Remove(token_);
}

SandboxTrace& SandboxTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<SandboxTrace>()) {
        return *trace;
    }
    return engine.AddSystem<SandboxTrace>(engine);
}

void SandboxTrace::Track(SandboxLevel& level) {
    level_ = &level;
}

void SandboxTrace::Write(nlohmann::json& frame) const {
    const SandboxLevel* level = level_.Get();
    if (!level) {
        return;
    }
    frame["sandbox"] = {
        {"nextBots", Alive(level->NextBots)},
        {"allies", Alive(level->Alliess)},
        {"items", Alive(level->Items)},
        {"inCar", level->IsIncar},
    };
}
