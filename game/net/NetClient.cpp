/*
 * Runs the client's end of a network game, from the greeting to world states rebuilt out of delta
 * snapshots. OnInput drains the host's events and Receive sorts them by message kind and status_,
 * which decides what is accepted and whether input is sent. TakeSnapshot turns a delta into the
 * next world_ and keeps a copy in history_ as a base for later deltas. In the other direction,
 * OnFixedStep queues one command per step and OnEndOfFrame packs the newest ones with the tick of
 * world_ as the ack.
 */
#include "game/net/NetClient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace net {

// A failed connect returns null with the reason in error and adds no system. A non-null result is
// not yet joined: that takes the server's welcome, handled in Receive.
NetClient* NetClient::Start(engine::Engine& engine, const engine::NetAddress& server, std::string name,
                            std::string& error) {
    auto host = engine::NetHost::Connect(server, {}, error);
    if (!host) {
        return nullptr;
    }
    engine::EngineLog::Info("Network: connecting to {}", server.ToString());
    return &engine.AddSystem<NetClient>(engine, std::move(host), CleanPlayerName(name));
}

NetClient::NetClient(engine::Engine& engine, std::unique_ptr<engine::NetHost> host, std::string name)
    : engine_(engine), host_(std::move(host)), name_(std::move(name)) {
    buffer_.reserve(2048);
    // The callback captures this, so the destructor has to remove it by its token.
    traceToken_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { WriteTrace(frame); });
}

NetClient::~NetClient() {
    engine_.GetTrace().Remove(traceToken_);
}

// The first reason wins: a later call changes neither the status nor the message.
void NetClient::Close(std::string message) {
    if (status_ == Status::Closed) {
        return;
    }
    status_ = Status::Closed;
    closeMessage_ = std::move(message);
    engine::EngineLog::Warning("Network: 服务器已断开 Server disconnected: {}", closeMessage_);
}

void NetClient::OnInput() {
    engine::NetEvent event;
    while (host_->Poll(event)) {
        Receive(event);
    }
}

void NetClient::Receive(const engine::NetEvent& event) {
    switch (event.kind) {
    case engine::NetEvent::Kind::Connected:
        // Kept because each later send, and the round trip in the trace, needs this peer.
        server_ = event.peer;
        Encode(HelloMessage{name_}, buffer_);
        host_->Send(server_, engine::NetChannel::Reliable, static_cast<uint8_t>(MessageKind::Hello), buffer_);
        return;
    case engine::NetEvent::Kind::Disconnected:
        if (event.reason == engine::NetCloseReason::Version) {
            Close("the server plays protocol version " + std::to_string(event.remoteVersion) +
                  ", this game " + std::to_string(engine::kNetProtocolVersion) +
                  ": both need the same version of the game");
        } else {
            Close(engine::NetCloseReasonText(event.reason));
        }
        return;
    case engine::NetEvent::Kind::Received:
        break;
    }
    // The kind is judged together with the status: a second welcome after joining, or a snapshot
    // after closing, matches no earlier branch and is counted as out of place.
    const auto kind = static_cast<MessageKind>(event.messageKind);
    engine::NetDrop drop{};
    if (kind == MessageKind::Welcome && status_ == Status::Connecting) {
        const auto welcome = DecodeWelcome(event.payload, drop);
        if (!welcome) {
            host_->Drops().Count(drop, "a welcome");
            return;
        }
        status_ = Status::Joined;
        playerIndex_ = welcome->playerIndex;
        // The index counts from zero, so index 0 is logged as player 1.
        engine::EngineLog::Info("Network: joined as player {} on \"{}\"", playerIndex_ + 1, welcome->scene);
    } else if (kind == MessageKind::Snapshot && status_ == Status::Joined) {
        TakeSnapshot(event.payload);
    } else if (kind == MessageKind::Snapshot && status_ == Status::Connecting) {
        // The welcome is reliable and the snapshots are not, on another channel: over a lossy
        // network a snapshot can come before the welcome that was resent. Not a fault.
    } else if (kind == MessageKind::Event && status_ == Status::Joined) {
        if (!DecodeEvent(event.payload, drop)) {
            host_->Drops().Count(drop, "an event");
        }
    } else {
        host_->Drops().Count(engine::NetDrop::Malformed,
                             "message kind " + std::to_string(event.messageKind) + " out of place");
    }
}

// Searches every slot, since the ring's order shifts as it wraps. Null means that the state was
// overwritten or never applied here.
const WorldState* NetClient::History(uint32_t tick) const {
    for (const WorldState& state : history_) {
        if (state.tick == tick) {
            return &state;
        }
    }
    return nullptr;
}

