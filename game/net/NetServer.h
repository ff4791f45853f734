#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/net/LanBeacon.h"
#include "engine/net/NetHost.h"
#include "game/net/NetMessages.h"
#include "game/net/SnapshotDelta.h"

namespace engine {
class Engine;
}
class Level;
class RemotePlayer;

namespace net {

// The authoritative end of play together: it runs the game as a single-player run does, takes
// players in (hello → welcome), keeps each one's latest input commands, and sends every player
// the world 25 times a second as a delta against the last state that player acknowledged.
// Frame order: the network is read at OnInput (before anything of the frame moves), steps are
// counted at OnFixedStep, and snapshots go out at OnEndOfFrame, after the frame's changes.
class NetServer final : public engine::EngineSystem {
public:
    // Nothing (and `error` set) when the port can't be had.
    // `name` is what games searched for on the local network show; `discoveryPort` 0: not seen.
    static NetServer* Start(engine::Engine& engine, uint16_t port, std::string name, uint16_t discoveryPort,
                            std::string& error);
    ~NetServer() override;

    void OnInput() override;
    void OnFixedStep(float fixedDeltaSeconds) override;
    void OnEndOfFrame() override;

    uint16_t Port() const { return host_->Port(); }
    int Players() const;

    struct Player {
        engine::NetPeerId peer;
        std::string name;
        uint32_t ackTick = 0;                 // the newest snapshot it holds
        uint32_t lastSequence = 0;            // of the newest input command taken
        InputCommand latest;                  // what it is doing now
        engine::Ref<engine::GameObject> body; // in the world; none outside a round
        engine::Ref<RemotePlayer> remote;     // the body's, found once
    };
    const std::optional<Player>& PlayerAt(size_t index) const { return players_[index]; }

    NetServer(engine::Engine& engine, std::unique_ptr<engine::NetHost> host);

private:
    void Receive(const engine::NetEvent& event);
    void Join(engine::NetPeerId peer, std::span<const uint8_t> payload);
    void TakeInput(Player& player, std::span<const uint8_t> payload);
    Player* PlayerOf(engine::NetPeerId peer);
    void CaptureWorld(WorldState& state);
    // The round's side of the players: the server's own player out of play, a body for each.
    void KeepBodies();
    // The round's level: looked up once a scene (again each second while there is none).
    Level* CurrentLevel();
    void OnSceneLoaded(engine::Scene&) override { levelLookedUpAt_ = -1.0; }
    const WorldState* History(uint32_t tick) const;
    void WriteTrace(nlohmann::json& frame);

    static constexpr double kSnapshotInterval = 1.0 / 25.0; // seconds
    static constexpr size_t kHistory = 64;                  // states kept: about 2.5 s of snapshots

    engine::Engine& engine_;
    std::unique_ptr<engine::NetHost> host_;
    std::unique_ptr<engine::LanBeacon> beacon_;
    std::string name_;
    std::array<std::optional<Player>, kMaxPlayers> players_;
    std::array<WorldState, kHistory> history_;
    size_t historyNext_ = 0;
    uint32_t tick_ = 0;
    engine::Ref<engine::GameObject> ownPlayer_; // the scene's local player, switched off
    engine::Ref<Level> level_;
    double levelLookedUpAt_ = -1.0; // unscaled time; < 0: look again
    double sinceSnapshot_ = 0.0;
    std::vector<uint8_t> buffer_;
    SnapshotMessage delta_;
    // Bytes a second, measured over the last whole second.
    double secondStart_ = 0.0;
    uint64_t inAtSecondStart_ = 0, outAtSecondStart_ = 0;
    uint64_t inPerSecond_ = 0, outPerSecond_ = 0;
    int traceToken_ = 0;
};

} // namespace net
