/*
 * Runs the server's end of play: takes in players, turns their newest input into the movement of a
 * body in the scene, and sends each of them the world as a delta. A frame begins by draining the
 * host's events and giving bodies to players who lack one, goes on with fixed steps that only
 * advance the tick, and ends with a capture and a flush. The tick ties it together, since it
 * stamps captures, bounds the acknowledgements accepted from clients and picks the base of a
 * delta. A peer holds no place among the players until its hello is accepted, and losing the
 * connection frees that place for the next one.
 */
#include "game/net/NetServer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/ai/AI.h"
#include "game/ai/BotTrace.h"
#include "game/character/Character.h"
#include "game/modes/Level.h"
#include "game/net/RemotePlayer.h"

namespace net {
namespace {

// Any kind name other than the two tested is sent as Human, so a new kind of character needs a
// case here to be told apart by clients.
EntityKind KindOf(const AI& character) {
    const std::string_view kind = character.KindName();
    if (kind == "nextbot") {
        return EntityKind::Nextbot;
    }
    if (kind == "ally") {
        return EntityKind::Ally;
    }
    return EntityKind::Human;
}

// Only reasons that have occurred are written, so an empty object means no drops so far.
nlohmann::json DropsJson(const engine::NetDrops& drops) {
    nlohmann::json out = nlohmann::json::object();
    for (size_t i = 0; i < static_cast<size_t>(engine::NetDrop::Count); ++i) {
        const auto drop = static_cast<engine::NetDrop>(i);
        if (drops.Of(drop) > 0) {
            out[std::string(engine::NetDropName(drop))] = drops.Of(drop);
        }
    }
    return out;
}

} // namespace

NetServer* NetServer::Start(engine::Engine& engine, uint16_t port, std::string name, uint16_t discoveryPort,
                            std::string& error) {
    engine::NetHostSettings settings;
    settings.maxPlayers = static_cast<int>(kMaxPlayers);
    // The port is opened before the system is added, so a failure leaves the engine unchanged and
    // the reason in `error`.
    auto host = engine::NetHost::Listen(port, settings, error);
    if (!host) {
        return nullptr;
    }
    auto& server = engine.AddSystem<NetServer>(engine, std::move(host));
    server.name_ = name.empty() ? "Paperchase" : CleanPlayerName(name);
    engine::EngineLog::Info("Network: serving on UDP port {}", server.Port());
    // Port 0 means no beacon. A beacon that fails to open is only a warning, and the server is
    // returned all the same.
    if (discoveryPort != 0) {
        std::string beaconError;
        server.beacon_ = engine::LanBeacon::Open(discoveryPort, beaconError);
        if (!server.beacon_) {
            engine::EngineLog::Warning("Network: {}; players on the local network will not find this game, "
                                       "they can still join by address",
                                       beaconError);
        }
    }
    return &server;
}

NetServer::NetServer(engine::Engine& engine, std::unique_ptr<engine::NetHost> host)
    : engine_(engine), host_(std::move(host)) {
    buffer_.reserve(2048);
    // The callback holds `this`, so the token must be kept and given back in the destructor, or
    // the trace would call into a dead object.
    traceToken_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { WriteTrace(frame); });
}

NetServer::~NetServer() {
    engine_.GetTrace().Remove(traceToken_);
}

// Counts taken places, including players still waiting for a body.
int NetServer::Players() const {
    return static_cast<int>(
        std::count_if(players_.begin(), players_.end(), [](const auto& p) { return p.has_value(); }));
}

// The pointer leads into the player's own slot and is good only until that slot is reset. Null
// means the peer has not joined.
NetServer::Player* NetServer::PlayerOf(engine::NetPeerId peer) {
    for (auto& player : players_) {
        if (player && player->peer == peer) {
            return &*player;
        }
    }
    return nullptr;
}

void NetServer::OnInput() {
    engine::NetEvent event;
    while (host_->Poll(event)) {
        Receive(event);
    }
    // After the events, so a player whose hello came this frame can get a body in the same frame,
    // and the beacon below reports the new count.
    KeepBodies();
    if (beacon_) {
        engine::LanGame game;
        game.port = host_->Port();
        game.players = static_cast<uint8_t>(Players());
        game.maxPlayers = static_cast<uint8_t>(kMaxPlayers);
        if (const engine::Scene* scene = engine_.GetScenes().GetActiveScene()) {
            game.scene = scene->GetName();
        }
        game.name = name_;
        beacon_->Answer(game);
    }
}

