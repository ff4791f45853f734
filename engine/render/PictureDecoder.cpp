#include "engine/render/PictureDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "engine/core/EngineLog.h"

namespace engine {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return; it jumps back to
// the setjmp of the JpegReader call that is running. Only C frames lie between the two, and the
// jumping functions keep no C++ objects of their own, so nothing is skipped that needs a
// destructor.
struct JpegErrors {
    jpeg_error_mgr base; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    const std::string* name = nullptr; // for warnings; none while only the header is read
    std::string* warning = nullptr;    // where the first warning goes instead of the log
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return; // trace messages
    }
    // Damaged data gives one warning per bad stretch; the first says enough.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->base.num_warnings++ == 0 && errors->name) {
        char text[JMSG_LENGTH_MAX];
        errors->base.format_message(info, text);
        if (errors->warning) {
            *errors->warning = text;
        } else {
            EngineLog::Warning("Picture \"{}\": {}", *errors->name, text);
        }
    }
}

void JpegProgress(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > PictureDecoder::kMaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans",
                      PictureDecoder::kMaxJpegScans);
        std::longjmp(errors->jump, 1);
    }
}

class JpegReader {
public:
    JpegReader(std::string_view bytes, const std::string* name, std::string* warning = nullptr) {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = JpegFail;
        errors_.base.emit_message = JpegMessage;
        errors_.name = name;
        errors_.warning = warning;
        jpeg_create_decompress(&info_);
        info_.mem->max_memory_to_use = PictureDecoder::kMaxJpegWorkBytes;
        progress_.progress_monitor = JpegProgress;
        info_.progress = &progress_;
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
    }
    ~JpegReader() { jpeg_destroy_decompress(&info_); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool ReadHeader(int& width, int& height) {
        if (setjmp(errors_.jump)) {
            return false;
        }
        jpeg_read_header(&info_, TRUE);
        width = static_cast<int>(info_.image_width);
        height = static_cast<int>(info_.image_height);
        return true;
    }

    // After ReadHeader: the pixels into `out` (width * height * 4 bytes).
    bool Decode(uint8_t* out) {
        if (setjmp(errors_.jump)) {
            return false;
        }
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        info_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
        jpeg_start_decompress(&info_);
        const size_t stride = static_cast<size_t>(info_.output_width) * 4u;
        while (info_.output_scanline < info_.output_height) {
            JSAMPROW row = out + static_cast<size_t>(info_.output_scanline) * stride;
            jpeg_read_scanlines(&info_, &row, 1);
        }
        if (cmyk) {
            // Most CMYK JPEGs (those with an Adobe marker) store the inks inverted.
            const bool inverted = info_.saw_Adobe_marker;
            const size_t pixels = static_cast<size_t>(info_.output_width) * info_.output_height;
            for (size_t i = 0; i < pixels; ++i) {
                uint8_t* p = out + i * 4;
                const unsigned k = inverted ? p[3] : 255u - p[3];
                for (int c = 0; c < 3; ++c) {
                    const unsigned ink = inverted ? p[c] : 255u - p[c];
                    p[c] = static_cast<uint8_t>(ink * k / 255u);
                }
                p[3] = 255;
            }
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

    const char* Message() const { return errors_.message; }

private:
    JpegErrors errors_;
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct info_{};
};

bool OutsideLimit(int width, int height, int maxSide) {
    return width <= 0 || height <= 0 || width > maxSide || height > maxSide;
}

std::string SizeRefusal(int width, int height, int maxSide) {
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", outside 1.." +
           std::to_string(maxSide) + " pixels a side";
}

// The simplified libpng reader keeps its warnings and errors in image.message and never prints.
void LogPngWarning(const png_image& image, const std::string& name, std::string* warning) {
    if ((image.warning_or_error & PNG_IMAGE_WARNING) != 0) {
        if (warning) {
            *warning = image.message;
        } else {
            EngineLog::Warning("Picture \"{}\": {}", name, image.message);
        }
    }
}

} // namespace

PictureDecoder::Format PictureDecoder::Sniff(std::string_view bytes) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        return Format::Png;
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

std::optional<PictureDecoder::Header> PictureDecoder::ReadHeader(std::string_view bytes, std::string& error) {
    Header header;
    header.format = Sniff(bytes);
    switch (header.format) {
    case Format::Unknown:
        error = "not a PNG or JPG picture";
        return std::nullopt;
    case Format::Png: {
        // The header chunk comes first, at a fixed place, and is the only one that gives a
        // size: there is nothing to hide it behind. Decode still checks libpng's own reading.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.size() < 24 || std::memcmp(b + 8, "\0\0\0\x0dIHDR", 8) != 0) {
            error = "the picture is cut short or damaged before its size";
            return std::nullopt;
        }
        const auto big = [](const unsigned char* p) {
            const uint32_t value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            return static_cast<int>(std::min<uint32_t>(value, 0x7fffffffu));
        };
        header.width = big(b + 16);
        header.height = big(b + 20);
        return header;
    }
    case Format::Jpeg: {
        JpegReader reader(bytes, nullptr);
        if (!reader.ReadHeader(header.width, header.height)) {
            error = std::string("cannot read the picture's header (") + reader.Message() + ")";
            return std::nullopt;
        }
        return header;
    }
    }
    return std::nullopt;
}

std::optional<PictureDecoder::Decoded> PictureDecoder::Decode(std::string_view bytes, int maxSide,
                                                              const std::string& name, std::string& error,
                                                              std::string* warning) {
    Decoded decoded;
    switch (Sniff(bytes)) {
    case Format::Unknown:
        error = "not a PNG or JPG picture";
        return std::nullopt;
    case Format::Png: {
        // The header chunk first, for a clear refusal of a size out of bounds even when what
        // follows is damaged; then libpng's own reading of it, which is what counts.
        const std::optional<Header> header = ReadHeader(bytes, error);
        if (!header) {
            return std::nullopt;
        }
        if (OutsideLimit(header->width, header->height, maxSide)) {
            error = SizeRefusal(header->width, header->height, maxSide);
            return std::nullopt;
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
            error = std::string("cannot decode the picture (") + image.message + ")";
            return std::nullopt;
        }
        LogPngWarning(image, name, warning);
        if (image.width > 0x7fffffffu || image.height > 0x7fffffffu ||
            OutsideLimit(static_cast<int>(image.width), static_cast<int>(image.height), maxSide)) {
            error = SizeRefusal(static_cast<int>(std::min<png_uint_32>(image.width, 0x7fffffffu)),
                                static_cast<int>(std::min<png_uint_32>(image.height, 0x7fffffffu)), maxSide);
            png_image_free(&image);
            return std::nullopt;
        }
        // 16-bit pictures are taken as sRGB like 8-bit ones (libpng would take them as linear);
        // a gAMA chunk still counts.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        image.format = PNG_FORMAT_RGBA;
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
        decoded.rgba.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
            error = std::string("cannot decode the picture (") + image.message + ")";
            png_image_free(&image);
            return std::nullopt;
        }
        LogPngWarning(image, name, warning);
        png_image_free(&image);
        return decoded;
    }
    case Format::Jpeg: {
        JpegReader reader(bytes, &name, warning);
        if (!reader.ReadHeader(decoded.width, decoded.height)) {
            error = std::string("cannot decode the picture (") + reader.Message() + ")";
            return std::nullopt;
        }
        if (OutsideLimit(decoded.width, decoded.height, maxSide)) {
            error = SizeRefusal(decoded.width, decoded.height, maxSide);
            return std::nullopt;
        }
        decoded.rgba.resize(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height) * 4u);
        if (!reader.Decode(decoded.rgba.data())) {
            error = std::string("cannot decode the picture (") + reader.Message() + ")";
            return std::nullopt;
        }
        return decoded;
    }
    }
    return std::nullopt;
}

} // namespace engine
