/*
 * Makes RGBA textures, four bytes a pixel, from raw pixels, encoded bytes or a file. A file passes
 * through Load, FromEncoded and Decode in turn. Decode hands its failures back as text and
 * FromEncoded logs them, so a caller that wants silence can use Decode directly. WebP is measured
 * here and decoded by SDL_image, while PNG and JPEG go to PictureDecoder. Failure gives a null
 * texture.
 */
#include "engine/render/Texture.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFileHandle.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

// On false the three outputs keep whatever the caller had in them, and the header reader's error
// text is dropped.
bool Texture::ReadEncodedSize(std::string_view bytes, bool& png, int& width, int& height) {
    std::string error;
    const std::optional<PictureDecoder::Header> header = PictureDecoder::ReadHeader(bytes, error);
    if (!header) {
        return false;
    }
    png = header->format == PictureDecoder::Format::Png;
    width = header->width;
    height = header->height;
    return true;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    // The range tests come first, so a negative side never reaches the casts, and the product is
    // taken in size_t rather than int. A 2x3 picture must bring exactly 24 bytes.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        EngineLog::Error("Texture \"{}\": {}x{} with {} bytes is not a valid RGBA picture", name, width,
                         height, rgba.size());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->pixels = std::move(rgba);
    texture->name = std::move(name);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return FromPixels(1, 1, {r, g, b, a}, "solid");
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
    const std::string name = path.string();
    // Never blocks: a FIFO or a device in place of the file is refused without being opened
    // for a blocking read.
    PlayerFileHandle file(path);
    // Asked before IsOpen so that an absent file gets its own message; the other open failures use
    // the handle's text.
    if (file.GetProblem() == PlayerFileHandle::Problem::Missing) {
        EngineLog::Error("Texture \"{}\": cannot read the file (it is not there)", name);
        return nullptr;
    }
    if (!file.IsOpen()) {
        EngineLog::Error("Texture {}", file.Error());
        return nullptr;
    }
    // An oversized file is refused before any of it is read. A file can grow after its size is
    // taken, so ReadAll gets the same limit.
    if (file.Size() > kMaxFileBytes) {
        EngineLog::Error("Texture \"{}\": the file is {} bytes, more than the {} allowed", name, file.Size(),
                         kMaxFileBytes);
        return nullptr;
    }
    const PlayerFileRead read = file.ReadAll(kMaxFileBytes);
    if (read.status != PlayerFileRead::Status::Read) {
        EngineLog::Error("Texture {}", read.error);
        return nullptr;
    }
    return FromEncoded(read.text, name);
}

// Decode gets a copy of the name because the messages below still need it. A warning is logged
// whether or not a texture came out.
std::shared_ptr<Texture> Texture::FromEncoded(std::string_view data, std::string name) {
    std::string error;
    std::string warning;
    std::shared_ptr<Texture> texture = Decode(data, name, error, &warning);
    if (!warning.empty()) {
        EngineLog::Warning("Picture \"{}\": {}", name, warning);
    }
    if (!texture) {
        EngineLog::Error("Texture \"{}\": {}", name, error);
    }
    return texture;
}

namespace {

// Low byte first, whatever the machine's own byte order: 0x80 0x02 gives 0x0280, which is 640. The
// caller must have checked that the bytes exist.
uint32_t Le16(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8;
}
uint32_t Le24(const unsigned char* b) {
    return Le16(b) | uint32_t(b[2]) << 16;
}

// The image library initialises a format's decoder on first use without a lock; doing all of
// them once up front leaves only reads of that state to decodes on several threads.
void PrepareDecoders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
}

} // namespace

