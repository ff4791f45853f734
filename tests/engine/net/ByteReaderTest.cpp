/*
 * Checks the byte writer and reader as a pair. Plain values put into a vector must come back
 * unchanged when read in the order they were written, a read past the end must give zero or
 * nothing and leave the reader failed, and quantized floats must come back finite and inside their
 * range.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/ByteReader.h"
#include "engine/net/ByteWriter.h"

namespace {

TEST(ByteReader, RoundTripsAndFailsForGoodPastTheEnd) {
    std::vector<uint8_t> buffer;
    engine::ByteWriter writer(buffer);
    writer.U8(7);
    writer.U16(0xBEEF);
    writer.U32(0xDEADBEEF);
    writer.I16(-300);
    writer.F32(1.5f);
    engine::ByteReader reader(writer.Bytes());
    EXPECT_EQ(reader.U8(), 7);
    EXPECT_EQ(reader.U16(), 0xBEEF);
    EXPECT_EQ(reader.U32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.I16(), -300);
    EXPECT_EQ(reader.F32(), 1.5f);
    EXPECT_TRUE(reader.AtEnd());
    // One byte short of a U16: the reader fails and stays failed even for a read that would fit.
    EXPECT_EQ(reader.U16(), 0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);

    // This view holds two bytes, so asking for three gives an empty result. The first byte is 7,
    // so the 0 from U8 afterwards shows that the earlier failure blocks even a read that would
    // fit.
    engine::ByteReader shortRead(std::span<const uint8_t>(buffer.data(), 2));
    EXPECT_TRUE(shortRead.Raw(3).empty());
    EXPECT_FALSE(shortRead.Ok());
    EXPECT_EQ(shortRead.U8(), 0);
}

TEST(ByteReader, QuantizedValuesStayFiniteAndInRange) {
    std::vector<uint8_t> buffer;
    engine::ByteWriter writer(buffer);
    const float values[] = {-500.0f,
                            -1.0f,
                            0.0f,
                            12.345f,
                            500.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        writer.Quantized16(value, -256.0f, 256.0f);
    }
    engine::ByteReader reader(writer.Bytes());
    // Out-of-range numbers land on the nearest bound, so -500 gives -256 and 500 gives 256. NaN
    // and infinity both give the lower bound; infinity is not clamped to the top.
    const float expected[] = {-256.0f, -1.0f, 0.0f, 12.345f, 256.0f, -256.0f, -256.0f};
    for (const float want : expected) {
        const float got = reader.Quantized16(-256.0f, 256.0f);
        EXPECT_TRUE(std::isfinite(got));
        // Sixteen bits cut the 512-wide range into 65535 steps of about 0.0078, and the result may
        // be off by one step.
        EXPECT_NEAR(got, want, 512.0f / 65535.0f);
    }
}

} // namespace