void NetClient::TakeSnapshot(std::span<const uint8_t> payload) {
    engine::NetDrop drop{};
    const auto snapshot = DecodeSnapshot(payload, drop);
    if (!snapshot) {
        host_->Drops().Count(drop, "a snapshot");
        return;
    }
    // Ticks must strictly rise: with 120 held, both a repeated 120 and a late 118 are dropped, so
    // the world never steps back.
    if (snapshot->tick <= world_.tick) {
        host_->Drops().Count(engine::NetDrop::OutOfOrder, "a snapshot older than the one held");
        return;
    }
    static const WorldState kNothing{};
    // Base tick 0 stands for an empty world, so such a snapshot needs no earlier state.
    const WorldState* base = snapshot->baseTick == 0 ? &kNothing : History(snapshot->baseTick);
    if (base == nullptr) {
        return; // against a state no longer held: the next one will be against a newer ack
    }
    // Built apart from world_, so a delta that does not fit leaves the held state, its tick and
    // the history as they were.
    auto state = ApplyDelta(*base, *snapshot);
    if (!state) {
        host_->Drops().Count(engine::NetDrop::Malformed, "a snapshot that does not apply to its base");
        return;
    }
    world_ = std::move(*state);
    // Overwrites the oldest slot once the ring is full: a state can serve as a base until kHistory
    // newer ones have been applied.
    history_[historyNext_] = world_;
    historyNext_ = (historyNext_ + 1) % kHistory;
    players_ = snapshot->players;
    secondsLeft_ = snapshot->roundSecondsLeft;
    tally_ = snapshot->tally;
    // Unscaled time, so the age in the trace does not depend on the game's time scale.
    snapshotAt_ = engine_.GetTime().UnscaledTime();
}

void NetClient::OnFixedStep(float) {
    if (status_ != Status::Joined) {
        return;
    }
    // next_ is copied and not cleared, so several steps in one frame repeat the same input, each
    // under its own sequence number.
    InputCommand command = next_;
    command.sequence = ++sequence_;
    // Newest first; the oldest falls off the end.
    std::move_backward(outgoing_.commands.begin(), outgoing_.commands.end() - 1, outgoing_.commands.end());
    outgoing_.commands[0] = command;
    outgoing_.count = static_cast<uint8_t>(std::min<size_t>(outgoing_.count + 1, kCommandsPerInput));
}

void NetClient::OnEndOfFrame() {
    const double now = engine_.GetTime().UnscaledTime();
    if (now - secondStart_ >= 1.0) {
        // The host's counters are running totals: the difference from the window's start is its
        // traffic, shown until the next window closes.
        inPerSecond_ = host_->BytesIn() - inAtSecondStart_;
        outPerSecond_ = host_->BytesOut() - outAtSecondStart_;
        inAtSecondStart_ = host_->BytesIn();
        outAtSecondStart_ = host_->BytesOut();
        secondStart_ = now;
    }
    // At most kSendRate packets a second, each with the newest kCommandsSent steps: at 50 steps a
    // second a packet holds the steps of the two before it too, so one lost costs nothing. With
    // no new step, a packet every kKeepAlive seconds still carries the newest ack.
    sinceSend_ += engine_.GetTime().UnscaledDeltaTime();
    // The newest command is at index 0, so comparing its sequence with the last one sent tells
    // whether a step has run since.
    const bool newStep = outgoing_.count > 0 && outgoing_.commands[0].sequence != sentSequence_;
    if (status_ == Status::Joined && outgoing_.count > 0 &&
        ((newStep && sinceSend_ >= 1.0 / kSendRate) || sinceSend_ >= kKeepAlive)) {
        sinceSend_ = 0.0;
        sentSequence_ = outgoing_.commands[0].sequence;
        // Names the last state applied, so a snapshot that was dropped is never acked.
        outgoing_.ackSnapshotTick = world_.tick;
        InputMessage& sent = outgoing_;
        const uint8_t all = sent.count;
        // Lowers the count only while encoding, so that just the newest commands go out, then
        // restores it to keep the queue whole.
        sent.count = static_cast<uint8_t>(std::min<size_t>(all, kCommandsSent));
        Encode(sent, buffer_);
        sent.count = all;
        host_->Send(server_, engine::NetChannel::Unreliable, static_cast<uint8_t>(MessageKind::Input),
                    buffer_);
    }
    // Outside the status check, so the hello queued before joining is flushed too.
    host_->Flush();
}

void NetClient::WriteTrace(nlohmann::json& frame) {
    nlohmann::json dropped = nlohmann::json::object();
    for (size_t i = 0; i < static_cast<size_t>(engine::NetDrop::Count); ++i) {
        const auto drop = static_cast<engine::NetDrop>(i);
        if (host_->Drops().Of(drop) > 0) {
            dropped[std::string(engine::NetDropName(drop))] = host_->Drops().Of(drop);
        }
    }
    int alive = 0;
    for (const EntityState& entity : world_.entities) {
        // A player whose lowest flag bit is set is left out of the count.
        alive += entity.kind == EntityKind::Player && (entity.flags & 1) == 0 ? 1 : 0;
    }
    // A negative snapshotAt_ means no snapshot yet and is written as null; otherwise 0.25 s
    // becomes 250.
    const double age = snapshotAt_ < 0.0 ? -1.0 : (engine_.GetTime().UnscaledTime() - snapshotAt_) * 1000.0;
    frame["net"] = {
        {"role", "client"},
        {"status", status_ == Status::Joined   ? "joined"
                   : status_ == Status::Closed ? "closed"
                                               : "connecting"},
        {"players", players_},
        {"rttMs", host_->PeerStats(server_).roundTripMs},
        {"bytesIn", inPerSecond_},
        {"bytesOut", outPerSecond_},
        {"snapshotAgeMs", age < 0.0 ? nlohmann::json(nullptr) : nlohmann::json(static_cast<int>(age))},
        {"entities", world_.entities.size()},
        {"playersAlive", alive},
        {"secondsLeft", secondsLeft_},
        {"tally", tally_},
        {"dropped", std::move(dropped)}};
}

} // namespace net
