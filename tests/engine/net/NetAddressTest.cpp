/*
 * Runs a table of address texts through the parser and checks that a good one yields host and
 * port, while a bad one yields nothing but an error text.
 */
#include <gtest/gtest.h>

#include "engine/net/NetAddress.h"

namespace {

// The host and port are compared just when `ok` is true, so refused rows leave them blank.
struct AddressCase {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
};

TEST(NetAddress, ParsesHostAndPortAndRefusesTheRest) {
    const AddressCase cases[] = {
        {"127.0.0.1:27015", true, "127.0.0.1", 27015},
        {"localhost:1", true, "localhost", 1},
        {"game.example:65535", true, "game.example", 65535},
        {"127.0.0.1", false, "", 0},
        {":27015", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
        {"host:-1", false, "", 0},
        {"ho st:27015", false, "", 0},
        {"host\n:27015", false, "", 0},
        {"a:b:27015", false, "", 0},
    };
    for (const AddressCase& c : cases) {
        std::string error;
        const auto address = engine::NetAddress::Parse(c.text, error);
        EXPECT_EQ(address.has_value(), c.ok) << c.text;
        if (address) {
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    std::string error;
    // The port is valid here, so it is the 300-character host that gets the text refused.
    EXPECT_FALSE(engine::NetAddress::Parse(std::string(300, 'a') + ":1", error));
}

} // namespace