void NetServer::Receive(const engine::NetEvent& event) {
    switch (event.kind) {
    case engine::NetEvent::Kind::Connected:
        return; // pending until its hello
    case engine::NetEvent::Kind::Disconnected:
        // A peer that left before its hello matches no slot, and nothing happens. Otherwise the
        // body is destroyed before the reset, which would lose the only reference to it kept here.
        for (auto& player : players_) {
            if (player && player->peer == event.peer) {
                engine::EngineLog::Info("Network: {} left ({})", player->name,
                                        engine::NetCloseReasonText(event.reason));
                if (player->body) {
                    engine_.Destroy(player->body.Get());
                }
                player.reset();
            }
        }
        return;
    case engine::NetEvent::Kind::Received:
        break;
    }
    Player* player = PlayerOf(event.peer);
    // The byte comes from outside and may name no kind at all. Such a value matches neither branch
    // below and is counted as a drop.
    const auto kind = static_cast<MessageKind>(event.messageKind);
    if (kind == MessageKind::Hello && player == nullptr) {
        Join(event.peer, event.payload);
    } else if (kind == MessageKind::Input && player != nullptr) {
        TakeInput(*player, event.payload);
    } else {
        // A second hello, input before hello, or a message only a server sends.
        host_->Drops().Count(player ? engine::NetDrop::Malformed : engine::NetDrop::UnknownPeer,
                             "message kind " + std::to_string(event.messageKind) + " out of place");
    }
}

// Both refusals, a bad hello and a full game, count a drop and disconnect the peer before any slot
// is touched. Accept is reached only with a place in hand.
void NetServer::Join(engine::NetPeerId peer, std::span<const uint8_t> payload) {
    engine::NetDrop drop{};
    const auto hello = DecodeHello(payload, drop);
    if (!hello) {
        host_->Drops().Count(drop, "a hello");
        host_->Disconnect(peer, engine::NetCloseReason::Kicked);
        return;
    }
    // The lowest free place is taken, so when player 2 of 3 leaves, the next to join becomes
    // player 2.
    const auto free =
        std::find_if(players_.begin(), players_.end(), [](const auto& p) { return !p.has_value(); });
    if (free == players_.end()) {
        host_->Drops().Count(engine::NetDrop::Full, "a hello with every player's place taken");
        host_->Disconnect(peer, engine::NetCloseReason::Full);
        return;
    }
    const auto index = static_cast<uint8_t>(free - players_.begin());
    Player& player = free->emplace();
    player.peer = peer;
    // An empty name is well-formed in a hello, so it is replaced here: index 0 becomes "Player 1".
    player.name = hello->name.empty() ? "Player " + std::to_string(index + 1) : hello->name;
    host_->Accept(peer);
    WelcomeMessage welcome;
    welcome.playerIndex = index;
    welcome.tick = tick_;
    if (const engine::Scene* scene = engine_.GetScenes().GetActiveScene()) {
        welcome.scene = scene->GetName().substr(0, kMaxSceneNameBytes);
    }
    Encode(welcome, buffer_);
    host_->Send(peer, engine::NetChannel::Reliable, static_cast<uint8_t>(MessageKind::Welcome), buffer_);
    engine::EngineLog::Info("Network: {} joined as player {}", player.name, index + 1);
}

void NetServer::TakeInput(Player& player, std::span<const uint8_t> payload) {
    engine::NetDrop drop{};
    const auto input = DecodeInput(payload, drop);
    if (!input) {
        host_->Drops().Count(drop, "an input");
        return;
    }
    // A snapshot it cannot have had is not a base for deltas.
    if (input->ackSnapshotTick <= tick_) {
        player.ackTick = std::max(player.ackTick, input->ackSnapshotTick);
    }
    if (input->count == 0) {
        return;
    }
    // With 120 as the last step taken, a packet headed by 120 is passed over quietly, one headed
    // by 118 is counted as out of order, and one headed by 123 is taken.
    if (input->commands[0].sequence == player.lastSequence) {
        return; // the same commands again: no step passed at the client since its last packet
    }
    if (input->commands[0].sequence < player.lastSequence) {
        host_->Drops().Count(engine::NetDrop::OutOfOrder, "input commands older than ones already taken");
        return;
    }
    player.lastSequence = input->commands[0].sequence;
    player.latest = input->commands[0];
    // Without a body yet, the command just waits in `latest`, and KeepBodies hands it over when
    // the body is made.
    if (RemotePlayer* remote = player.remote.Get()) {
        remote->SetCommand(player.latest);
    }
}

