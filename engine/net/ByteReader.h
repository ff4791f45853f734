#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace engine {

// Reads little-endian values from bytes that came from outside. Reading past the end does not
// touch memory beyond it: the reader fails (for good) and every later read gives 0, so a
// decoder reads a whole message and checks Ok() once, as long as it never uses a count it read
// to size anything before checking it against a limit.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    size_t Remaining() const { return ok_ ? bytes_.size() - at_ : 0; }
    bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
    void Fail() { ok_ = false; }

    uint8_t U8() {
        if (!Take(1)) {
            return 0;
        }
        return bytes_[at_ - 1];
    }
    uint16_t U16() {
        if (!Take(2)) {
            return 0;
        }
        return static_cast<uint16_t>(bytes_[at_ - 2] | (bytes_[at_ - 1] << 8));
    }
    uint32_t U32() {
        const uint32_t low = U16();
        const uint32_t high = U16();
        return low | (high << 16);
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    float F32() {
        const uint32_t bits = U32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The inverse of ByteWriter::Quantized16: always finite and inside [lo, hi].
    float Quantized16(float lo, float hi) { return FromQuantized16(U16(), lo, hi); }
    static float FromQuantized16(uint16_t step, float lo, float hi) {
        return lo + (hi - lo) * (static_cast<float>(step) / 65535.0f);
    }
    // `count` bytes in place (valid as long as the packet is); empty and failed when short.
    std::span<const uint8_t> Raw(size_t count) {
        if (!Take(count)) {
            return {};
        }
        return bytes_.subspan(at_ - count, count);
    }

private:
    bool Take(size_t count) {
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

} // namespace engine
