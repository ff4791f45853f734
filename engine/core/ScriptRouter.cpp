/*
 * Keeps one handler per device name and routes each scripted event to it by that name.
 */
#include "engine/core/ScriptRouter.h"

#include "engine/core/EngineLog.h"

namespace engine {

void ScriptRouter::Register(const std::string& device, Apply apply, Checker check) {
    // Registering a device again replaces both its handler and its checker.
    handlers_[device] = Handler{std::move(apply), std::move(check)};
}

std::string ScriptRouter::Check(const ScriptEvent& event) const {
    const auto it = handlers_.find(event.device);
    // An unknown device gives no error here, just like a handler that has no checker.
    return it != handlers_.end() && it->second.check ? it->second.check(event) : std::string{};
}

void ScriptRouter::Dispatch(const ScriptEvent& event) {
    const auto it = handlers_.find(event.device);
    if (it == handlers_.end()) {
        if (reportedUnsupported_.insert(event.device).second) {
            EngineLog::Warning("Scripted input: {} events are not supported yet (first at line {})",
                               event.device, event.line);
        }
        return;
    }
    it->second.apply(event);
}

} // namespace engine