// Keeps the level once found. While there is none, the scene is searched at most once a second:
// after a failed search at 5.0, a call at 5.4 returns null at once and one at 6.0 searches again.
// A negative time means no search has been made.
Level* NetServer::CurrentLevel() {
    const double now = engine_.GetTime().UnscaledTime();
    if (!level_ && (levelLookedUpAt_ < 0.0 || now - levelLookedUpAt_ >= 1.0)) {
        level_ = engine_.FindFirstActive<Level>();
        levelLookedUpAt_ = now;
    }
    return level_.Get();
}

// Does nothing until a level exists, so players can join earlier and stay bodiless until a later
// frame finds one.
void NetServer::KeepBodies() {
    Level* level = CurrentLevel();
    if (level == nullptr) {
        return;
    }
    // A dedicated server has no player of its own: the scene's is switched off (once per round).
    if (!ownPlayer_ && level->player) {
        ownPlayer_ = &level->player->GetGameObject();
        ownPlayer_->SetActive(false);
    }
    for (auto& player : players_) {
        if (!player || player->body) {
            continue;
        }
        // The scene's own player is switched off but still marks the starting point. Without one,
        // bodies start at the origin.
        const engine::Vec3 spawn = ownPlayer_ ? ownPlayer_->GetTransform().GetPosition() : engine::Vec3(0.0f);
        engine::GameObject& body =
            engine_.Instantiate(RemotePlayer::BodyTemplate(), spawn, engine::Quat(1, 0, 0, 0));
        // The slot's distance from the start of the array gives the number, so the third place is
        // "Remote Player 3", matching the number logged at the join.
        body.SetName("Remote Player " + std::to_string(&player - players_.data() + 1));
        player->remote = body.GetComponent<RemotePlayer>();
        if (RemotePlayer* remote = player->remote.Get()) {
            AI::Entry entry;
            entry.walkPoints = level;
            remote->EnterPlay(std::move(entry));
            remote->SetCommand(player->latest);
        }
        player->body = &body;
    }
}

// The first step makes the tick 1, which leaves 0 free to mean "no snapshot" in acknowledgements
// and bases.
void NetServer::OnFixedStep(float) {
    ++tick_;
}

// Overwrites a slot of the history in place, so whatever tick it held before can no longer serve
// as a base. The entities end up sorted by id with no id twice.
void NetServer::CaptureWorld(WorldState& state) {
    state.tick = tick_;
    state.entities.clear();
    for (const engine::Ref<AI>& ref : BotTrace::Get(engine_).Tracked()) {
        if (state.entities.size() >= kMaxSnapshotEntities) {
            break;
        }
        const AI& character = *ref;
        const engine::Vec3 pos = character.GetTransform().GetPosition();
        EntityState entity;
        entity.id = static_cast<uint16_t>(BotTrace::IdOf(character.GetGameObject()));
        entity.kind = KindOf(character);
        entity.x = pos.x;
        entity.y = pos.y;
        entity.z = pos.z;
        entity.yawDegrees = character.GetTransform().GetEulerAngles().y;
        // Bit 0 is dead and bit 1 is attacking, so 3 means both. Players below use bit 0 alone.
        entity.flags = static_cast<uint8_t>((character.IsDead ? 1 : 0) | (character.IsAttack ? 2 : 0));
        state.entities.push_back(entity);
    }
    for (const auto& player : players_) {
        if (!player || !player->body || state.entities.size() >= kMaxSnapshotEntities) {
            continue;
        }
        const RemotePlayer* remote = player->remote.Get();
        const engine::Vec3 pos = player->body->GetTransform().GetPosition();
        EntityState entity;
        entity.id = static_cast<uint16_t>(BotTrace::IdOf(*player->body));
        entity.kind = EntityKind::Player;
        entity.x = pos.x;
        entity.y = pos.y;
        entity.z = pos.z;
        // A player's yaw is the view from the newest command, not the body's rotation.
        entity.yawDegrees = player->latest.yawDegrees;
        entity.flags = static_cast<uint8_t>(remote && remote->IsDead ? 1 : 0);
        state.entities.push_back(entity);
    }
    // The sort also puts equal ids side by side, which std::unique needs. Ids 5 and 65541 both
    // become 5 in 16 bits.
    std::sort(state.entities.begin(), state.entities.end(),
              [](const EntityState& a, const EntityState& b) { return a.id < b.id; });
    // Ids are object slots cut to 16 bits: keep the first of any that collide.
    state.entities.erase(std::unique(state.entities.begin(), state.entities.end(),
                                     [](const EntityState& a, const EntityState& b) { return a.id == b.id; }),
                         state.entities.end());
}

