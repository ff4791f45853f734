#include "engine/render/Texture.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "engine/core/EngineLog.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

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
    // The decoder checks the size its own header reader finds before it takes any pixel memory,
    // so a tiny file can't ask for gigabytes.
    std::string error;
    std::optional<PictureDecoder::Decoded> decoded = PictureDecoder::Decode(data, kMaxDimension, name, error);
    if (!decoded) {
        EngineLog::Error("Texture \"{}\": {}", name, error);
        return nullptr;
    }
    return FromPixels(decoded->width, decoded->height, std::move(decoded->rgba), std::move(name));
}

} // namespace engine
