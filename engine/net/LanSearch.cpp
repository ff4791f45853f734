/*
 * Sends one query in Start and collects the replies in Poll, over a non-blocking UDP socket that
 * the destructor closes. The nonce made in Start is kept in the object because Poll needs it to
 * tell replies to this query from others. Results gather in games_ across calls and are not
 * removed, so a server that goes away stays listed.
 */
#include "engine/net/LanSearch.h"

#include <array>
#include <random>

#include <enet/enet.h>

#include "engine/net/NetLibrary.h"

namespace engine {

std::unique_ptr<LanSearch> LanSearch::Start(uint16_t discoveryPort, std::string& error) {
    if (!NetLibraryReady(error)) {
        return nullptr;
    }
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    // A nonce per search: answers to someone else's query, or forged ones, do not match it.
    const uint32_t nonce = std::random_device{}();
    const std::vector<uint8_t> query = EncodeLanQuery(nonce);
    ENetBuffer buffer{const_cast<uint8_t*>(query.data()), query.size()};
    bool sent = false;
    for (const enet_uint32 host : {static_cast<enet_uint32>(ENET_HOST_BROADCAST), htonl(INADDR_LOOPBACK)}) {
        ENetAddress to{};
        to.host = host;
        to.port = discoveryPort;
        // The send stands left of || so that it runs for both addresses. One success is enough to
        // go on, as when only loopback can be reached.
        sent = enet_socket_send(socket, &to, &buffer, 1) > 0 || sent;
    }
    if (!sent) {
        enet_socket_destroy(socket);
        error = "cannot send a search for games";
        return nullptr;
    }
    return std::unique_ptr<LanSearch>(new LanSearch(static_cast<intptr_t>(socket), nonce));
}

LanSearch::~LanSearch() {
    enet_socket_destroy(static_cast<ENetSocket>(socket_));
}

void LanSearch::Poll() {
    const auto socket = static_cast<ENetSocket>(socket_);
    std::array<uint8_t, 256> data{};
    // At most 256 datagrams a call, so a busy port cannot hold up the caller; what is left waits
    // for the next Poll.
    for (int i = 0; i < 256; ++i) {
        ENetAddress from{};
        ENetBuffer buffer{data.data(), data.size()};
        const int received = enet_socket_receive(socket, &from, &buffer, 1);
        if (received <= 0) {
            return;
        }
        auto game =
            DecodeLanAnswer(std::span<const uint8_t>(data.data(), static_cast<size_t>(received)), nonce_);
        if (!game) {
            continue;
        }
        char host[64] = {};
        enet_address_get_host_ip(&from, host, sizeof host);
        game->host = host;
        // The query goes out twice (broadcast and loopback), so a server on this machine may
        // answer on both addresses: keep it once, under the address others would use too.
        bool known = false;
        for (LanGame& other : games_) {
            // With no loopback address on either side the hosts must match, so two machines with
            // equal port, name and scene stay two entries. When the loopback answer came first,
            // its entry takes the other address below.
            const bool same =
                other.port == game->port && other.name == game->name && other.scene == game->scene &&
                (other.host == game->host || other.host == "127.0.0.1" || game->host == "127.0.0.1");
            if (same && other.host == "127.0.0.1") {
                other.host = game->host;
            }
            known = known || same;
        }
        if (!known && games_.size() < kMostGames) {
            games_.push_back(std::move(*game));
        }
    }
}

} // namespace engine
