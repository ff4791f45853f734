#pragma once

// Small PNG and JPEG files made by the image libraries for tests, a WebP written out by hand, and the hostile
// variants that only make sense against a size check: a JPEG whose real frame header hides behind a fill byte
// and a small fake one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace testpictures {

// `width`x`height` in a gradient (so that a decoded picture can be told from a flat fill);
// `components`: 1 grey, 3 colour, 4 CMYK.
inline std::string Jpeg(int width, int height, int components = 3, bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width * components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                row[static_cast<size_t>(x * components + c)] =
                    static_cast<unsigned char>((x * 255 / std::max(1, width - 1) + c * 60) & 0xff);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// Where a JPEG's frame header (SOF0 or SOF2) starts; npos if none.
inline size_t FrameMarkerAt(const std::string& jpeg) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            return i;
        }
    }
    return std::string::npos;
}

// A real frame of `width`x`height` with one 0xFF fill byte in front of its marker (which the
// decoder skips), and 49 KB further on, where a reader that takes the fill byte for a marker and
// the frame marker for its length lands, a fake frame of 16x16. The picture's data is that of a
// 16x8 picture: the decoder would make up the rest, at width * height * 4 bytes.
inline std::string JpegWithHiddenFrame(int width, int height) {
    std::string jpeg = Jpeg(16, 8);
    const size_t frame = FrameMarkerAt(jpeg);
    jpeg[frame + 5] = static_cast<char>(height >> 8), jpeg[frame + 6] = static_cast<char>(height & 0xff);
    jpeg[frame + 7] = static_cast<char>(width >> 8), jpeg[frame + 8] = static_cast<char>(width & 0xff);
    jpeg.insert(frame, 1, '\xff');
    // FF FF C0 00 ...: read as marker FF with a length of 0xC000.
    const size_t landing = frame + 2 + 0xC000;
    if (jpeg.size() < landing) {
        jpeg.resize(landing, '\0');
    }
    jpeg.replace(
        landing, 19,
        std::string("\xff\xc0\x00\x11\x08\x00\x10\x00\x10\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19));
    jpeg += "\xff\xd9";
    return jpeg;
}

// `width`x`height` RGBA (or grey with `grey`), pixel i of value i * 7 in every channel.
inline std::string Png(int width, int height, bool grey = false) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>((i / (grey ? 1 : 4)) * 7);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// A 1x1 lossless WebP.
inline std::string Webp() {
    return std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0",
                       34);
}

// An extended WebP header that declares `width` x 1 pixels, with no picture after it.
inline std::string WebpHeader(int width) {
    std::string header("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\0\0\0\0\0\0", 30);
    const int stored = width - 1; // 24 bits, less one
    header[24] = static_cast<char>(stored & 0xff);
    header[25] = static_cast<char>((stored >> 8) & 0xff);
    header[26] = static_cast<char>((stored >> 16) & 0xff);
    return header;
}

} // namespace testpictures
