#include "engine/render/Texture.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/EngineLog.h"

namespace engine {

bool Texture::ReadEncodedSize(std::string_view bytes, bool& png, int& width, int& height) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        png = true;
        width = static_cast<int>(
            (uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19]) & 0x7fffffffu);
        height = static_cast<int>(
            (uint32_t(b[20]) << 24 | uint32_t(b[21]) << 16 | uint32_t(b[22]) << 8 | b[23]) & 0x7fffffffu);
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        png = false;
        size_t i = 2; // after the start-of-image marker
        while (i + 9 < n) {
            if (b[i] != 0xFF) {
                return false;
            }
            const unsigned marker = b[i + 1];
            const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                height = b[i + 5] << 8 | b[i + 6];
                width = b[i + 7] << 8 | b[i + 8];
                return true;
            }
            i += 2 + length;
        }
    }
    return false;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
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
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        EngineLog::Error("Texture \"{}\": cannot read the file ({})", name, error.message());
        return nullptr;
    }
    if (bytes > kMaxFileBytes) {
        EngineLog::Error("Texture \"{}\": the file is {} bytes, more than the {} allowed", name, bytes,
                         kMaxFileBytes);
        return nullptr;
    }
    std::string data(static_cast<size_t>(bytes), '\0');
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
            EngineLog::Error("Texture \"{}\": cannot read the file", name);
            return nullptr;
        }
    }
    return FromEncoded(data, name);
}

std::shared_ptr<Texture> Texture::FromEncoded(std::string_view data, std::string name) {
    if (data.size() > kMaxFileBytes) {
        EngineLog::Error("Texture \"{}\": the picture is {} bytes, more than the {} allowed", name,
                         data.size(), kMaxFileBytes);
        return nullptr;
    }
    if (data.empty()) {
        EngineLog::Error("Texture \"{}\": not a PNG or JPG picture (no bytes at all)", name);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!stream) {
        EngineLog::Error("Texture \"{}\": {}", name, SDL_GetError());
        return nullptr;
    }
    // Check the header's size before decoding so a tiny file can't ask for gigabytes.
    const bool png = IMG_isPNG(stream) != 0;
    if (!png && !IMG_isJPG(stream)) {
        EngineLog::Error("Texture \"{}\": not a PNG or JPG picture", name);
        SDL_RWclose(stream);
        return nullptr;
    }
    int declaredWidth = 0, declaredHeight = 0;
    bool declaredPng = png;
    if (!ReadEncodedSize(data, declaredPng, declaredWidth, declaredHeight) || declaredWidth <= 0 ||
        declaredHeight <= 0 || declaredWidth > kMaxDimension || declaredHeight > kMaxDimension) {
        EngineLog::Error("Texture \"{}\": the picture is {}x{}, outside 1..{} pixels a side", name,
                         declaredWidth, declaredHeight, kMaxDimension);
        SDL_RWclose(stream);
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load_RW(stream, 1);
    if (!loaded) {
        EngineLog::Error("Texture \"{}\": cannot decode the picture ({})", name, IMG_GetError());
        return nullptr;
    }
    if (loaded->w > kMaxDimension || loaded->h > kMaxDimension) {
        EngineLog::Error("Texture \"{}\": the picture is {}x{}, outside 1..{} pixels a side", name, loaded->w,
                         loaded->h, kMaxDimension);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        EngineLog::Error("Texture \"{}\": cannot convert the picture ({})", name, SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4u);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
    }
    auto texture = FromPixels(rgba->w, rgba->h, std::move(pixels), name);
    SDL_FreeSurface(rgba);
    return texture;
}

} // namespace engine
