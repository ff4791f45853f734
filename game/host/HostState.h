#pragma once

#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "game/host/RewardCallBackScripts.h"

namespace engine {
class Engine;
}
class ADManager;

// What the host bridge keeps for one engine, in the engine's system registry: the bridge
// object, the reward slot and the host calls waiting for the trace. It takes part in no stage
// of the frame and goes with its engine.
class HostState final : public engine::EngineSystem {
public:
    static HostState& Get(engine::Engine& engine);

    struct Call {
        std::string method;
        std::vector<std::string> arguments;
    };
    // Host calls a trace line keeps; the rest of a frame's calls are only counted.
    static constexpr size_t kMaxCallsKept = 256;

    engine::Ref<ADManager> bridge;
    std::vector<RewardCallBackScripts::Entry> rewards;
    std::vector<Call> calls; // since the last trace line
    size_t callsDropped = 0;
};
