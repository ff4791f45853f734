/*
 * Sends numbered messages from a client to a server through a relay that spoils the traffic, and
 * checks what each channel still promises. Each number goes out once reliably and once unreliably,
 * and the server sorts arrivals by channel into two lists. The lists are then checked for
 * completeness, order and repeats, and the relay's counters show that it really interfered.
 */
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/NetHost.h"
#include "tests/support/LossyRelay.h"

namespace {

using engine::NetChannel;
using engine::NetEvent;
using engine::NetHost;

// Through loss, duplication, delay and reordering: every reliable message arrives once and in
// order, and unreliable ones arrive at most once each, never older after newer.
TEST(LossyRelay, ReliableMessagesSurviveABadNetworkInOrderAndUnreliableOnesNeverRepeat) {
    std::string error;
    auto server = NetHost::Listen(0, {}, error);
    ASSERT_TRUE(server) << error;
    testing_support::LossyRelay relay(server->Port(), {0.1, 0.1, 20, 15});
    // The client is given the relay's port, not the server's, so its traffic has to pass through
    // the relay.
    auto client = NetHost::Connect({"127.0.0.1", relay.Port()}, {}, error);
    ASSERT_TRUE(client) << error;

    engine::NetPeerId toServer, toClient;
    std::vector<uint8_t> reliable, unreliable;
    int sent = 0;
    // Stops once all 100 reliable messages are in; 6000 rounds is the ceiling for resends to get
    // through.
    for (int step = 0; step < 6000 && reliable.size() < 100; ++step) {
        NetEvent event;
        while (server->Poll(event)) {
            if (event.kind == NetEvent::Kind::Connected) {
                toClient = event.peer;
                server->Accept(event.peer);
            } else if (event.kind == NetEvent::Kind::Received) {
                (event.channel == NetChannel::Reliable ? reliable : unreliable).push_back(event.payload[0]);
            }
        }
        while (client->Poll(event)) {
            if (event.kind == NetEvent::Kind::Connected) {
                toServer = event.peer;
            }
        }
        // Nothing is sent until both sides have reported the connection. One number goes out every
        // second step, and numbers up to 99 fit in the single payload byte.
        if (toServer.Valid() && toClient.Valid() && sent < 100 && step % 2 == 0) {
            const uint8_t n = static_cast<uint8_t>(sent++);
            client->Send(toServer, NetChannel::Reliable, 1, std::vector<uint8_t>{n});
            client->Send(toServer, NetChannel::Unreliable, 2, std::vector<uint8_t>{n});
        }
        client->Flush();
        server->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(reliable.size(), 100u);
    for (size_t i = 0; i < reliable.size(); ++i) {
        EXPECT_EQ(reliable[i], i);
    }
    EXPECT_LT(unreliable.size(), 100u); // some were lost
    // Strictly rising numbers rule out repeats and late arrivals together: 4, 4 fails and so does
    // 5, 4. Gaps are allowed.
    for (size_t i = 1; i < unreliable.size(); ++i) {
        EXPECT_LT(unreliable[i - 1], unreliable[i]);
    }
    EXPECT_GT(relay.Dropped(), 0u);
    EXPECT_GT(relay.Duplicated(), 0u);
}

} // namespace
