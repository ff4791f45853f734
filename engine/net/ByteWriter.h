#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace engine {

// Appends little-endian values to a byte buffer the caller keeps and reuses (Clear keeps the
// capacity, so a packet built every step allocates only until the buffer has grown once).
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& buffer) : buffer_(buffer) {}

    void Clear() { buffer_.clear(); }
    size_t Size() const { return buffer_.size(); }
    std::span<const uint8_t> Bytes() const { return buffer_; }

    void U8(uint8_t value) { buffer_.push_back(value); }
    void U16(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        U16(static_cast<uint16_t>(value));
        U16(static_cast<uint16_t>(value >> 16));
    }
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void F32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    // `value` in [lo, hi] as a 16-bit step (clamped; a non-finite value writes lo): positions to
    // about a centimetre over a few hundred metres, angles to a hundredth of a degree.
    void Quantized16(float value, float lo, float hi) { U16(QuantizeTo16(value, lo, hi)); }
    static uint16_t QuantizeTo16(float value, float lo, float hi) {
        float t = std::isfinite(value) ? (value - lo) / (hi - lo) : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return static_cast<uint16_t>(std::lround(t * 65535.0f));
    }
    void Raw(std::span<const uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<uint8_t>& buffer_;
};

} // namespace engine
