#pragma once

// PNG and JPEG pictures decoded with the libraries themselves, and their size read by the same
// libraries' own header readers. A size check that parses the header apart from the decoder can
// be shown another header than the one the decoder acts on (a small fake frame in front of the
// real one, fill bytes before a marker); here the size that is checked is the size the decoder
// goes on to allocate for, and it is checked before any pixel memory is taken.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PictureDecoder {
public:
    enum class Format { Unknown, Png, Jpeg };

    struct Header {
        Format format = Format::Unknown;
        int width = 0; // pixels
        int height = 0;
    };

    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
    };

    // Progressive JPEGs are decoded scan by scan; more scans than this only cost time.
    static constexpr int kMaxJpegScans = 500;
    // What the JPEG library may hold besides the output: a 4096² progressive picture in three
    // colours needs 100 MB of coefficients, and ten components (the format's most) 335 MB.
    static constexpr long kMaxJpegWorkBytes = 192L << 20;

    // The format from the first bytes alone.
    static Format Sniff(std::string_view bytes);
    // The size the decoder will decode to, read by the decoder without decoding pixels; none,
    // with `error` set to a short sentence, when the bytes are neither format or the header is
    // damaged or cut short.
    static std::optional<Header> ReadHeader(std::string_view bytes, std::string& error);
    // The picture as 8-bit RGBA (grey, palette, 16-bit and CMYK pictures converted). Refused,
    // before any pixel memory is taken, when a side is outside 1..`maxSide`. The libraries'
    // warnings go to the log under `name`, never to the console directly; with `warning` given,
    // the first one goes there instead and nothing is logged (decodes off the frame thread).
    static std::optional<Decoded> Decode(std::string_view bytes, int maxSide, const std::string& name,
                                         std::string& error, std::string* warning = nullptr);
};

} // namespace engine
