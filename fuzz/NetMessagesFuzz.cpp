// Fuzzes the decoders of play together's messages with what any host on the network could send
// (the first byte picks the kind, as a packet header's kind does). Whatever the bytes, decoding
// returns; a refusal says why; what is accepted is within every limit and encodes to bytes that
// decode again; a snapshot applies to a base state or is refused, never read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/net/NetMessages.h"
#include "game/net/SnapshotDelta.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <class Message, class Decode> void CheckReencodes(const Message& message, Decode decode) {
    std::vector<uint8_t> bytes;
    net::Encode(message, bytes);
    engine::NetDrop drop = engine::NetDrop::Count;
    Require(decode(bytes, drop).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    engine::NetDrop drop = engine::NetDrop::Count;
    switch (data[0] % 5) {
    case 0:
        if (const auto hello = net::DecodeHello(bytes, drop)) {
            Require(hello->name.size() <= net::kMaxNameBytes &&
                    net::CleanPlayerName(hello->name) == hello->name);
            CheckReencodes(*hello, net::DecodeHello);
            return 0;
        }
        break;
    case 1:
        if (const auto welcome = net::DecodeWelcome(bytes, drop)) {
            Require(welcome->playerIndex < net::kMaxPlayers &&
                    welcome->scene.size() <= net::kMaxSceneNameBytes);
            CheckReencodes(*welcome, net::DecodeWelcome);
            return 0;
        }
        break;
    case 2:
        if (const auto input = net::DecodeInput(bytes, drop)) {
            Require(input->count <= net::kCommandsPerInput);
            for (uint8_t i = 0; i < input->count; ++i) {
                const net::InputCommand& c = input->commands[i];
                Require(c.moveX >= -1.0f && c.moveX <= 1.0f && c.moveY >= -1.0f && c.moveY <= 1.0f);
                Require(c.pitchDegrees >= -90.0f && c.pitchDegrees <= 90.0f);
            }
            CheckReencodes(*input, net::DecodeInput);
            return 0;
        }
        break;
    case 3:
        if (const auto snapshot = net::DecodeSnapshot(bytes, drop)) {
            Require(snapshot->entities.size() <= net::kMaxSnapshotEntities);
            CheckReencodes(*snapshot, net::DecodeSnapshot);
            net::WorldState base{
                snapshot->baseTick,
                {{1, net::EntityKind::Player, 0, 0, 0, 0, 0}, {2, net::EntityKind::Nextbot, 1, 0, 1, 0, 1}}};
            if (const auto state = net::ApplyDelta(base, *snapshot)) {
                for (size_t i = 1; i < state->entities.size(); ++i) {
                    Require(state->entities[i - 1].id < state->entities[i].id);
                }
            }
            return 0;
        }
        break;
    default:
        if (const auto event = net::DecodeEvent(bytes, drop)) {
            Require(event->text.size() <= net::kMaxEventTextBytes);
            CheckReencodes(*event, net::DecodeEvent);
            return 0;
        }
        break;
    }
    Require(drop == engine::NetDrop::Truncated || drop == engine::NetDrop::Malformed);
    return 0;
}
