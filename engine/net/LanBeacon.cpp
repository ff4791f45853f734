/*
 * Answers LAN game searches over a non-blocking UDP socket that the beacon owns from Open until
 * its destructor. Answer drains waiting datagrams, decodes each as a query and sends the encoded
 * game back to its sender with the query's own nonce. The rate window lives in the object, so the
 * limit holds across calls and senders together.
 */
#include "engine/net/LanBeacon.h"

#include <array>

#include <enet/enet.h>

#include "engine/net/NetLibrary.h"

namespace engine {

std::unique_ptr<LanBeacon> LanBeacon::Open(uint16_t discoveryPort, std::string& error) {
    if (!NetLibraryReady(error)) {
        return nullptr;
    }
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    // Several servers on one machine all hear a broadcast query.
    enet_socket_set_option(socket, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = discoveryPort;
    // No LanBeacon owns the socket yet, so a failed bind must close it here.
    if (enet_socket_bind(socket, &address) != 0) {
        enet_socket_destroy(socket);
        error = "cannot listen for game searches on UDP port " + std::to_string(discoveryPort);
        return nullptr;
    }
    return std::unique_ptr<LanBeacon>(new LanBeacon(static_cast<intptr_t>(socket)));
}

LanBeacon::~LanBeacon() {
    enet_socket_destroy(static_cast<ENetSocket>(socket_));
}

void LanBeacon::Answer(const LanGame& game) {
    const auto socket = static_cast<ENetSocket>(socket_);
    std::array<uint8_t, 256> data{};
    // Bounded per call as well, so a flood never holds up the frame.
    for (int i = 0; i < 64; ++i) {
        ENetAddress from{};
        ENetBuffer buffer{data.data(), data.size()};
        const int received = enet_socket_receive(socket, &from, &buffer, 1);
        if (received <= 0) {
            return;
        }
        const auto nonce =
            DecodeLanQuery(std::span<const uint8_t>(data.data(), static_cast<size_t>(received)));
        if (!nonce) {
            continue;
        }
        const uint32_t now = enet_time_get();
        // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to
        // 0x00000300 gives 0x400, or 1024 ms, which opens a new window.
        if (now - windowStartMs_ >= 1000) {
            windowStartMs_ = now;
            windowAnswers_ = 0;
        }
        // Over the limit the loop keeps reading, so surplus queries are dropped now instead of
        // being answered late in the next window.
        if (windowAnswers_ >= kAnswersPerSecond) {
            continue;
        }
        ++windowAnswers_;
        const std::vector<uint8_t> answer = EncodeLanAnswer(*nonce, game);
        ENetBuffer out{const_cast<uint8_t*>(answer.data()), answer.size()};
        if (enet_socket_send(socket, &from, &out, 1) > 0) {
            ++answered_;
        }
    }
}

} // namespace engine
