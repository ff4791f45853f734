#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetAddress.h"
#include "engine/net/NetDrops.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace engine {

// The version of the game's protocol. Both ends send it when they connect and in every
// packet's header; a peer of another version is refused at connect with the reason, and a
// packet of another version is dropped. Raise it with every change to a message's bytes.
inline constexpr uint16_t kNetProtocolVersion = 1;

// What a packet's first bytes are: "PC", the version, the message kind (the game's).
inline constexpr size_t kNetHeaderBytes = 5;

enum class NetChannel : uint8_t {
    Reliable = 0,   // in order, resent until acknowledged: handshakes, events, texts
    Unreliable = 1, // latest wins, late ones dropped: input commands, snapshots
    Count
};

// Why a connection ended, carried in ENet's disconnect data (low 16 bits) with the sender's
// protocol version (high 16 bits), so a refused client can say what the server speaks.
enum class NetCloseReason : uint16_t { None = 0, Left, Version, Full, Timeout, Kicked, Shutdown };
const char* NetCloseReasonText(NetCloseReason reason);

// A peer as the game sees it: a slot and a generation, so an id kept after its peer left never
// names the next peer in that slot.
struct NetPeerId {
    uint16_t slot = 0xffff;
    uint16_t generation = 0;
    bool Valid() const { return slot != 0xffff; }
    friend bool operator==(NetPeerId, NetPeerId) = default;
};

struct NetHostSettings {
    int maxPlayers = 8;                   // peers the game accepts
    int maxPending = 4;                   // peers connected but not yet accepted by the game (handshakes)
    uint32_t handshakeTimeoutMs = 5000;   // a pending peer the game has not accepted by then goes
    uint32_t peerTimeoutMs = 10000;       // a peer silent for this long goes
    uint32_t maxBytesInPerSecond = 32768; // per peer; packets over it are dropped
    size_t maxReliableBytes = 64 * 1024;  // the largest packet accepted on each channel
    size_t maxUnreliableBytes = 1400;
};

struct NetEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    NetPeerId peer;
    NetChannel channel = NetChannel::Reliable;
    uint8_t messageKind = 0;                      // Received: the header's kind
    std::span<const uint8_t> payload;             // Received: after the header, valid until the next Poll
    NetCloseReason reason = NetCloseReason::None; // Disconnected
    uint16_t remoteVersion = 0;                   // Disconnected with Version: what the other end speaks
};

struct NetPeerStats {
    uint32_t roundTripMs = 0;
};

// One end of the game's UDP transport over ENet: a server listening on a port, or a client with
// its one server peer. Never blocks: Poll takes what has arrived and Flush sends what was
// queued, both once per frame. Frame thread only.
class NetHost {
public:
    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    // Nothing (and `error` set) when the port can't be bound. `port` 0 takes any free port.
    static std::unique_ptr<NetHost> Listen(uint16_t port, const NetHostSettings& settings,
                                           std::string& error);
    // Starts connecting; the Connected event (or a Disconnected one) tells how it went.
    static std::unique_ptr<NetHost> Connect(const NetAddress& address, const NetHostSettings& settings,
                                            std::string& error);

    bool IsServer() const { return server_; }
    uint16_t Port() const;

    // The next event, or false when none is waiting. Received packets have passed the header,
    // size and rate checks (dropped ones are counted in Drops()).
    bool Poll(NetEvent& event);

    // The game accepts a pending peer after its handshake; until then the peer counts against
    // maxPending and is dropped after handshakeTimeoutMs.
    void Accept(NetPeerId peer);
    bool IsAccepted(NetPeerId peer) const;
    bool IsConnected(NetPeerId peer) const;

    // Queues a message (header added). False when the peer is gone or the message is over the
    // channel's limit.
    bool Send(NetPeerId peer, NetChannel channel, uint8_t messageKind, std::span<const uint8_t> payload);
    void Disconnect(NetPeerId peer, NetCloseReason reason);
    // Sends everything queued now.
    void Flush();

    NetPeerStats PeerStats(NetPeerId peer) const;
    std::vector<NetPeerId> Peers() const; // connected ones, accepted or not
    NetDrops& Drops() { return drops_; }
    const NetDrops& Drops() const { return drops_; }
    // Bytes of packets (headers included) received and sent since the host was made.
    uint64_t BytesIn() const { return bytesIn_; }
    uint64_t BytesOut() const { return bytesOut_; }

private:
    struct Slot {
        ENetPeer* peer = nullptr;
        uint16_t generation = 0;
        bool accepted = false;
        uint32_t connectedAtMs = 0;
        uint32_t windowStartMs = 0; // the rate limit's one-second window
        uint32_t windowBytes = 0;
        uint32_t lastHeardMs = 0; // anything from the peer, for the time-out
    };

    NetHost(ENetHost* host, bool server, const NetHostSettings& settings);
    Slot* Find(NetPeerId peer);
    const Slot* Find(NetPeerId peer) const;
    NetPeerId IdOf(const ENetPeer* peer) const;
    bool CheckPacket(Slot& slot, NetChannel channel, const ENetPacket& packet, NetEvent& event);
    void ExpireHandshakes();
    // A peer silent for peerTimeoutMs: gone now, with its Disconnected event. Both ends of the game
    // send something every frame, so silence means the other end is gone (ENet's own time-out
    // only counts from its next reliable command, which can take twice as long).
    bool ExpireSilent(NetEvent& event);
    int PendingCount() const;

    ENetHost* host_ = nullptr;
    bool server_ = false;
    NetHostSettings settings_;
    std::vector<Slot> slots_;
    ENetPacket* held_ = nullptr; // the packet the last Received event points into
    NetDrops drops_;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
};

} // namespace engine
