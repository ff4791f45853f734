/*
 * Keeps trace writers in a list under rising tokens, so removing one leaves the order of the rest.
 */
#include "engine/core/TraceRegistry.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

int TraceRegistry::Add(Writer writer) {
    writers_.emplace_back(nextToken_, std::move(writer));
    return nextToken_++;
}

void TraceRegistry::Remove(int token) {
    writers_.erase(
        std::remove_if(writers_.begin(), writers_.end(), [token](const auto& w) { return w.first == token; }),
        writers_.end());
}

void TraceRegistry::Write(nlohmann::json& frame) const {
    // Iterates the live list, so a writer must not add or remove writers.
    for (const auto& [token, writer] : writers_) {
        writer(frame);
    }
}

} // namespace engine
