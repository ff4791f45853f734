#pragma once

#include <string>
#include <vector>

namespace engine {

class HostBridge;

// The application around the game (the phone's activity, or the desktop stand-in): methods the
// game calls by name with string arguments. A method that fails throws; the bridge turns that
// into a result for the caller, so a host fault never reaches game code.
class Host {
public:
    virtual ~Host() = default;
    virtual const char* Name() const = 0;
    // `bridge` is how the host answers (HostBridge::SendToGame).
    virtual void Call(HostBridge& bridge, const std::string& method,
                      const std::vector<std::string>& args) = 0;
    // Once per frame on the frame thread, before queued messages are delivered; seconds of
    // unscaled time since start.
    virtual void Update(HostBridge& /*bridge*/, double /*unscaledSeconds*/) {}
};

} // namespace engine
