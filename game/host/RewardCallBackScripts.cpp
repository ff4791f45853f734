/*
 * Creates an engine's HostState on first request and returns the same one afterwards; the reward
 * slot refers directly to its list.
 */
#include "game/host/RewardCallBackScripts.h"

#include "engine/core/Engine.h"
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
