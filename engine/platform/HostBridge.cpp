/*
 * Passes the game's calls to the current host and the host's replies to the engine's message
 * queue. Update empties the call record and gives the host its turn; exceptions from the host stop
 * here, as a failed result in Call or a log line in Update.
 */
#include "engine/platform/HostBridge.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/Host.h"

namespace engine {

HostBridge::HostBridge(Engine& engine) : engine_(engine) {}

HostBridge::~HostBridge() = default;

void HostBridge::SetHost(std::unique_ptr<Host> host) {
    host_ = std::move(host);
}

HostCallResult HostBridge::Call(std::string_view method, const std::vector<std::string>& args) {
    // Noted before the host check, so a call that fails for want of a host still shows up in the
    // trace.
    callsThisFrame_.emplace_back(method);
    if (!host_) {
        return {false, "no host"};
    }
    try {
        host_->Call(*this, std::string(method), args);
        return {true, {}};
    } catch (const std::exception& error) {
        return {false, error.what()};
    } catch (...) {
        return {false, "the host failed"};
    }
}

void HostBridge::SendToGame(std::string objectName, std::string operation, std::string text) {
    engine_.SendMessage(std::move(objectName), std::move(operation), std::move(text));
}

void HostBridge::RequestQuit() {
    engine_.Quit();
}

void HostBridge::Update(double unscaledSeconds) {
    callsThisFrame_.clear();
    if (!host_) {
        return;
    }
    try {
        host_->Update(*this, unscaledSeconds);
    } catch (const std::exception& error) {
        EngineLog::Error("Host {} failed between frames: {}", host_->Name(), error.what());
    }
}

} // namespace engine
