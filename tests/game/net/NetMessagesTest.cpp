/*
 * Checks the wire format of the game's network messages and the deltas between world states.
 * Messages are encoded into a byte buffer, decoded again and compared field by field. The same
 * decoders are then fed shortened, lengthened and hand-written bytes, and must return nothing and
 * name the reason in a NetDrop. The last test joins both halves: MakeDelta compares two world
 * states, the delta travels through Encode and DecodeSnapshot, and ApplyDelta rebuilds the newer
 * state from the older one. Tests share no state beyond the helpers that build bytes and a sample
 * snapshot.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/NetMessages.h"
#include "game/net/SnapshotDelta.h"

namespace {

using engine::NetDrop;

// Takes ints so that characters and values such as 0xc0 can stand in one list. The cast keeps the
// low eight bits of each.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
}

// A delta from tick 100 to tick 120. Both lists hold entries, so the prefix test also cuts inside
// the entities and inside the removed ids.
net::SnapshotMessage SampleSnapshot() {
    net::SnapshotMessage snapshot;
    snapshot.tick = 120;
    snapshot.baseTick = 100;
    snapshot.roundSecondsLeft = 250;
    snapshot.tally = 3;
    snapshot.players = 4;
    snapshot.entities.push_back({7, net::EntityKind::Nextbot, 12.5f, 0.0f, -40.25f, 90.0f, 1});
    snapshot.entities.push_back({9, net::EntityKind::Player, -3.0f, 1.0f, 2.0f, 359.0f, 0});
    snapshot.removed = {4, 5};
    return snapshot;
}

TEST(NetMessages, EachKindRoundTrips) {
    std::vector<uint8_t> bytes;
    NetDrop drop{};

    // The one buffer serves all five messages in turn. This relies on Encode replacing what the
    // buffer held: the decoders refuse trailing bytes, so leftovers of an earlier message would
    // fail the next decode.
    net::Encode(net::HelloMessage{"小明 Ming"}, bytes);
    ASSERT_TRUE(net::DecodeHello(bytes, drop));
    EXPECT_EQ(net::DecodeHello(bytes, drop)->name, "小明 Ming");

    net::Encode(net::WelcomeMessage{3, 4000, "yard"}, bytes);
    const auto welcome = net::DecodeWelcome(bytes, drop);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->playerIndex, 3);
    EXPECT_EQ(welcome->tick, 4000u);
    EXPECT_EQ(welcome->scene, "yard");

    // The commands run from the newest to the older one, sequence 11 before 10. Only the first
    // `count` entries are filled.
    net::InputMessage input;
    input.ackSnapshotTick = 118;
    input.count = 2;
    input.commands[0] = {11, 1.0f, -0.5f, 270.0f, -10.0f, net::kButtonFire | net::kButtonJump};
    input.commands[1] = {10, 0.0f, 0.25f, 269.0f, -9.0f, 0};
    net::Encode(input, bytes);
    const auto inputBack = net::DecodeInput(bytes, drop);
    ASSERT_TRUE(inputBack);
    EXPECT_EQ(inputBack->count, 2);
    EXPECT_EQ(inputBack->commands[0].sequence, 11u);
    // Moves, angles and positions are compared with a tolerance because the wire carries them
    // rounded to steps. Sequences, buttons and ids must come back exactly.
    EXPECT_NEAR(inputBack->commands[0].moveY, -0.5f, 1e-4f);
    EXPECT_NEAR(inputBack->commands[1].yawDegrees, 269.0f, 0.01f);
    EXPECT_EQ(inputBack->commands[0].buttons, net::kButtonFire | net::kButtonJump);

    net::Encode(SampleSnapshot(), bytes);
    const auto snapshot = net::DecodeSnapshot(bytes, drop);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->entities.size(), 2u);
    EXPECT_NEAR(snapshot->entities[0].z, -40.25f, 1.0f / 64.0f);
    EXPECT_EQ(snapshot->entities[1].kind, net::EntityKind::Player);
    EXPECT_EQ(snapshot->removed, (std::vector<uint16_t>{4, 5}));

    net::Encode(net::EventMessage{2, 1.0f, 2.0f, 3.0f, "game.over"}, bytes);
    const auto event = net::DecodeEvent(bytes, drop);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->text, "game.over");
}

// Every message cut short anywhere is refused as truncated or malformed, never read past.
TEST(NetMessages, EveryPrefixOfAMessageIsRefused) {
    // The index is the message kind and must match the order of `decoders` below. A new kind needs
    // an entry in both, and a larger size here.
    std::vector<std::vector<uint8_t>> messages(5);
    net::Encode(net::HelloMessage{"Ming"}, messages[0]);
    net::Encode(net::WelcomeMessage{1, 2, "yellow_rooms"}, messages[1]);
    net::InputMessage input;
    input.count = 1;
    net::Encode(input, messages[2]);
    net::Encode(SampleSnapshot(), messages[3]);
    net::Encode(net::EventMessage{1, 0, 0, 0, "x"}, messages[4]);
    // The decoders return optionals of different types. Wrapping each as a function returning bool
    // lets one loop drive them all.
    const std::function<bool(std::span<const uint8_t>, NetDrop&)> decoders[] = {
        [](auto b, NetDrop& d) { return net::DecodeHello(b, d).has_value(); },
        [](auto b, NetDrop& d) { return net::DecodeWelcome(b, d).has_value(); },
        [](auto b, NetDrop& d) { return net::DecodeInput(b, d).has_value(); },
        [](auto b, NetDrop& d) { return net::DecodeSnapshot(b, d).has_value(); },
        [](auto b, NetDrop& d) { return net::DecodeEvent(b, d).has_value(); },
    };
    for (size_t kind = 0; kind < messages.size(); ++kind) {
        const std::vector<uint8_t>& whole = messages[kind];
        // Starts at zero, so the empty message is tried too, and stops one byte short of the
        // whole, which would be valid.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            // Count is neither of the accepted reasons, so a decoder that refuses the bytes
            // without setting `drop` fails the check below.
            NetDrop drop = NetDrop::Count;
            EXPECT_FALSE(decoders[kind](std::span<const uint8_t>(whole.data(), cut), drop))
                << kind << " " << cut;
            EXPECT_TRUE(drop == NetDrop::Truncated || drop == NetDrop::Malformed) << kind << " " << cut;
        }
        // One byte too many must be refused as well: a decoder has to use up the whole buffer, not
        // just find its fields at the front.
        std::vector<uint8_t> longer = whole;
        longer.push_back(0);
        NetDrop drop = NetDrop::Count;
        EXPECT_FALSE(decoders[kind](longer, drop)) << kind;
        EXPECT_EQ(drop, NetDrop::Malformed) << kind;
    }
}

TEST(NetMessages, ForgedFieldsAreMalformed) {
    struct Forged {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<bool(std::span<const uint8_t>, NetDrop&)> decode;
    };
    const auto hello = [](auto b, NetDrop& d) { return net::DecodeHello(b, d).has_value(); };
    const auto welcome = [](auto b, NetDrop& d) { return net::DecodeWelcome(b, d).has_value(); };
    const auto input = [](auto b, NetDrop& d) { return net::DecodeInput(b, d).has_value(); };
    const auto snapshot = [](auto b, NetDrop& d) { return net::DecodeSnapshot(b, d).has_value(); };
    // Each case must be reported as Malformed, not Truncated, which also fixes the order of
    // checks. The input that ends right after its count of 9, and the snapshot that ends after
    // 200, pass only if the count is judged before the entries are read. The long name really
    // carries its 25 bytes, so only the limit of 24 can refuse it. The bytes 0xc0 0x80 are an
    // overlong form of NUL, and 0xed 0xa0 0x80 would be the surrogate U+D800.
    const Forged cases[] = {
        {"name over its length", Bytes({25,  'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                                        'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}),
         hello},
        {"name with a control character", Bytes({2, 'a', 0x07}), hello},
        {"name with a NUL", Bytes({2, 'a', 0}), hello},
        {"name that is not UTF-8", Bytes({2, 0xc0, 0x80}), hello},
        {"name with a surrogate", Bytes({3, 0xed, 0xa0, 0x80}), hello},
        {"player index past the last", Bytes({8, 0, 0, 0, 0, 1, 'y'}), welcome},
        {"more commands than a packet holds", Bytes({0, 0, 0, 0, 9}), input},
        {"a button nobody has", Bytes({0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}), input},
        {"steps before the first",
         Bytes({0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         input},
        {"more entities than a snapshot holds", Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 200}),
         snapshot},
        {"more players than a game holds", Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0}), snapshot},
        {"a delta against a later tick", Bytes({2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), snapshot},
        {"an entity of no kind",
         Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), snapshot},
    };
    for (const Forged& c : cases) {
        NetDrop drop = NetDrop::Count;
        EXPECT_FALSE(c.decode(c.bytes, drop)) << c.what;
        EXPECT_EQ(drop, NetDrop::Malformed) << c.what;
    }
}

// A control character ends the name, it is not just left out: "a\nb" becomes "a", not "ab". The
// result can be empty, as for a lone 0xff byte, so a caller must be ready for that.
TEST(NetMessages, PlayerNamesAreCutToWholeCharactersAndCleanText) {
    EXPECT_EQ(net::CleanPlayerName("Ming"), "Ming");
    EXPECT_EQ(net::CleanPlayerName("a\nb"), "a");
    // 24 bytes hold eight three-byte characters; the ninth is left out, not cut in half.
    EXPECT_EQ(net::CleanPlayerName("小小小小小小小小小"), "小小小小小小小小");
    EXPECT_EQ(net::CleanPlayerName("\xff"), "");
}

TEST(SnapshotDelta, SendsOnlyWhatChangedAndRebuildsTheWorld) {
    net::WorldState base{100,
                         {{1, net::EntityKind::Player, 0, 0, 0, 0, 0},
                          {2, net::EntityKind::Nextbot, 5, 0, 5, 0, 1},
                          {3, net::EntityKind::Human, 9, 0, 9, 0, 1}}};
    // What the client holds is what came over the wire.
    for (net::EntityState& e : base.entities) {
        e = net::Quantized(e);
    }
    // Against the base, id 1 moved by less than a step, id 2 moved from x 5 to 6, id 3 is gone and
    // id 4 is new. The delta must therefore carry 2 and 4 and list 3 as removed.
    net::WorldState current{120,
                            {{1, net::EntityKind::Player, 0.001f, 0, 0, 0, 0}, // under a step: same
                             {2, net::EntityKind::Nextbot, 6, 0, 5, 0, 1},
                             {4, net::EntityKind::Projectile, 1, 1, 1, 45, 0}}};
    net::SnapshotMessage delta;
    net::MakeDelta(base, current, delta);
    ASSERT_EQ(delta.entities.size(), 2u);
    EXPECT_EQ(delta.entities[0].id, 2);
    EXPECT_EQ(delta.entities[1].id, 4);
    EXPECT_EQ(delta.removed, std::vector<uint16_t>{3});

    std::vector<uint8_t> bytes;
    net::Encode(delta, bytes);
    NetDrop drop{};
    const auto arrived = net::DecodeSnapshot(bytes, drop);
    ASSERT_TRUE(arrived);
    const auto rebuilt = net::ApplyDelta(base, *arrived);
    ASSERT_TRUE(rebuilt);
    ASSERT_EQ(rebuilt->entities.size(), 3u);
    EXPECT_EQ(rebuilt->tick, 120u);
    // Compares by position, so ApplyDelta must also give the order 1, 2, 4: id 1 kept from the
    // base, 2 replaced, 3 dropped and 4 added. Exact equality holds only because both sides are
    // rounded to the same steps.
    for (size_t i = 0; i < 3; ++i) {
        const net::EntityState want = net::Quantized(current.entities[i]);
        EXPECT_EQ(rebuilt->entities[i].id, want.id);
        EXPECT_EQ(rebuilt->entities[i].x, want.x);
    }

    // A delta against a state the client no longer has is not applied to another one.
    net::WorldState other = base;
    // The entities stay equal to the base's, so only the tick, 90 instead of 100, can cause the
    // refusal.
    other.tick = 90;
    EXPECT_FALSE(net::ApplyDelta(other, *arrived));
    // One id twice is refused.
    net::SnapshotMessage twice = *arrived;
    twice.entities.push_back(twice.entities.front());
    EXPECT_FALSE(net::ApplyDelta(base, twice));
}

} // namespace
