#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Host;

// What a host call came to. Failures are values, never exceptions.
struct HostCallResult {
    bool ok = false;
    std::string error; // why it failed; empty on success

    explicit operator bool() const { return ok; }
};

// The game's side of the host: calls by method name, and the host's messages back into the game,
// addressed by scene-object name and operation with one text. Messages wait in the engine's
// queue and are delivered between frames, in the order sent, on the frame thread, to handlers
// that objects registered (RegisterMessageHandler): nothing else is reachable from the host.
class HostBridge {
public:
    explicit HostBridge(Engine& engine);
    ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    void SetHost(std::unique_ptr<Host> host);
    Host* GetHost() const { return host_.get(); }

    // Synchronous; whatever the host throws comes back as a failed result.
    HostCallResult Call(std::string_view method, const std::vector<std::string>& args = {});

    // For the host, from any thread: queued for the next frame.
    void SendToGame(std::string objectName, std::string operation, std::string text = {});
    // For the host: the app's own exit (ends the run after this frame).
    void RequestQuit();

    // Frame thread, start of each frame.
    void Update(double unscaledSeconds);

    // Methods called since the start of this frame, in order (for the trace).
    const std::vector<std::string>& CallsThisFrame() const { return callsThisFrame_; }

private:
    Engine& engine_;
    std::unique_ptr<Host> host_;
    std::vector<std::string> callsThisFrame_;
};

} // namespace engine
