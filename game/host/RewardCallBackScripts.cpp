#include "game/host/RewardCallBackScripts.h"

#include "engine/core/Engine.h"
#include "game/core/TransitionalEngine.h"
#include "game/host/HostState.h"

HostState& HostState::Get(engine::Engine& engine) {
    if (auto* state = engine.GetSystem<HostState>()) {
        return *state;
    }
    return engine.AddSystem<HostState>();
}

std::vector<RewardCallBackScripts::Entry>&
RewardCallBackScripts::Slot::operator()(engine::Engine& engine) const {
    return HostState::Get(engine).rewards;
}

// ---- TRANSITIONAL forms without an engine ----

void RewardCallBackScripts::Slot::clear() const {
    if (engine::Engine* latest = Vantor::Tessark::LatestInitialisedEngine()) {
        (*this)(*latest).clear();
    }
}

size_t RewardCallBackScripts::Slot::size() const {
    engine::Engine* latest = Vantor::Tessark::LatestInitialisedEngine();
    return latest ? (*this)(*latest).size() : 0;
}

bool RewardCallBackScripts::Slot::empty() const {
    return size() == 0;
}
