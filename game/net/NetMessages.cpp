/*
 * Turns the five messages of play into bytes and back, each decoder reading fields in the exact
 * order and ranges its encoder wrote them. Encoders clear the caller's buffer, then cut or mask
 * what the other side would refuse: list lengths, unknown buttons, unbounded angles. Decoders
 * check a count before it sizes or indexes anything, and end in one shared check that the bytes
 * were neither too few nor too many. Text and entities go through helper pairs, so a change to one
 * half of a pair needs the same change in the other. On failure the result is empty and the drop
 * reason is set.
 */
#include "game/net/NetMessages.h"

#include <cmath>

#include "engine/net/ByteReader.h"
#include "engine/net/ByteWriter.h"

namespace net {
namespace {

using engine::ByteReader;
using engine::ByteWriter;
using engine::NetDrop;

// The size goes out as one byte, so a limit passed here must stay below 256. The cut is by bytes
// and knows nothing of characters.
void WriteText(ByteWriter& writer, std::string_view text, size_t limit) {
    const size_t size = text.size() < limit ? text.size() : limit;
    writer.U8(static_cast<uint8_t>(size));
    writer.Raw(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), size));
}

// A length byte and that many bytes of valid UTF-8 without control characters.
bool ReadText(ByteReader& reader, size_t limit, std::string& out, NetDrop& drop) {
    const size_t size = reader.U8();
    if (size > limit) {
        drop = NetDrop::Malformed;
        return false;
    }
    const std::span<const uint8_t> bytes = reader.Raw(size);
    // One check covers both the length byte and the text, and it comes before the bytes are used.
    if (!reader.Ok()) {
        drop = NetDrop::Truncated;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The size is already within the limit, so a shorter prefix can only mean bad UTF-8 or a
    // control byte. Text is refused whole here, not trimmed.
    if (ValidTextPrefix(out, limit) != out.size()) {
        drop = NetDrop::Malformed;
        return false;
    }
    return true;
}

// The reader's end state as the decoder's verdict: short is truncated, left over is malformed.
bool Finish(const ByteReader& reader, NetDrop& drop) {
    // Tested before the leftover check, so that a short message is counted as truncated and not as
    // malformed.
    if (!reader.Ok()) {
        drop = NetDrop::Truncated;
        return false;
    }
    if (!reader.AtEnd()) {
        drop = NetDrop::Malformed;
        return false;
    }
    return true;
}

void WriteEntity(ByteWriter& writer, const EntityState& entity) {
    writer.U16(entity.id);
    writer.U8(static_cast<uint8_t>(entity.kind));
    writer.U8(entity.flags);
    writer.Quantized16(entity.x, -kWorldHalfExtent, kWorldHalfExtent);
    writer.Quantized16(entity.y, -kWorldHalfExtent, kWorldHalfExtent);
    writer.Quantized16(entity.z, -kWorldHalfExtent, kWorldHalfExtent);
    // The yaw is wrapped first because the quantized range starts at 0: a yaw of -90 goes out as
    // 270.
    writer.Quantized16(WrapDegrees(entity.yawDegrees), 0.0f, 360.0f);
}

bool ReadEntity(ByteReader& reader, EntityState& entity, NetDrop& drop) {
    entity.id = reader.U16();
    const uint8_t kind = reader.U8();
    entity.flags = reader.U8();
    entity.x = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    entity.y = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    entity.z = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    entity.yawDegrees = reader.Quantized16(0.0f, 360.0f);
    // The raw byte is compared before the cast, so an EntityState never holds a kind outside the
    // enum. Count itself is refused too.
    if (kind >= static_cast<uint8_t>(EntityKind::Count)) {
        drop = NetDrop::Malformed;
        return false;
    }
    entity.kind = static_cast<EntityKind>(kind);
    return true;
}

} // namespace

