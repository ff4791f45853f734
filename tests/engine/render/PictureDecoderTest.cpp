/*
 * Checks how PNG and JPEG bytes become pixels: the size read from the header alone, the full
 * decode to RGBA, and the refusals and warnings on the way. The pictures are built in memory by
 * the test support code, and two helpers reshape a good JPEG into one that is harder to read. Each
 * test walks a table of cases whose label appears in its failure text. Where Texture takes the
 * same bytes, its answer and its log lines have to agree with the decoder's.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture.h"
#include "tests/support/EncodedPictures.h"

namespace engine {
namespace {

using Format = PictureDecoder::Format;

// JPEG allows extra 0xff bytes before a marker, so the result is still a valid picture whose frame
// is count bytes further on.
std::string WithFillBytesBeforeTheFrame(std::string jpeg, size_t count) {
    jpeg.insert(testpictures::FrameMarkerAt(jpeg), count, '\xff');
    return jpeg;
}

// A progressive JPEG with its last scan repeated: each copy is a scan more for the decoder.
std::string WithRepeatedLastScan(const std::string& jpeg, int copies) {
    // Finds the last start-of-scan marker. Both cuts leave off the closing two-byte end marker,
    // which goes back on after the copies; the input has to end with it. With the scan at 900 of
    // 1000 bytes, each copy is 98 bytes long.
    const size_t lastScan = jpeg.rfind("\xff\xda");
    const std::string scan = jpeg.substr(lastScan, jpeg.size() - 2 - lastScan);
    std::string out = jpeg.substr(0, jpeg.size() - 2);
    for (int i = 0; i < copies; ++i) {
        out += scan;
    }
    return out + "\xff\xd9";
}

TEST(PictureDecoder, ReadsTheSizeTheDecoderWillDecodeTo) {
    const std::string jpeg = testpictures::Jpeg(8, 4);
    // Unknown marks a case that has to be refused. The PNG cut to 20 bytes ends after its width: 8
    // bytes of signature, 8 of chunk length and type, 4 of width, and no height.
    const struct {
        const char* what;
        std::string bytes;
        Format format;
        int width, height;
    } cases[] = {
        {"a PNG", testpictures::Png(3, 2), Format::Png, 3, 2},
        {"a JPEG", jpeg, Format::Jpeg, 8, 4},
        {"a progressive JPEG", testpictures::Jpeg(5, 7, 3, true), Format::Jpeg, 5, 7},
        {"fill bytes before the frame marker", WithFillBytesBeforeTheFrame(jpeg, 3), Format::Jpeg, 8, 4},
        {"a fake frame hiding the real one", testpictures::JpegWithHiddenFrame(30000, 30000), Format::Jpeg,
         30000, 30000},
        {"a JPEG cut before its frame", jpeg.substr(0, testpictures::FrameMarkerAt(jpeg)), Format::Unknown, 0,
         0},
        {"a PNG cut in its header", testpictures::Png(3, 2).substr(0, 20), Format::Unknown, 0, 0},
        {"another kind", "GIF89a and so on", Format::Unknown, 0, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<PictureDecoder::Header> header = PictureDecoder::ReadHeader(c.bytes, error);
        if (c.format == Format::Unknown) {
            EXPECT_FALSE(header) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
            continue;
        }
        ASSERT_TRUE(header) << c.what << ": " << error;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
        // The texture's own check says the same.
        bool png = false;
        int width = 0, height = 0;
        ASSERT_TRUE(Texture::ReadEncodedSize(c.bytes, png, width, height)) << c.what;
        EXPECT_EQ(png, c.format == Format::Png) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
    }
}

TEST(PictureDecoder, DecodesEveryKindToRgba) {
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
        // The RGBA PNG alone carries its own alpha; the other kinds have none to give and have to
        // come out as 255.
        bool opaque = true;
    } cases[] = {
        {"an RGBA PNG", testpictures::Png(3, 2), 3, 2, false},
        {"a grey PNG", testpictures::Png(4, 1, true), 4, 1},
        {"a colour JPEG", testpictures::Jpeg(16, 8), 16, 8},
        {"a grey JPEG", testpictures::Jpeg(16, 8, 1), 16, 8},
        {"a CMYK JPEG", testpictures::Jpeg(16, 8, 4), 16, 8},
        {"a progressive JPEG", testpictures::Jpeg(16, 8, 3, true), 16, 8},
        {"fill bytes before the frame marker", WithFillBytesBeforeTheFrame(testpictures::Jpeg(16, 8), 2), 16,
         8},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<PictureDecoder::Decoded> decoded =
            PictureDecoder::Decode(c.bytes, Texture::kMaxDimension, c.what, error);
        ASSERT_TRUE(decoded) << c.what << ": " << error;
        EXPECT_EQ(decoded->width, c.width) << c.what;
        EXPECT_EQ(decoded->height, c.height) << c.what;
        ASSERT_EQ(decoded->rgba.size(), static_cast<size_t>(c.width * c.height * 4)) << c.what;
        // Starts at the first alpha byte and steps a pixel at a time; with opaque false the loop
        // does not run at all.
        for (size_t i = 3; c.opaque && i < decoded->rgba.size(); i += 4) {
            EXPECT_EQ(decoded->rgba[i], 255) << c.what << ", pixel " << i / 4 << " is not opaque";
        }
    }
    // Lossless ones pixel for pixel: pixel i is i * 7 in every channel.
    std::string error;
    // Alpha counts as a channel here: pixel 1 comes out as 7, 7, 7, 7, its colour not multiplied
    // by its alpha.
    const auto rgba = PictureDecoder::Decode(testpictures::Png(2, 1), 4096, "rgba", error);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->rgba, (std::vector<uint8_t>{0, 0, 0, 0, 7, 7, 7, 7}));
    const auto grey = PictureDecoder::Decode(testpictures::Png(4, 1, true), 4096, "grey", error);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->rgba,
              (std::vector<uint8_t>{0, 0, 0, 255, 7, 7, 7, 255, 14, 14, 14, 255, 21, 21, 21, 255}));
    // The JPEG's gradient runs from dark on the left to light on the right.
    const auto colour = PictureDecoder::Decode(testpictures::Jpeg(16, 8), 4096, "colour", error);
    ASSERT_TRUE(colour);
    // Loose limits, as JPEG does not keep exact values. 15 * 4 is the red byte of the first row's
    // last pixel.
    EXPECT_LT(colour->rgba[0], 40);
    EXPECT_GT(colour->rgba[15 * 4], 215);
}

TEST(PictureDecoder, RefusesBeforeDecodingWithTheReason) {
    // The limit itself is allowed, so 4097 is the smallest size refused. 600 added scans pass the
    // 500 allowed whatever number the picture started with.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // Decoded, this would take 30000 * 30000 * 4 bytes (3.6 GB).
        {"a fake frame hiding the real one", testpictures::JpegWithHiddenFrame(30000, 30000),
         "30000x30000, outside 1..4096"},
        {"one pixel too wide", testpictures::Jpeg(4097, 1), "4097x1, outside 1..4096"},
        {"a PNG one pixel too tall", testpictures::Png(1, 4097), "1x4097, outside 1..4096"},
        {"endless scans", WithRepeatedLastScan(testpictures::Jpeg(16, 8, 3, true), 600),
         "more than 500 scans"},
        {"a PNG cut in its pixels", testpictures::Png(64, 64).substr(0, 60), "cannot decode"},
        {"another kind", "GIF89a and so on", "not a PNG"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PictureDecoder::Decode(c.bytes, Texture::kMaxDimension, c.what, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Captures from here on, so the lines checked are those of Texture's own attempt on the
        // same bytes.
        LogCapture log;
        EXPECT_EQ(Texture::FromEncoded(c.bytes, "map.glb: wallpaper"), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("map.glb: wallpaper")) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what;
    }
}

// The libraries print their warnings to the console unless told otherwise; here they are log
// lines that name the picture.
TEST(PictureDecoder, LibraryWarningsGoToTheLogNotTheConsole) {
    const std::string jpeg = testpictures::Jpeg(64, 64);
    // The insert below goes in at 33: 8 bytes of signature plus a 25-byte header chunk (length 4,
    // type 4, data 13, checksum 4). Its explicit 16 is needed because the text holds zero bytes,
    // which would end it early.
    std::string png = testpictures::Png(8, 8);
    // A text chunk with a wrong checksum after the header chunk: damaged, but not needed.
    png.insert(33, std::string("\0\0\0\x04tEXtabcd\0\0\0\0", 16));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a JPEG cut in its data", jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"a PNG with a damaged text chunk", png},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EngineLog::SetConsoleEnabled(false); // the log's own console lines are not the libraries'
        ::testing::internal::CaptureStderr();
        const std::shared_ptr<Texture> texture = Texture::FromEncoded(c.bytes, c.what);
        // Ends the capture, which has to happen before the log's console output is on again.
        const std::string console = ::testing::internal::GetCapturedStderr();
        EngineLog::SetConsoleEnabled(true);
        // A warning is not a refusal: the damaged picture still gives a texture.
        EXPECT_NE(texture, nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.what)) << c.what;
        EXPECT_EQ(console.find("libpng"), std::string::npos) << console;
        EXPECT_EQ(console.find("JPEG"), std::string::npos) << console;
    }
}

} // namespace
} // namespace engine
