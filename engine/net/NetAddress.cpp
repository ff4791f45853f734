/*
 * Splits HOST:PORT text at its last colon and checks both halves, giving nothing and a reason in
 * error at the first failure; the host is not resolved here.
 */
#include "engine/net/NetAddress.h"

#include <charconv>

namespace engine {

std::optional<NetAddress> NetAddress::Parse(std::string_view text, std::string& error) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "expected HOST:PORT";
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    // A DNS name is at most 253 characters.
    if (host.empty() || host.size() > 253) {
        error = "the host must be 1 to 253 characters";
        return std::nullopt;
    }
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        // Earlier colons stay in the host after the split, so a:b:80 is refused here.
        if (u <= ' ' || u == 0x7f || c == ':') {
            error = "the host holds a space, a colon or a control character";
            return std::nullopt;
        }
    }
    unsigned value = 0;
    const auto [end, code] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Parsing stops at the first non-digit, so the end check refuses 80x. 70000 parses but fails
    // the range test, and a number too big for unsigned sets code.
    if (port.empty() || code != std::errc{} || end != port.data() + port.size() || value < 1 ||
        value > 65535) {
        error = "the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    return NetAddress{std::string(host), static_cast<uint16_t>(value)};
}

} // namespace engine
