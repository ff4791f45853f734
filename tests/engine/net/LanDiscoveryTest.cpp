/*
 * Runs a LAN beacon and a LAN search against each other on one machine, then checks the datagrams
 * they exchange. The search must find what the beacon serves, the decoders must refuse mismatched
 * or malformed data, and the beacon must limit how many answers it gives. Beacon and search are
 * both driven by hand from the test's thread.
 */
#include <chrono>
#include <thread>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "engine/net/LanBeacon.h"
#include "engine/net/LanSearch.h"

namespace {

// A port of the test's own, so that a game served on this machine does not answer.
constexpr uint16_t kTestDiscoveryPort = 27916;

TEST(LanDiscovery, ASearchFindsTheServerOnThisMachineWithWhatItPlays) {
    std::string error;
    auto beacon = engine::LanBeacon::Open(kTestDiscoveryPort, error);
    ASSERT_TRUE(beacon) << error;
    auto search = engine::LanSearch::Start(kTestDiscoveryPort, error);
    ASSERT_TRUE(search) << error;
    const engine::LanGame served{"", 27015, 3, 8, "yellow_rooms", "小明's game"};
    // Both ends take turns on this thread, so a query sent in one round may be answered in a later
    // one. The loop gives up after 1000 rounds of at least a millisecond.
    for (int i = 0; i < 1000 && search->Games().empty(); ++i) {
        beacon->Answer(served);
        search->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(search->Games().empty());
    const engine::LanGame& found = search->Games().front();
    // The served game leaves its host empty, so the address found here was not copied from it.
    EXPECT_FALSE(found.host.empty());
    EXPECT_EQ(found.port, 27015);
    EXPECT_EQ(found.players, 3);
    EXPECT_EQ(found.scene, "yellow_rooms");
    EXPECT_EQ(found.name, "小明's game");
}

TEST(LanDiscovery, QueriesAndAnswersAreCheckedAndAnswersBounded) {
    // Answers only to its own query, of this version, with clean text and sane counts.
    const engine::LanGame game{"", 27015, 1, 8, "yard", "a"};
    EXPECT_TRUE(engine::DecodeLanAnswer(engine::EncodeLanAnswer(7, game), 7));
    // An answer carries the number of the query it replies to; one made for query 7 is refused by
    // a search waiting on 8.
    EXPECT_FALSE(engine::DecodeLanAnswer(engine::EncodeLanAnswer(7, game), 8));
    engine::LanGame bad = game;
    bad.name = "a\nb";
    EXPECT_FALSE(engine::DecodeLanAnswer(engine::EncodeLanAnswer(7, bad), 7));
    bad = game;
    // Nine players do not fit in a game that holds eight.
    bad.players = 9;
    EXPECT_FALSE(engine::DecodeLanAnswer(engine::EncodeLanAnswer(7, bad), 7));
    bad = game;
    bad.port = 0;
    EXPECT_FALSE(engine::DecodeLanAnswer(engine::EncodeLanAnswer(7, bad), 7));
    // Long texts are cut at a character's end, so the answer stays within its size.
    bad = game;
    bad.name = std::string(200, 'x');
    // These characters take three bytes each in UTF-8, so a cut at a fixed byte could split one.
    // The scene must come back shorter by a whole character and still decode.
    bad.scene = "小小小小小小小小小小小小小小小小小";
    const auto cut = engine::EncodeLanAnswer(7, bad);
    EXPECT_LE(cut.size(), engine::kLanAnswerBytes);
    const auto back = engine::DecodeLanAnswer(cut, 7);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scene, "小小小小小小小小小小小小小小小小");
    EXPECT_EQ(engine::EncodeLanQuery(1).size(), engine::kLanQueryBytes);
    auto query = engine::EncodeLanQuery(1);
    EXPECT_EQ(engine::DecodeLanQuery(query), 1u);
    // A query one byte short of its fixed size is refused.
    query.pop_back();
    EXPECT_FALSE(engine::DecodeLanQuery(query));

    // A flood of queries gets at most the answers a second allows.
    std::string error;
    // The next port up keeps this beacon apart from the one in the search test.
    auto beacon = engine::LanBeacon::Open(kTestDiscoveryPort + 1, error);
    ASSERT_TRUE(beacon) << error;
    const ENetSocket asker = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = kTestDiscoveryPort + 1;
    const auto valid = engine::EncodeLanQuery(5);
    const std::vector<uint8_t> junk(64, 'P');
    for (int i = 0; i < 50; ++i) {
        for (const auto* bytes : {&valid, &junk}) {
            // ENetBuffer wants a non-const pointer, though sending does not change the bytes.
            ENetBuffer buffer{const_cast<uint8_t*>(bytes->data()), bytes->size()};
            enet_socket_send(asker, &to, &buffer, 1);
        }
    }
    // Gives the 100 datagrams, half of them junk, time to reach the beacon's socket before it
    // looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 5; ++i) {
        beacon->Answer(game);
    }
    // Five calls in quick succession share one second's allowance, so the total stops exactly at
    // the limit although 50 valid queries were sent.
    EXPECT_EQ(beacon->Answered(), static_cast<uint64_t>(engine::LanBeacon::kAnswersPerSecond));
    enet_socket_destroy(asker);
}

} // namespace
