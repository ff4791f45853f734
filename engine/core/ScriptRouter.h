#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One line of a scripted input file: "<unscaled-seconds> <device> <args...>".
struct ScriptEvent {
    int line = 0;
    double time = 0.0;  // unscaled seconds since start
    std::string device; // "key", "mouse", "gamepad", "touch", "axis", "ui", "host"
    std::vector<std::string> args;
    // A host line's TEXT exactly as written (the rest of the line); its words are also the
    // arguments after OBJECT and OPERATION. Empty for other devices.
    std::string text;
};

// Hands scripted events to the device layer that owns them. A device without a handler yet is
// reported once as not supported and its events are skipped.
class ScriptRouter {
public:
    using Apply = std::function<void(const ScriptEvent&)>;
    // Returns an error message for an event the device can't take (unknown key name, ...), or "".
    using Checker = std::function<std::string(const ScriptEvent&)>;

    void Register(const std::string& device, Apply apply, Checker check = {});
    bool Handles(const std::string& device) const { return handlers_.count(device) != 0; }
    std::string Check(const ScriptEvent& event) const;
    // A host line reaches its handler with TEXT, as written, as its one argument after OBJECT
    // and OPERATION.
    void Dispatch(const ScriptEvent& event);

private:
    struct Handler {
        Apply apply;
        Checker check;
    };
    std::unordered_map<std::string, Handler> handlers_;
    std::set<std::string> reportedUnsupported_;
};

} // namespace engine
