#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ScriptRouter.h"

namespace engine {

// Parses a scripted input file (docs/input-script.md): one event per line,
// "<unscaled-seconds> <device> <args...>", '#' starts a comment, double quotes group a name
// with spaces. Events come back sorted by time (stable for equal times).
struct InputScriptResult {
    std::vector<ScriptEvent> events;
    int errorLine = 0; // 0 when the script is well formed
    std::string error;
    bool Ok() const { return errorLine == 0; }
};

InputScriptResult ParseInputScript(std::string_view text);

// Plays parsed events into a router as unscaled time passes.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Dispatches every event due at or before `unscaledTime`; `dispatched` (if any) hears each one
    // after its handler ran (a session being recorded).
    void DispatchUntil(double unscaledTime, ScriptRouter& router,
                       const std::function<void(const ScriptEvent&)>& dispatched = {});
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptEvent>& Events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

} // namespace engine
