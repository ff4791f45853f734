/*
 * Writes a picture as a PNG in memory: the signature, then the IHDR, IDAT and IEND chunks.
 * EncodePng lays the rows out as raw bytes, wraps them in a zlib stream of stored blocks and
 * passes that to PutChunk, which adds the length and the checksum. No compression takes place, so
 * the output is slightly larger than the pixels.
 */
#include "tools/mapgen/Png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mapgen {
namespace {

// The table is built on the first call. The value is inverted on entry and on exit, so a result
// passed back as `crc` continues the sum over further bytes.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written: the checksum covers type and data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<uint8_t> EncodePng(const Picture& picture) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(picture.width));
    PutBigEndian(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);

    // Each row starts with its filter byte (0: none).
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        const auto row = picture.rgb.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }

    std::vector<uint8_t> zlib{0x78, 0x01};
    // A stored block holds its length in 16 bits. A 256 x 256 picture has 196864 raw bytes, hence
    // three full blocks and one of 259.
    constexpr std::size_t kMaxStored = 65535;
    std::size_t offset = 0;
    // The body runs at least once, so that even empty input gets a final block.
    do {
        const std::size_t length = std::min(kMaxStored, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        // The length again, inverted, as the format demands; both go low byte first, unlike PNG's
        // own numbers.
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    uint32_t a = 1, b = 0; // Adler-32 of the uncompressed bytes
    for (uint8_t byte : raw) {
        // Reducing at each step keeps both sums below 65521, so that they pack into 16 bits each.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(zlib, (b << 16) | a);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace mapgen