float WrapDegrees(float degrees) {
    // fmod of an infinity or a NaN is NaN, which would pass through every later step, so such
    // angles become 0.
    if (!std::isfinite(degrees)) {
        return 0.0f;
    }
    // The inner fmod keeps the sign, so 360 is added before the outer one: -30 gives 330, and 370
    // gives 10, then 370, then 10 again. A tiny negative such as -0.000001 rounds to 360 in the
    // addition, and the outer fmod makes it 0.
    const float wrapped = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Walks one whole character at a time and stops at the first that is broken, a control byte or
// past the limit. With "ab" and a euro sign (3 bytes) and a limit of 4, it stops at 2, since 2 + 3
// is over 4.
size_t ValidTextPrefix(std::string_view text, size_t limit) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the character's length. A continuation byte (0x80 to
        // 0xbf) in the lead place gets 0, which ends the scan.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xe  ? 3
                              : (lead >> 3) == 0x1e ? 4
                                                    : 0;
        // The length is held against the text's end first, so the loop below never reads past a
        // character that was cut off.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        }
        // Overlong forms, the surrogates and what lies past U+10FFFF are not text either.
        if (valid && length > 1) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // Leads 0xc0 and 0xc1 could only spell ASCII the long way. After 0xe0 and 0xf0 a low
            // second byte is overlong, after 0xed a high one is a surrogate, and after 0xf4 a high
            // one passes U+10FFFF. Leads 0xf5 to 0xf7 got length 4 above and fall to the last
            // test.
            valid = !(length == 2 && lead < 0xc2) && !(lead == 0xe0 && second < 0xa0) &&
                    !(lead == 0xed && second >= 0xa0) && !(lead == 0xf0 && second < 0x90) &&
                    !(lead == 0xf4 && second >= 0x90) && lead <= 0xf4;
        }
        if (!valid || (length == 1 && (lead < 0x20 || lead == 0x7f)) || i + length > limit) {
            break;
        }
        i += length;
    }
    return i;
}

std::string CleanPlayerName(std::string_view name) {
    return std::string(name.substr(0, ValidTextPrefix(name, kMaxNameBytes)));
}

void Encode(const HelloMessage& message, std::vector<uint8_t>& out) {
    ByteWriter writer(out);
    writer.Clear();
    // Cleaned before writing, because DecodeHello refuses a name with a bad byte instead of
    // trimming it.
    WriteText(writer, CleanPlayerName(message.name), kMaxNameBytes);
}

void Encode(const WelcomeMessage& message, std::vector<uint8_t>& out) {
    ByteWriter writer(out);
    writer.Clear();
    writer.U8(message.playerIndex);
    writer.U32(message.tick);
    WriteText(writer, message.scene, kMaxSceneNameBytes);
}

void Encode(const InputMessage& message, std::vector<uint8_t>& out) {
    ByteWriter writer(out);
    writer.Clear();
    writer.U32(message.ackSnapshotTick);
    // The count is bounded by the fixed array, so the loop cannot index past its end.
    const uint8_t count = message.count < kCommandsPerInput ? message.count : kCommandsPerInput;
    writer.U8(count);
    // The steps are consecutive, newest first: one sequence number says them all.
    writer.U32(count > 0 ? message.commands[0].sequence : 0);
    for (uint8_t i = 0; i < count; ++i) {
        const InputCommand& command = message.commands[i];
        writer.Quantized16(command.moveX, -1.0f, 1.0f);
        writer.Quantized16(command.moveY, -1.0f, 1.0f);
        writer.Quantized16(WrapDegrees(command.yawDegrees), 0.0f, 360.0f);
        writer.Quantized16(command.pitchDegrees, -90.0f, 90.0f);
        // Unknown bits are masked off because DecodeInput refuses the whole packet for a single
        // one.
        writer.U16(command.buttons & kButtonsKnown);
    }
}

void Encode(const SnapshotMessage& message, std::vector<uint8_t>& out) {
    ByteWriter writer(out);
    writer.Clear();
    writer.U32(message.tick);
    writer.U32(message.baseTick);
    writer.U16(message.roundSecondsLeft);
    writer.U16(message.tally);
    writer.U8(message.players);
    // Entities past the cap are left off the end, so the caller's order decides which are sent.
    const size_t entities =
        message.entities.size() < kMaxSnapshotEntities ? message.entities.size() : kMaxSnapshotEntities;
    writer.U8(static_cast<uint8_t>(entities));
    for (size_t i = 0; i < entities; ++i) {
        WriteEntity(writer, message.entities[i]);
    }
    const size_t removed =
        message.removed.size() < kMaxSnapshotEntities ? message.removed.size() : kMaxSnapshotEntities;
    writer.U8(static_cast<uint8_t>(removed));
    for (size_t i = 0; i < removed; ++i) {
        writer.U16(message.removed[i]);
    }
}

void Encode(const EventMessage& message, std::vector<uint8_t>& out) {
    ByteWriter writer(out);
    writer.Clear();
    writer.U16(message.kind);
    writer.Quantized16(message.x, -kWorldHalfExtent, kWorldHalfExtent);
    writer.Quantized16(message.y, -kWorldHalfExtent, kWorldHalfExtent);
    writer.Quantized16(message.z, -kWorldHalfExtent, kWorldHalfExtent);
    WriteText(writer, message.text, kMaxEventTextBytes);
}

