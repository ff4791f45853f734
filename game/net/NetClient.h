#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/net/NetHost.h"
#include "game/net/NetMessages.h"
#include "game/net/SnapshotDelta.h"

namespace engine {
class Engine;
}

namespace net {

// A player's end of play together: it joins a server (hello, then the welcome), sends an input
// command for every fixed step (the latest eight in every packet, so a lost packet costs
// nothing), and rebuilds the world from the server's snapshots, acknowledging the newest.
// Frame order as the server's: read at OnInput, a command per OnFixedStep, sent at OnEndOfFrame.
class NetClient final : public engine::EngineSystem {
public:
    static NetClient* Start(engine::Engine& engine, const engine::NetAddress& server, std::string name,
                            std::string& error);
    ~NetClient() override;

    void OnInput() override;
    void OnFixedStep(float fixedDeltaSeconds) override;
    void OnEndOfFrame() override;

    enum class Status { Connecting, Joined, Closed };
    Status GetStatus() const { return status_; }
    // Why the connection ended, for the player; empty while it lasts.
    const std::string& CloseMessage() const { return closeMessage_; }
    int PlayerIndex() const { return playerIndex_; }
    const WorldState& World() const { return world_; }
    int Players() const { return players_; }

    // What the player does this step (the look and movement of the action map, already bounded).
    void SetCommand(const InputCommand& command) { next_ = command; }

    NetClient(engine::Engine& engine, std::unique_ptr<engine::NetHost> host, std::string name);

private:
    void Receive(const engine::NetEvent& event);
    void TakeSnapshot(std::span<const uint8_t> payload);
    const WorldState* History(uint32_t tick) const;
    void Close(std::string message);
    void WriteTrace(nlohmann::json& frame);

    static constexpr size_t kHistory = 32;
    static constexpr double kSendRate = 30.0;  // input packets a second, at most
    static constexpr double kKeepAlive = 0.25; // seconds between packets when no step passes
    static constexpr size_t kCommandsSent = 4; // steps in each packet

    engine::Engine& engine_;
    std::unique_ptr<engine::NetHost> host_;
    std::string name_;
    engine::NetPeerId server_;
    Status status_ = Status::Connecting;
    std::string closeMessage_;
    int playerIndex_ = -1;
    int players_ = 0;
    int secondsLeft_ = -1; // of the server's round, as its newest snapshot said
    int tally_ = 0;
    WorldState world_;                         // the newest state
    std::array<WorldState, kHistory> history_; // the states the server may make deltas against
    size_t historyNext_ = 0;
    double snapshotAt_ = -1.0; // unscaled time the newest arrived
    InputCommand next_;
    uint32_t sequence_ = 0;
    InputMessage outgoing_; // newest first
    uint32_t sentSequence_ = 0;
    double sinceSend_ = 0.0;
    std::vector<uint8_t> buffer_;
    double secondStart_ = 0.0;
    uint64_t inAtSecondStart_ = 0, outAtSecondStart_ = 0;
    uint64_t inPerSecond_ = 0, outPerSecond_ = 0;
    int traceToken_ = 0;
};

} // namespace net
