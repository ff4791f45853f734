#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Finding games on the local network: a client broadcasts a query to kLanDiscoveryPort and every
// server there answers with what it plays. Both are single UDP datagrams outside ENet's protocol.
// A query is padded to kLanQueryBytes and an answer is at most kLanAnswerBytes, so an answer is
// never more than twice the size of the query that asked for it (a forged sender address gains
// an attacker little).
inline constexpr uint16_t kLanDiscoveryPort = 27016;
inline constexpr size_t kLanQueryBytes = 64;
inline constexpr size_t kLanAnswerBytes = 128;
inline constexpr size_t kLanTextBytes = 48; // each of the game's texts in an answer

struct LanGame {
    std::string host;  // where the answer came from (filled by the search)
    uint16_t port = 0; // the game's own port
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    std::string scene; // what it plays
    std::string name;  // the server's name
};

std::vector<uint8_t> EncodeLanQuery(uint32_t nonce);
// The query's nonce; nothing for anything that is not a query of this protocol version.
std::optional<uint32_t> DecodeLanQuery(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodeLanAnswer(uint32_t nonce, const LanGame& game);
// Nothing unless it answers `nonce` in this protocol version and its texts are clean.
std::optional<LanGame> DecodeLanAnswer(std::span<const uint8_t> bytes, uint32_t nonce);

} // namespace engine