std::optional<HelloMessage> DecodeHello(std::span<const uint8_t> bytes, NetDrop& drop) {
    ByteReader reader(bytes);
    HelloMessage message;
    if (!ReadText(reader, kMaxNameBytes, message.name, drop) || !Finish(reader, drop)) {
        return std::nullopt;
    }
    return message;
}

std::optional<WelcomeMessage> DecodeWelcome(std::span<const uint8_t> bytes, NetDrop& drop) {
    ByteReader reader(bytes);
    WelcomeMessage message;
    message.playerIndex = reader.U8();
    message.tick = reader.U32();
    if (!ReadText(reader, kMaxSceneNameBytes, message.scene, drop) || !Finish(reader, drop)) {
        return std::nullopt;
    }
    // Checked after the end of the message, so a truncated welcome is reported as truncated
    // whatever index was read.
    if (message.playerIndex >= kMaxPlayers) {
        drop = NetDrop::Malformed;
        return std::nullopt;
    }
    return message;
}

std::optional<InputMessage> DecodeInput(std::span<const uint8_t> bytes, NetDrop& drop) {
    ByteReader reader(bytes);
    InputMessage message;
    message.ackSnapshotTick = reader.U32();
    message.count = reader.U8();
    if (message.count > kCommandsPerInput) {
        drop = NetDrop::Malformed;
        return std::nullopt;
    }
    const uint32_t newest = reader.U32();
    // Sequences start at 1, so a count of 4 needs a newest of at least 4. With 3 the oldest would
    // be step 0, and with less the subtraction below would wrap around to a huge number.
    if (message.count > 0 && newest < message.count) {
        drop = NetDrop::Malformed; // steps before the first
        return std::nullopt;
    }
    for (uint8_t i = 0; i < message.count; ++i) {
        InputCommand& command = message.commands[i];
        // Newest 10 with a count of 4 gives 10, 9, 8, 7.
        command.sequence = newest - i;
        command.moveX = reader.Quantized16(-1.0f, 1.0f);
        command.moveY = reader.Quantized16(-1.0f, 1.0f);
        command.yawDegrees = reader.Quantized16(0.0f, 360.0f);
        command.pitchDegrees = reader.Quantized16(-90.0f, 90.0f);
        command.buttons = reader.U16();
        if ((command.buttons & ~kButtonsKnown) != 0) {
            drop = NetDrop::Malformed;
            return std::nullopt;
        }
    }
    if (!Finish(reader, drop)) {
        return std::nullopt;
    }
    return message;
}

std::optional<SnapshotMessage> DecodeSnapshot(std::span<const uint8_t> bytes, NetDrop& drop) {
    ByteReader reader(bytes);
    SnapshotMessage message;
    message.tick = reader.U32();
    message.baseTick = reader.U32();
    message.roundSecondsLeft = reader.U16();
    message.tally = reader.U16();
    message.players = reader.U8();
    const size_t entities = reader.U8();
    // All three are tested before the resize. A base must be older than the snapshot itself: tick
    // 100 may build on 99 but not on 100, while base 0 marks a complete one.
    if (entities > kMaxSnapshotEntities || message.players > kMaxPlayers ||
        (message.baseTick != 0 && message.baseTick >= message.tick)) {
        drop = NetDrop::Malformed;
        return std::nullopt;
    }
    message.entities.resize(entities);
    for (EntityState& entity : message.entities) {
        if (!ReadEntity(reader, entity, drop)) {
            return std::nullopt;
        }
    }
    const size_t removed = reader.U8();
    if (removed > kMaxSnapshotEntities) {
        drop = NetDrop::Malformed;
        return std::nullopt;
    }
    message.removed.resize(removed);
    for (uint16_t& id : message.removed) {
        id = reader.U16();
    }
    if (!Finish(reader, drop)) {
        return std::nullopt;
    }
    return message;
}

std::optional<EventMessage> DecodeEvent(std::span<const uint8_t> bytes, NetDrop& drop) {
    ByteReader reader(bytes);
    EventMessage message;
    message.kind = reader.U16();
    message.x = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    message.y = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    message.z = reader.Quantized16(-kWorldHalfExtent, kWorldHalfExtent);
    if (!ReadText(reader, kMaxEventTextBytes, message.text, drop) || !Finish(reader, drop)) {
        return std::nullopt;
    }
    return message;
}

} // namespace net