// Bytes 4 to 7, the RIFF length, are not compared. Sixteen bytes also cover the chunk tag that
// follows "WEBP".
bool Texture::IsWebp(std::string_view bytes) {
    return bytes.size() >= 16 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

// Thirty bytes cover the furthest read below, b[29], in both the "VP8 " and "VP8X" layouts. Width
// and height are written only when the result is true.
bool Texture::ReadWebpSize(std::string_view bytes, int& width, int& height) {
    if (!IsWebp(bytes) || bytes.size() < 30) {
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(b + 12, "VP8 ", 4) == 0) {
        // A key frame: 3 bytes of frame tag, the start code, then 14-bit width and height.
        if (b[23] != 0x9d || b[24] != 0x01 || b[25] != 0x2a) {
            return false;
        }
        // The mask drops the top two bits of each field, which hold a scaling hint. Sizes are
        // stored as they are here, so 0 can come out and the caller must test for it.
        width = static_cast<int>(Le16(b + 26) & 0x3fffu);
        height = static_cast<int>(Le16(b + 28) & 0x3fffu);
        return true;
    }
    if (std::memcmp(b + 12, "VP8L", 4) == 0) {
        if (b[20] != 0x2f) {
            return false;
        }
        // Two 14-bit fields, each one less than the size, packed from the lowest bit. Bytes 7F C2
        // 77 00 make 0x0077C27F: the low 14 bits are 639, so width 640, and the next 14 are 479,
        // so height 480.
        const uint32_t bits =
            uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
        width = static_cast<int>((bits & 0x3fffu) + 1);
        height = static_cast<int>(((bits >> 14) & 0x3fffu) + 1);
        return true;
    }
    if (std::memcmp(b + 12, "VP8X", 4) == 0) {
        // The canvas sides are 24-bit and also stored less one: 7F 07 00 is 1919, so 1920 pixels.
        width = static_cast<int>(Le24(b + 24) + 1);
        height = static_cast<int>(Le24(b + 27) + 1);
        return true;
    }
    return false;
}

// Logs nothing itself: the reason for a null result goes to `error`, cleared first so that no
// older text survives. `warning` may be null, and ignoredWarning then takes the decoder's text.
std::shared_ptr<Texture> Texture::Decode(std::string_view data, std::string name, std::string& error,
                                         std::string* warning) {
    error.clear();
    std::string ignoredWarning;
    if (data.size() > kMaxFileBytes) {
        error = fmt::format("the picture is {} bytes, more than the {} allowed", data.size(), kMaxFileBytes);
        return nullptr;
    }
    if (data.empty()) {
        error = "not a PNG, JPG or WebP picture (no bytes at all)";
        return nullptr;
    }
    PrepareDecoders();
    const bool webp = IsWebp(data);
    if (!webp && PictureDecoder::Sniff(data) == PictureDecoder::Format::Unknown) {
        error = "not a PNG, JPG or WebP picture";
        return nullptr;
    }
    if (webp) {
        // Check the header's size before decoding so a tiny file can't ask for gigabytes.
        int declaredWidth = 0, declaredHeight = 0;
        // When the header cannot be read both sizes keep their 0, so the message says 0x0.
        if (!ReadWebpSize(data, declaredWidth, declaredHeight) || declaredWidth <= 0 || declaredHeight <= 0 ||
            declaredWidth > kMaxDimension || declaredHeight > kMaxDimension) {
            error = fmt::format("the picture is {}x{}, outside 1..{} pixels a side", declaredWidth,
                                declaredHeight, kMaxDimension);
            return nullptr;
        }
    }
    if (!webp) {
        // PNG and JPEG: the decoder checks the size its own header reader finds before it takes
        // any pixel memory (the check above read the same header through it).
        std::optional<PictureDecoder::Decoded> decoded =
            PictureDecoder::Decode(data, kMaxDimension, name, error, warning ? warning : &ignoredWarning);
        if (!decoded) {
            return nullptr;
        }
        auto texture = std::make_shared<Texture>();
        texture->width = decoded->width;
        texture->height = decoded->height;
        texture->pixels = std::move(decoded->rgba);
        texture->name = std::move(name);
        return texture;
    }
    // The stream reads straight from `data` without copying, so the bytes must stay alive until
    // the decode is done.
    SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!stream) {
        error = SDL_GetError();
        return nullptr;
    }
    // The loader leaves the stream open, so it is closed here, before the result is tested, and a
    // failed decode releases it too.
    SDL_Surface* loaded = IMG_LoadWEBP_RW(stream);
    SDL_RWclose(stream);
    if (!loaded) {
        error = fmt::format("cannot decode the picture ({})", IMG_GetError());
        return nullptr;
    }
    // The sizes of the decoded surface are tested as well, since the copy below relies on them and
    // not on the header's. The message is built before the surface it reads from is freed.
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxDimension || loaded->h > kMaxDimension) {
        error = fmt::format("the picture is {}x{}, outside 1..{} pixels a side", loaded->w, loaded->h,
                            kMaxDimension);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // Conversion makes a new surface, so the loaded one can go at once, even if the conversion
    // failed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = fmt::format("cannot convert the picture ({})", SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4u);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows in the surface start `pitch` bytes apart, which may exceed the pixels' own width,
        // while the texture's rows are packed. At 3 pixels wide with a pitch of 16, row 1 is read
        // from byte 16 and written at byte 12.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
    }
    // Checked above, so FromPixels (which would log) has nothing to refuse.
    auto texture = std::make_shared<Texture>();
    texture->width = rgba->w;
    texture->height = rgba->h;
    texture->pixels = std::move(pixels);
    texture->name = std::move(name);
    SDL_FreeSurface(rgba);
    return texture;
}

} // namespace engine
