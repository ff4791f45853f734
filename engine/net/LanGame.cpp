/*
 * Turns LAN queries and answers into datagrams and back. Both start with a four-byte tag and the
 * protocol version, which ReadTag checks, then the nonce that ties an answer to its query. Nothing
 * in the bytes names a field, so encoder and decoder must keep the same order.
 */
#include "engine/net/LanGame.h"

#include "engine/net/ByteReader.h"
#include "engine/net/ByteWriter.h"
#include "engine/net/NetHost.h"

namespace engine {
namespace {

constexpr uint8_t kQueryTag[4] = {'P', 'C', 'Q', '?'};
constexpr uint8_t kAnswerTag[4] = {'P', 'C', 'A', '!'};

bool CleanText(std::string_view text) {
    for (const char c : text) {
        // As unsigned, bytes from 0x80 up pass and UTF-8 text is kept; a signed char would make
        // them negative and fail the test below.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            return false;
        }
    }
    return true;
}

void WriteText(ByteWriter& writer, const std::string& text) {
    // Cut at a character's end: never in the middle of a UTF-8 sequence.
    size_t size = text.size() < kLanTextBytes ? text.size() : kLanTextBytes;
    // text[size] is the first byte left out; while it is a continuation byte, the cut moves back.
    // With 47 ASCII letters and then a two-byte character, size goes from 48 to 47 and the whole
    // character is dropped.
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xc0) == 0x80) {
        --size;
    }
    writer.U8(static_cast<uint8_t>(size));
    writer.Raw(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), size));
}

bool ReadText(ByteReader& reader, std::string& out) {
    const size_t size = reader.U8();
    if (size > kLanTextBytes) {
        return false;
    }
    const auto bytes = reader.Raw(size);
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return reader.Ok() && CleanText(out);
}

bool ReadTag(ByteReader& reader, const uint8_t (&tag)[4]) {
    for (const uint8_t expected : tag) {
        if (reader.U8() != expected) {
            return false;
        }
    }
    return reader.U16() == kNetProtocolVersion && reader.Ok();
}

} // namespace

std::vector<uint8_t> EncodeLanQuery(uint32_t nonce) {
    std::vector<uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.Raw(kQueryTag);
    writer.U16(kNetProtocolVersion);
    writer.U32(nonce);
    // The fields take 4 + 2 + 4 = 10 bytes and zeros fill the other 54. DecodeLanQuery refuses any
    // other length but does not look at the padding.
    bytes.resize(kLanQueryBytes, 0);
    return bytes;
}

std::optional<uint32_t> DecodeLanQuery(std::span<const uint8_t> bytes) {
    if (bytes.size() != kLanQueryBytes) {
        return std::nullopt;
    }
    ByteReader reader(bytes);
    if (!ReadTag(reader, kQueryTag)) {
        return std::nullopt;
    }
    const uint32_t nonce = reader.U32();
    return reader.Ok() ? std::optional<uint32_t>(nonce) : std::nullopt;
}

std::vector<uint8_t> EncodeLanAnswer(uint32_t nonce, const LanGame& game) {
    std::vector<uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.Raw(kAnswerTag);
    writer.U16(kNetProtocolVersion);
    writer.U32(nonce);
    writer.U16(game.port);
    writer.U8(game.players);
    writer.U8(game.maxPlayers);
    // The fields above take 14 bytes and each text at most 1 + 48, so the largest answer is 112
    // bytes, within kLanAnswerBytes.
    WriteText(writer, game.scene);
    WriteText(writer, game.name);
    return bytes;
}

std::optional<LanGame> DecodeLanAnswer(std::span<const uint8_t> bytes, uint32_t nonce) {
    if (bytes.size() > kLanAnswerBytes) {
        return std::nullopt;
    }
    ByteReader reader(bytes);
    if (!ReadTag(reader, kAnswerTag) || reader.U32() != nonce) {
        return std::nullopt;
    }
    LanGame game;
    game.port = reader.U16();
    game.players = reader.U8();
    game.maxPlayers = reader.U8();
    // The texts must be read before AtEnd, which then refuses trailing bytes.
    if (!ReadText(reader, game.scene) || !ReadText(reader, game.name) || !reader.AtEnd() || game.port == 0 ||
        game.players > game.maxPlayers) {
        return std::nullopt;
    }
    return game;
}

} // namespace engine
