/*
 * Collects host calls in HostState as they happen and moves them into the trace's JSON when a
 * frame is written. With 300 calls since the last line, 256 are listed and 44 are counted as
 * dropped.
 */
#include "game/host/HostTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/host/HostState.h"

void HostTrace::RecordCall(engine::Engine& engine, const std::string& method,
                           const std::vector<std::string>& arguments) {
    HostState& state = HostState::Get(engine);
    // Bounded, so that a run without a trace (nobody takes them) does not grow it.
    if (state.calls.size() < HostState::kMaxCallsKept) {
        state.calls.push_back({method, arguments});
    } else {
        ++state.callsDropped;
    }
}

void HostTrace::Register(engine::Engine& engine) {
    HostState& state = HostState::Get(engine);
    // Calls made before registration are discarded, so the first traced frame does not list them.
    state.calls.clear();
    state.callsDropped = 0;
    // The callback holds a reference to the engine's own HostState, so it must not run after that
    // state is gone.
    engine.GetTrace().Add([&state](nlohmann::json& frame) {
        nlohmann::json calls = nlohmann::json::array();
        for (HostState::Call& call : state.calls) {
            calls.push_back({{"method", std::move(call.method)}, {"args", std::move(call.arguments)}});
        }
        // The strings were moved out above; clearing removes the emptied entries and makes room
        // for the next frame.
        state.calls.clear();
        frame["host"] = {{"calls", std::move(calls)}, {"pending", state.rewards.size()}};
        if (state.callsDropped > 0) {
            frame["hostCallsDropped"] = std::exchange(state.callsDropped, 0);
        }
    });
}
