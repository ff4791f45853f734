// Fuzzes the picture decoder with arbitrary bytes, as a picture inside a map or a dropped skin
// could be. Whatever the bytes, a picture decodes at the size its header gave, within the side
// limit, or is refused with a reason; nothing allocates past the limit's worth of pixels (the
// fuzzer's malloc limit catches a picture bomb).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/EngineLog.h"
#include "engine/render/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    using engine::PictureDecoder;
    constexpr int kMaxSide = 4096;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string headerError, decodeError;
    const auto header = PictureDecoder::ReadHeader(bytes, headerError);
    const auto decoded = PictureDecoder::Decode(bytes, kMaxSide, "fuzz", decodeError);
    if (!decoded) {
        if (decodeError.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    if (!header || header->width != decoded->width || header->height != decoded->height) {
        std::abort(); // the size checked is the size decoded
    }
    if (decoded->width <= 0 || decoded->height <= 0 || decoded->width > kMaxSide ||
        decoded->height > kMaxSide ||
        decoded->rgba.size() !=
            static_cast<size_t>(decoded->width) * static_cast<size_t>(decoded->height) * 4u) {
        std::abort();
    }
    return 0;
}
