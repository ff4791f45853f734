/*
 * Tests the network host over real loopback sockets, with server and client pumped in turn on the
 * test's own thread. Drain moves a host's events into a Seen record and flushes what it has to
 * send, and PumpUntil repeats such rounds until a condition holds or time runs out. Well-behaved
 * cases use a NetHost client; the others use RawPeer, which speaks to ENet directly and so can
 * send a wrong version, malformed packets or nothing at all.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "engine/net/NetHost.h"

namespace {

using engine::NetChannel;
using engine::NetCloseReason;
using engine::NetDrop;
using engine::NetEvent;
using engine::NetHost;

// The two lists run in step: payloads[i] holds the bytes of events[i], and is empty for an event
// without any. Read bytes from here, because the payload inside a stored event no longer points at
// valid data after the next Poll.
struct Seen {
    std::vector<NetEvent> events;
    std::vector<std::vector<uint8_t>> payloads; // copies: an event's bytes live until the next Poll
};

void Drain(NetHost& host, Seen& seen) {
    NetEvent event;
    while (host.Poll(event)) {
        seen.events.push_back(event);
        seen.payloads.emplace_back(event.payload.begin(), event.payload.end());
    }
    // Flushing after the events are handled sends out what was queued since the last round, so
    // that the other side can see it when its turn comes.
    host.Flush();
}

// Pumps until `done` or about two seconds; every host given is polled each round.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& pump) {
    // The condition is tested after each pump and before the sleep, so a round that meets it
    // returns at once.
    for (int i = 0; i < 2000; ++i) {
        pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool Has(const Seen& seen, NetEvent::Kind kind) {
    for (const NetEvent& e : seen.events) {
        if (e.kind == kind) {
            return true;
        }
    }
    return false;
}

// The tests listen on port 0, which lets the system pick a free port, so the real one has to be
// asked for.
engine::NetAddress Loopback(const NetHost& server) {
    return {"127.0.0.1", server.Port()};
}

TEST(NetHost, ClientAndServerExchangeMessagesOnBothChannels) {
    std::string error;
    auto server = NetHost::Listen(0, {}, error);
    ASSERT_TRUE(server) << error;
    auto client = NetHost::Connect(Loopback(*server), {}, error);
    ASSERT_TRUE(client) << error;
    Seen atServer, atClient;
    auto pump = [&] {
        Drain(*server, atServer);
        Drain(*client, atClient);
    };
    // Each side reports the connection for itself, and both must have done so before either list's
    // first event can be used as a peer id.
    ASSERT_TRUE(PumpUntil(
        [&] { return Has(atServer, NetEvent::Kind::Connected) && Has(atClient, NetEvent::Kind::Connected); },
        pump));
    const engine::NetPeerId peer = atServer.events.front().peer;
    // Connected is not yet accepted: the server has to call Accept before the peer counts as such.
    EXPECT_FALSE(server->IsAccepted(peer));
    server->Accept(peer);
    EXPECT_TRUE(server->IsAccepted(peer));

    const std::vector<uint8_t> hello{1, 2, 3};
    ASSERT_TRUE(client->Send(atClient.events.front().peer, NetChannel::Reliable, 9, hello));
    ASSERT_TRUE(server->Send(peer, NetChannel::Unreliable, 4, hello));
    // The first event on each side is Connected, so the second is the message and index 1 is used
    // below.
    ASSERT_TRUE(PumpUntil([&] { return atServer.events.size() >= 2 && atClient.events.size() >= 2; }, pump));
    EXPECT_EQ(atServer.events[1].kind, NetEvent::Kind::Received);
    EXPECT_EQ(atServer.events[1].messageKind, 9);
    EXPECT_EQ(atServer.payloads[1], hello);
    EXPECT_EQ(atClient.events[1].channel, NetChannel::Unreliable);
    EXPECT_EQ(atClient.events[1].messageKind, 4);
    EXPECT_GT(server->BytesIn(), 0u);
    EXPECT_GT(client->BytesOut(), 0u);
    EXPECT_EQ(server->Drops().Total(), 0u);

    // Over a channel's limit is refused at the sender.
    EXPECT_FALSE(server->Send(peer, NetChannel::Unreliable, 4, std::vector<uint8_t>(2000)));

    // A client that leaves is seen to leave, with its reason; its old id then names nobody.
    client.reset();
    // Just the server is drained now, since the client no longer exists.
    ASSERT_TRUE(PumpUntil([&] { return Has(atServer, NetEvent::Kind::Disconnected); },
                          [&] { Drain(*server, atServer); }));
    EXPECT_EQ(atServer.events.back().reason, NetCloseReason::Left);
    EXPECT_FALSE(server->IsConnected(peer));
    EXPECT_FALSE(server->Send(peer, NetChannel::Reliable, 1, hello));
}

// A peer made with the library directly, so that it can break the game's rules.
struct RawPeer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnected = false;
    // The 32-bit number the server sent along with its disconnect; the tests unpack the close
    // reason from it.
    uint32_t disconnectData = 0;

    RawPeer(uint16_t port, uint32_t version) {
        // A null address makes a host that does not listen; it has room for one peer and two
        // channels, with no bandwidth limits.
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        // The version travels as ENet's connect data, which lets a test claim any version it
        // likes.
        peer = enet_host_connect(host, &address, 2, version);
    }
    ~RawPeer() {
        // A reset tells the other side nothing, so destroying a RawPeer looks like a vanished
        // process. It must come before the host is destroyed, because the peer lives in the host's
        // memory.
        enet_peer_reset(peer);
        enet_host_destroy(host);
    }
    void Pump() {
        ENetEvent e;
        // A timeout of 0 handles what has already arrived and returns without waiting, so that the
        // server gets its turn on the same thread.
        while (enet_host_service(host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
                disconnectData = e.data;
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver and would leak if it were not
                // destroyed here.
                enet_packet_destroy(e.packet);
            }
        }
        enet_host_flush(host);
    }
    void Send(uint8_t channel, const std::vector<uint8_t>& bytes, bool reliable = true) {
        enet_peer_send(
            peer, channel,
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
    }
};

TEST(NetHost, RefusesAnotherVersionWithTheReasonOnBothSides) {
    std::string error;
    auto server = NetHost::Listen(0, {}, error);
    ASSERT_TRUE(server) << error;
    RawPeer old(server->Port(), engine::kNetProtocolVersion + 1);
    Seen atServer;
    // Both ends must be pumped, as the refusal takes an exchange of packets between them.
    ASSERT_TRUE(PumpUntil([&] { return old.disconnected; },
                          [&] {
                              Drain(*server, atServer);
                              old.Pump();
                          }));
    // The disconnect number packs two values: the low 16 bits hold the reason and the high 16 bits
    // hold the server's own protocol version, so a refused client can tell what version it has
    // met.
    EXPECT_EQ(static_cast<NetCloseReason>(old.disconnectData & 0xffff), NetCloseReason::Version);
    EXPECT_EQ(old.disconnectData >> 16, engine::kNetProtocolVersion);
    EXPECT_EQ(server->Drops().Of(NetDrop::Version), 1u);
    // A peer with the wrong version is turned away before the game hears of it.
    EXPECT_FALSE(Has(atServer, NetEvent::Kind::Connected));
}

TEST(NetHost, DropsForgedPacketsAndCountsThemByKind) {
    std::string error;
    engine::NetHostSettings settings;
    settings.maxBytesInPerSecond = 20000;
    auto server = NetHost::Listen(0, settings, error);
    ASSERT_TRUE(server) << error;
    RawPeer forger(server->Port(), engine::kNetProtocolVersion);
    Seen atServer;
    auto pump = [&] {
        Drain(*server, atServer);
        forger.Pump();
    };
    ASSERT_TRUE(
        PumpUntil([&] { return forger.connected && Has(atServer, NetEvent::Kind::Connected); }, pump));
    // The version is written low byte first in a packet. The packets below start with 'P', 'C',
    // these two bytes and a message kind.
    const uint8_t v0 = static_cast<uint8_t>(engine::kNetProtocolVersion);
    const uint8_t v1 = static_cast<uint8_t>(engine::kNetProtocolVersion >> 8);
    struct Forged {
        std::vector<uint8_t> bytes;
        uint8_t channel;
        NetDrop drop;
    };
    // In order: a header cut short, wrong opening letters, a wrong version byte, and too many
    // bytes for channel 1. The last also has a wrong header, yet it counts as Oversized and not as
    // Version, so the size is judged first.
    const Forged forged[] = {
        {{'P', 'C', v0}, 0, NetDrop::Truncated},
        {{'X', 'Y', v0, v1, 1}, 0, NetDrop::Version},
        {{'P', 'C', static_cast<uint8_t>(v0 + 1), v1, 1}, 0, NetDrop::Version},
        {std::vector<uint8_t>(1500, 'P'), 1, NetDrop::Oversized},
    };
    for (const Forged& f : forged) {
        // Channel 0 is sent reliably and channel 1 unreliably, as the flag follows the channel
        // number.
        forger.Send(f.channel, f.bytes, f.channel == 0);
    }
    // A well-formed one after them still arrives: drops never stall the peer.
    forger.Send(0, {'P', 'C', v0, v1, 42, 7});
    ASSERT_TRUE(PumpUntil([&] { return Has(atServer, NetEvent::Kind::Received); }, pump));
    EXPECT_EQ(server->Drops().Of(NetDrop::Truncated), 1u);
    EXPECT_EQ(server->Drops().Of(NetDrop::Version), 2u);
    EXPECT_EQ(server->Drops().Of(NetDrop::Oversized), 1u);
    // Kind 42 and the single byte 7 show that the five header bytes are taken off before delivery.
    EXPECT_EQ(atServer.events.back().messageKind, 42);
    EXPECT_EQ(atServer.payloads.back(), std::vector<uint8_t>{7});

    // A flood over the peer's bytes a second is dropped, not delivered.
    for (int i = 0; i < 40; ++i) {
        // Forty packets of 1000 bytes make 40,000, twice the 20,000 this server takes from a peer
        // in a second.
        forger.Send(0, std::vector<uint8_t>(1000, 'P'));
    }
    ASSERT_TRUE(PumpUntil([&] { return server->Drops().Of(NetDrop::RateLimit) > 0; }, pump));
}

TEST(NetHost, TurnsAwayPeersOverTheLimitsAndThoseThatNeverFinishTheirHandshake) {
    std::string error;
    engine::NetHostSettings settings;
    settings.maxPlayers = 1;
    settings.maxPending = 1;
    // Well under the roughly two seconds that PumpUntil waits, so the timeout can be seen within
    // one call.
    settings.handshakeTimeoutMs = 300;
    auto server = NetHost::Listen(0, settings, error);
    ASSERT_TRUE(server) << error;
    RawPeer first(server->Port(), engine::kNetProtocolVersion);
    Seen atServer;
    ASSERT_TRUE(PumpUntil([&] { return first.connected && Has(atServer, NetEvent::Kind::Connected); },
                          [&] {
                              Drain(*server, atServer);
                              first.Pump();
                          }));
    // The one pending place is taken: the next peer is told the game is full.
    RawPeer second(server->Port(), engine::kNetProtocolVersion);
    // The first peer is still pumped here so that it stays connected and keeps its pending place.
    ASSERT_TRUE(PumpUntil([&] { return second.disconnected; },
                          [&] {
                              Drain(*server, atServer);
                              first.Pump();
                              second.Pump();
                          }));
    EXPECT_EQ(static_cast<NetCloseReason>(second.disconnectData & 0xffff), NetCloseReason::Full);
    // The first never says hello, so the game never accepts it: it goes after the handshake time.
    ASSERT_TRUE(PumpUntil([&] { return first.disconnected; },
                          [&] {
                              Drain(*server, atServer);
                              first.Pump();
                          }));
    EXPECT_EQ(static_cast<NetCloseReason>(first.disconnectData & 0xffff), NetCloseReason::Timeout);
}

// Connects a raw peer, then stops pumping it while the server runs on. With nobody servicing its
// socket, the server gets no acknowledgements and must give the peer up by itself.
TEST(NetHost, APeerThatFallsSilentIsDroppedAfterTheTimeOut) {
    std::string error;
    engine::NetHostSettings settings;
    settings.peerTimeoutMs = 300;
    auto server = NetHost::Listen(0, settings, error);
    ASSERT_TRUE(server) << error;
    auto silent = std::make_unique<RawPeer>(server->Port(), engine::kNetProtocolVersion);
    Seen atServer;
    ASSERT_TRUE(PumpUntil([&] { return silent->connected && Has(atServer, NetEvent::Kind::Connected); },
                          [&] {
                              Drain(*server, atServer);
                              silent->Pump();
                          }));
    // Accepting the peer rules out the handshake limit, which closes with the same Timeout reason,
    // so the one seen below comes from the silence.
    server->Accept(atServer.events.front().peer);
    // Its process is gone: no goodbye, nothing more from it.
    ASSERT_TRUE(PumpUntil([&] { return Has(atServer, NetEvent::Kind::Disconnected); },
                          [&] { Drain(*server, atServer); }));
    EXPECT_EQ(atServer.events.back().reason, NetCloseReason::Timeout);
    EXPECT_FALSE(server->IsConnected(atServer.events.front().peer));
    // Kept until now so that the peer falls silent by not being pumped, not by being destroyed.
    silent.reset();
}

} // namespace
