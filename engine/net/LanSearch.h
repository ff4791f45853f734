#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/LanGame.h"

namespace engine {

// A search for games on the local network: it sends one query to the broadcast address (and to
// the loopback address, for a server on this machine) and gathers the answers to that query
// for as long as the caller keeps polling. Keeps at most kMostGames, one per host and port.
class LanSearch {
public:
    static constexpr size_t kMostGames = 32;

    static std::unique_ptr<LanSearch> Start(uint16_t discoveryPort, std::string& error);
    ~LanSearch();
    LanSearch(const LanSearch&) = delete;
    LanSearch& operator=(const LanSearch&) = delete;

    // Takes the answers that have arrived. Never blocks.
    void Poll();
    const std::vector<LanGame>& Games() const { return games_; }

private:
    LanSearch(intptr_t socket, uint32_t nonce) : socket_(socket), nonce_(nonce) {}

    intptr_t socket_;
    uint32_t nonce_;
    std::vector<LanGame> games_;
};

} // namespace engine
