#include "game/host/HostTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/host/RewardCallBackScripts.h"

namespace {
// Calls since the last trace line; bounded so that a run without a trace does not grow it.
std::vector<nlohmann::json> g_calls;
constexpr size_t kMaxCallsKept = 256;
} // namespace

void HostTrace::RecordCall(const std::string& method, const std::vector<std::string>& arguments) {
    if (g_calls.size() < kMaxCallsKept) {
        g_calls.push_back({{"method", method}, {"args", arguments}});
    }
}

void HostTrace::Register(engine::Engine& engine) {
    g_calls.clear();
    engine.GetTrace().Add([](nlohmann::json& frame) {
        frame["host"] = {{"calls", std::exchange(g_calls, {})},
                         {"pending", RewardCallBackScripts::MyRewardCallBack.size()}};
    });
}
