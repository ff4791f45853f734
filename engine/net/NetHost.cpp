/*
 * Wraps one ENet host and gives the game polled events and a send path that puts a header before
 * each payload. slots_ runs parallel to ENet's peer array: a peer's index picks its Slot, and the
 * slot's generation makes ids go stale when the peer leaves. Poll drives the incoming side: it
 * ends overdue peers, lets a server refuse clients at connect, and passes packets through
 * CheckPacket before the game sees them. On a server a new peer stays pending until the game calls
 * Accept. Send only queues, so Flush belongs at the end of a frame's sends.
 */
#include "engine/net/NetHost.h"

#include <enet/enet.h>

#include "engine/core/EngineLog.h"
#include "engine/net/NetLibrary.h"

namespace engine {
namespace {

constexpr uint8_t kMagic0 = 'P';
constexpr uint8_t kMagic1 = 'C';

// Reason Version (2) under protocol 1 packs to 0x00010002; Poll splits it again with a mask and a
// shift.
uint32_t CloseData(NetCloseReason reason) {
    return static_cast<uint32_t>(reason) | (static_cast<uint32_t>(kNetProtocolVersion) << 16);
}

} // namespace

// Poll turns a reason it does not know into None, so such an ending reads as a lost connection.
const char* NetCloseReasonText(NetCloseReason reason) {
    switch (reason) {
    case NetCloseReason::None:
        return "the connection was lost";
    case NetCloseReason::Left:
        return "left";
    case NetCloseReason::Version:
        return "the other end plays another version of the game";
    case NetCloseReason::Full:
        return "the game is full";
    case NetCloseReason::Timeout:
        return "it stopped answering";
    case NetCloseReason::Kicked:
        return "removed by the server";
    case NetCloseReason::Shutdown:
        return "the server shut down";
    }
    return "unknown reason";
}

// Takes ownership of the ENet host. The slots are sized from its peerCount, so the index of any of
// its peers is valid in slots_.
NetHost::NetHost(ENetHost* host, bool server, const NetHostSettings& settings)
    : host_(host), server_(server), settings_(settings), slots_(host->peerCount) {}

// The order matters: peers are told first, then the socket is flushed, and only then is the host
// destroyed, which frees the peers the slots point to. The goodbye is sent without waiting for an
// answer, and no Disconnected event follows.
NetHost::~NetHost() {
    if (held_ != nullptr) {
        enet_packet_destroy(held_);
    }
    for (Slot& slot : slots_) {
        if (slot.peer != nullptr) {
            enet_peer_disconnect_now(slot.peer,
                                     CloseData(server_ ? NetCloseReason::Shutdown : NetCloseReason::Left));
        }
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

std::unique_ptr<NetHost> NetHost::Listen(uint16_t port, const NetHostSettings& settings, std::string& error) {
    if (!NetLibraryReady(error)) {
        return nullptr;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // ENet gets room for both groups together, 8 + 4 = 12 with the defaults; Poll checks the two
    // limits separately.
    const size_t peers = static_cast<size_t>(settings.maxPlayers + settings.maxPending);
    // The two zeros leave incoming and outgoing bandwidth unlimited in ENet; the limit per peer is
    // kept by CheckPacket.
    ENetHost* host = enet_host_create(&address, peers, static_cast<size_t>(NetChannel::Count), 0, 0);
    if (host == nullptr) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (in use, or not allowed)";
        return nullptr;
    }
    return std::unique_ptr<NetHost>(new NetHost(host, true, settings));
}

std::unique_ptr<NetHost> NetHost::Connect(const NetAddress& to, const NetHostSettings& settings,
                                          std::string& error) {
    if (!NetLibraryReady(error)) {
        return nullptr;
    }
    ENetAddress address{};
    // Accepts a name as well as a dotted address, and sets only the host part, so the port is
    // filled in separately.
    if (enet_address_set_host(&address, to.host.c_str()) != 0) {
        error = "cannot find the host " + to.host;
        return nullptr;
    }
    address.port = to.port;
    // Without an address ENet does not listen on a chosen port, and one peer is enough for the
    // server.
    ENetHost* host = enet_host_create(nullptr, 1, static_cast<size_t>(NetChannel::Count), 0, 0);
    if (host == nullptr) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    // Our version travels as the connect data, which the server compares in Poll before it takes
    // the peer. Until the NetHost is built nothing owns the ENet host, so a failure here has to
    // destroy it.
    if (enet_host_connect(host, &address, static_cast<size_t>(NetChannel::Count), kNetProtocolVersion) ==
        nullptr) {
        enet_host_destroy(host);
        error = "cannot start connecting to " + to.ToString();
        return nullptr;
    }
    return std::unique_ptr<NetHost>(new NetHost(host, false, settings));
}

// Read from ENet's host, because the port asked for may have been 0.
uint16_t NetHost::Port() const {
    return host_->address.port;
}

// Null for an invalid, out-of-range or stale id. If the peer of {3, 0} leaves, slot 3 moves on to
// generation 1, and the old id no longer matches even when the slot is filled again.
NetHost::Slot* NetHost::Find(NetPeerId peer) {
    if (!peer.Valid() || peer.slot >= slots_.size()) {
        return nullptr;
    }
    Slot& slot = slots_[peer.slot];
    return slot.peer != nullptr && slot.generation == peer.generation ? &slot : nullptr;
}

const NetHost::Slot* NetHost::Find(NetPeerId peer) const {
    // Casting const away is harmless here because the other overload changes nothing.
    return const_cast<NetHost*>(this)->Find(peer);
}

// The peer must belong to this host's own array, since its index comes from pointer subtraction.
// The generation is the current one, so take the id before raising it.
NetPeerId NetHost::IdOf(const ENetPeer* peer) const {
    const auto slot = static_cast<uint16_t>(peer - host_->peers);
    return {slot, slots_[slot].generation};
}

// A peer being disconnected counts here too: Disconnect clears accepted, but the slot stays filled
// until the connection's end is reported.
int NetHost::PendingCount() const {
    int pending = 0;
    for (const Slot& slot : slots_) {
        pending += slot.peer != nullptr && !slot.accepted ? 1 : 0;
    }
    return pending;
}

void NetHost::ExpireHandshakes() {
    if (!server_) {
        return;
    }
    const uint32_t now = enet_time_get();
    for (Slot& slot : slots_) {
        // The unsigned difference stays right when the millisecond clock wraps past zero.
        if (slot.peer != nullptr && !slot.accepted &&
            now - slot.connectedAtMs > settings_.handshakeTimeoutMs) {
            drops_.Count(NetDrop::UnknownPeer, "a peer that never finished its handshake");
            Disconnect(IdOf(slot.peer), NetCloseReason::Timeout);
        }
    }
}

// Ends at most one peer per call, because Poll can hand out only one event; further silent peers
// follow on the next calls. Only received game packets refresh lastHeardMs, ENet's own pings do
// not.
bool NetHost::ExpireSilent(NetEvent& event) {
    const uint32_t now = enet_time_get();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.peer == nullptr || now - slot.lastHeardMs < settings_.peerTimeoutMs) {
            continue;
        }
        event = NetEvent{};
        event.kind = NetEvent::Kind::Disconnected;
        // The id is copied before the generation goes up, so the event names the peer as the game
        // knows it.
        event.peer = {static_cast<uint16_t>(i), slot.generation};
        event.reason = NetCloseReason::Timeout;
        // A reset makes ENet forget the peer without an event of its own, which is why the event
        // is built here.
        enet_peer_reset(slot.peer); // no goodbye: nobody is there to hear it
        slot.peer = nullptr;
        slot.accepted = false;
        ++slot.generation;
        return true;
    }
    return false;
}

// Fills in the message kind and payload only when all checks pass. It never frees the packet; that
// stays with Poll.
bool NetHost::CheckPacket(Slot& slot, NetChannel channel, const ENetPacket& packet, NetEvent& event) {
    const size_t size = packet.dataLength;
    const size_t limit =
        channel == NetChannel::Reliable ? settings_.maxReliableBytes : settings_.maxUnreliableBytes;
    const uint32_t now = enet_time_get();
    if (now - slot.windowStartMs >= 1000) {
        slot.windowStartMs = now;
        slot.windowBytes = 0;
    }
    // Counted before the other checks, so packets that are then dropped use up the budget as well.
    // With 32768 bytes allowed and packets of 1400, 23 fit in a window (32200) and the 24th
    // (33600) is dropped.
    slot.windowBytes += static_cast<uint32_t>(size);
    if (server_ && slot.windowBytes > settings_.maxBytesInPerSecond) {
        drops_.Count(NetDrop::RateLimit, "a peer sent more than " +
                                             std::to_string(settings_.maxBytesInPerSecond) +
                                             " bytes in a second");
        return false;
    }
    if (size > limit) {
        drops_.Count(NetDrop::Oversized,
                     std::to_string(size) + " bytes, over the channel's " + std::to_string(limit));
        return false;
    }
    // Must come before the header is read, as the lines below touch bytes 0 to 4.
    if (size < kNetHeaderBytes) {
        drops_.Count(NetDrop::Truncated, std::to_string(size) + " bytes, shorter than a header");
        return false;
    }
    const uint8_t* data = packet.data;
    if (data[0] != kMagic0 || data[1] != kMagic1) {
        drops_.Count(NetDrop::Version, "not this game's protocol");
        return false;
    }
    // Low byte first, as Send writes it: bytes 1 and 0 give version 1.
    const auto version = static_cast<uint16_t>(data[2] | (data[3] << 8));
    if (version != kNetProtocolVersion) {
        drops_.Count(NetDrop::Version, "protocol version " + std::to_string(version) + ", ours is " +
                                           std::to_string(kNetProtocolVersion));
        return false;
    }
    event.messageKind = data[4];
    // A view into ENet's packet, not a copy, so the packet has to outlive the event. A packet of
    // exactly five bytes gives an empty payload.
    event.payload = std::span<const uint8_t>(data + kNetHeaderBytes, size - kNetHeaderBytes);
    return true;
}

// Hands out one event per call, so the game calls it until it returns false.
bool NetHost::Poll(NetEvent& event) {
    // This ends the life of the previous event's payload.
    if (held_ != nullptr) {
        enet_packet_destroy(held_);
        held_ = nullptr;
    }
    ExpireHandshakes();
    if (ExpireSilent(event)) {
        return true;
    }
    ENetEvent e;
    // The zero time-out makes ENet return at once. A continue below skips a refused or dropped
    // item and goes on to the next one, so the caller never sees it.
    while (enet_host_service(host_, &e, 0) > 0) {
        // ENet's total is a 32-bit counter; moving it into ours and zeroing it keeps it from
        // overflowing.
        bytesIn_ += host_->totalReceivedData;
        host_->totalReceivedData = 0;
        const NetPeerId id = IdOf(e.peer);
        Slot& slot = slots_[id.slot];
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            if (server_) {
                const auto version = static_cast<uint16_t>(e.data);
                if (version != kNetProtocolVersion) {
                    drops_.Count(NetDrop::Version, "a client of protocol version " + std::to_string(version) +
                                                       ", ours is " + std::to_string(kNetProtocolVersion));
                    // The slot stays empty, so the game never learns of this peer: its later
                    // packets count as UnknownPeer and its disconnect event is skipped.
                    enet_peer_disconnect(e.peer, CloseData(NetCloseReason::Version));
                    continue;
                }
                int accepted = 0;
                for (const Slot& other : slots_) {
                    accepted += other.peer != nullptr && other.accepted ? 1 : 0;
                }
                // The newcomer's slot is not filled yet, so it is not in either count. With the
                // defaults a fifth pending peer is refused, and so is anyone once eight are
                // accepted.
                if (PendingCount() >= settings_.maxPending || accepted >= settings_.maxPlayers) {
                    drops_.Count(NetDrop::Full, "a client came while every place was taken");
                    enet_peer_disconnect(e.peer, CloseData(NetCloseReason::Full));
                    continue;
                }
            }
            slot.peer = e.peer;
            slot.accepted = !server_; // a client trusts the server it chose to reach
            slot.connectedAtMs = enet_time_get();
            slot.windowStartMs = slot.connectedAtMs;
            slot.lastHeardMs = slot.connectedAtMs;
            slot.windowBytes = 0;
            // Zero selects ENet's default for the retry limit; equal minimum and maximum tie its
            // time-out to our setting.
            enet_peer_timeout(e.peer, 0, settings_.peerTimeoutMs, settings_.peerTimeoutMs);
            event = NetEvent{};
            event.kind = NetEvent::Kind::Connected;
            event.peer = id;
            return true;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            if (slot.peer == nullptr) {
                continue; // one we refused at connect
            }
            slot.peer = nullptr;
            slot.accepted = false;
            ++slot.generation;
            event = NetEvent{};
            event.kind = NetEvent::Kind::Disconnected;
            event.peer = id;
            event.reason = static_cast<NetCloseReason>(e.data & 0xffff);
            // The value comes from the other end and can be any 16-bit number, so one past the
            // last reason is replaced.
            if (event.reason > NetCloseReason::Shutdown) {
                event.reason = NetCloseReason::None;
            }
            event.remoteVersion = static_cast<uint16_t>(e.data >> 16);
            return true;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            event = NetEvent{};
            // A client refused at connect can still send until its disconnect completes, and ends
            // up here.
            if (slot.peer == nullptr || e.channelID >= static_cast<uint8_t>(NetChannel::Count)) {
                drops_.Count(slot.peer == nullptr ? NetDrop::UnknownPeer : NetDrop::Malformed,
                             "a packet from no known peer, or on no channel of ours");
                enet_packet_destroy(e.packet);
                continue;
            }
            // Set before the checks, so even a packet that is dropped shows the peer is alive.
            slot.lastHeardMs = enet_time_get();
            const auto channel = static_cast<NetChannel>(e.channelID);
            if (!CheckPacket(slot, channel, *e.packet, event)) {
                enet_packet_destroy(e.packet);
                continue;
            }
            // Ownership passes to held_, which the next Poll or the destructor frees; the rejected
            // packets above are destroyed on the spot.
            held_ = e.packet;
            event.kind = NetEvent::Kind::Received;
            event.peer = id;
            event.channel = channel;
            return true;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    return false;
}

// A stale id is ignored. A client has no need of this, as its server is accepted on connecting.
void NetHost::Accept(NetPeerId peer) {
    if (Slot* slot = Find(peer)) {
        slot->accepted = true;
    }
}

bool NetHost::IsAccepted(NetPeerId peer) const {
    const Slot* slot = Find(peer);
    return slot != nullptr && slot->accepted;
}

// Stays true after Disconnect until the connection's end has been reported by Poll.
bool NetHost::IsConnected(NetPeerId peer) const {
    return Find(peer) != nullptr;
}

// Works for pending peers too, since the handshake itself has to be sent before Accept.
bool NetHost::Send(NetPeerId peer, NetChannel channel, uint8_t messageKind,
                   std::span<const uint8_t> payload) {
    Slot* slot = Find(peer);
    const size_t limit =
        channel == NetChannel::Reliable ? settings_.maxReliableBytes : settings_.maxUnreliableBytes;
    // The limit includes the header: 1400 bytes on the unreliable channel leave 1395 for the
    // payload.
    if (slot == nullptr || payload.size() + kNetHeaderBytes > limit) {
        return false;
    }
    const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    // With no source data ENet only allocates, so header and payload are written straight into one
    // buffer.
    ENetPacket* packet = enet_packet_create(nullptr, payload.size() + kNetHeaderBytes, flags);
    if (packet == nullptr) {
        return false;
    }
    uint8_t* data = packet->data;
    data[0] = kMagic0;
    data[1] = kMagic1;
    data[2] = static_cast<uint8_t>(kNetProtocolVersion);
    data[3] = static_cast<uint8_t>(kNetProtocolVersion >> 8);
    data[4] = messageKind;
    if (!payload.empty()) {
        std::copy(payload.begin(), payload.end(), data + kNetHeaderBytes);
    }
    // On success ENet owns the packet; on failure it is still ours to destroy.
    if (enet_peer_send(slot->peer, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetHost::Disconnect(NetPeerId peer, NetCloseReason reason) {
    Slot* slot = Find(peer);
    if (slot == nullptr) {
        return;
    }
    // Graceful: the peer hears the reason; the Disconnected event comes when it has answered
    // (or after ENet's own timeout).
    enet_peer_disconnect(slot->peer, CloseData(reason));
    // Takes effect at once, while the slot stays filled so that Poll can still report the end.
    slot->accepted = false;
}

void NetHost::Flush() {
    enet_host_flush(host_);
    // Includes what ENet sent while Poll was servicing the host, since the total is collected only
    // here.
    bytesOut_ += host_->totalSentData;
    host_->totalSentData = 0;
}

NetPeerStats NetHost::PeerStats(NetPeerId peer) const {
    const Slot* slot = Find(peer);
    return slot == nullptr ? NetPeerStats{} : NetPeerStats{slot->peer->roundTripTime};
}

// Returns a copy, so the caller may disconnect peers while going through it.
std::vector<NetPeerId> NetHost::Peers() const {
    std::vector<NetPeerId> peers;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].peer != nullptr) {
            peers.push_back({static_cast<uint16_t>(i), slots_[i].generation});
        }
    }
    return peers;
}

} // namespace engine
