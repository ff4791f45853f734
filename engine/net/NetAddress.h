#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "HOST:PORT" as a player types it: a name or an IPv4 address, a colon, a port 1–65535.
struct NetAddress {
    std::string host;
    uint16_t port = 0;

    // Nothing (and `error` set) for anything else: no colon, an empty host, a port that is not a
    // number in range, a host longer than a name can be or holding spaces or control characters.
    static std::optional<NetAddress> Parse(std::string_view text, std::string& error);
    std::string ToString() const { return host + ":" + std::to_string(port); }
};

} // namespace engine
