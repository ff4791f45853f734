#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

// The "host" field of the trace: this frame's host calls (method and arguments) and how many
// rewards wait in the reward slot. A frame keeps at most HostState::kMaxCallsKept calls; a
// frame that made more says how many it left out in "hostCallsDropped".
class HostTrace {
public:
    static void Register(engine::Engine& engine);
    // HostCall reports every call here; the trace takes them once per frame.
    static void RecordCall(engine::Engine& engine, const std::string& method,
                           const std::vector<std::string>& arguments);
};