// Finds the capture a client has acknowledged. Null means the tick is 0 or the ring has since
// overwritten it, and the caller then has to send without a base.
const WorldState* NetServer::History(uint32_t tick) const {
    for (const WorldState& state : history_) {
        if (tick != 0 && state.tick == tick) {
            return &state;
        }
    }
    return nullptr;
}

void NetServer::OnEndOfFrame() {
    const double now = engine_.GetTime().UnscaledTime();
    // The rates in the trace are the growth of the host's running totals since the last mark,
    // renewed about once a second.
    if (now - secondStart_ >= 1.0) {
        inPerSecond_ = host_->BytesIn() - inAtSecondStart_;
        outPerSecond_ = host_->BytesOut() - outAtSecondStart_;
        inAtSecondStart_ = host_->BytesIn();
        outAtSecondStart_ = host_->BytesOut();
        secondStart_ = now;
    }
    sinceSnapshot_ += engine_.GetTime().UnscaledDeltaTime();
    // Time past the interval is not carried over, so a long frame leads to one snapshot and not to
    // a burst of them.
    if (sinceSnapshot_ >= kSnapshotInterval && tick_ > 0 && Players() > 0) {
        sinceSnapshot_ = 0.0;
        // The world is captured once and shared by all players; only the base differs from one to
        // the next.
        WorldState& current = history_[historyNext_];
        historyNext_ = (historyNext_ + 1) % kHistory;
        CaptureWorld(current);
        static const WorldState kNothing{};
        for (auto& player : players_) {
            if (!player) {
                continue;
            }
            const WorldState* base = History(player->ackTick);
            // A base that is missing, or is the very capture being sent, is replaced by the empty
            // state, so the delta then leans on nothing the client must already hold.
            MakeDelta(base && base != &current ? *base : kNothing, current, delta_);
            delta_.players = static_cast<uint8_t>(Players());
            if (const Level* level = CurrentLevel()) {
                // Clamped because a bare cast would wrap: -1 seconds would go out as 65535 where
                // the clamp sends 0.
                delta_.roundSecondsLeft = static_cast<uint16_t>(std::clamp(level->TimeLeft, 0, 65535));
                delta_.tally = static_cast<uint16_t>(std::clamp(level->NumNextBot, 0, 65535));
            }
            Encode(delta_, buffer_);
            host_->Send(player->peer, engine::NetChannel::Unreliable,
                        static_cast<uint8_t>(MessageKind::Snapshot), buffer_);
        }
    }
    // Outside the snapshot branch, so frames without a snapshot are flushed too, among them those
    // in which only a welcome was sent.
    host_->Flush();
}

void NetServer::WriteTrace(nlohmann::json& frame) {
    // The slowest player's round trip stands for all, and it stays 0 with nobody in the game.
    uint32_t rtt = 0;
    for (const auto& player : players_) {
        if (player) {
            rtt = std::max(rtt, host_->PeerStats(player->peer).roundTripMs);
        }
    }
    frame["net"] = {
        {"role", "server"},        {"players", Players()},      {"rttMs", rtt},
        {"bytesIn", inPerSecond_}, {"bytesOut", outPerSecond_}, {"dropped", DropsJson(host_->Drops())}};
}

} // namespace net
