/*
 * Opens a font file at the pixel sizes asked for, and measures text or turns it into textures.
 * Measuring, glyph checks and drawing all get their handle from At, which clamps the size and
 * keeps what it opened in sizes_ until the destructor closes it. Open starts the font library
 * before the first handle is asked for. Render copies the library's surface into a Texture, cut to
 * the largest side one may have.
 */
#include "engine/ui/Font.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/EngineLog.h"

namespace engine {

namespace {

constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 512;

bool InitTtf() {
    // Runs once per process: after a failed start every later Open returns none without another
    // try or message.
    static const bool ok = [] {
        if (TTF_Init() != 0) {
            EngineLog::Error("Font: cannot start the font library ({})", TTF_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

} // namespace

std::shared_ptr<Font> Font::Default() {
    // Opened once per process (a missing file is reported once; texts then don't draw).
    static const std::shared_ptr<Font> shared = Open(kDefaultPath);
    return shared;
}

std::shared_ptr<Font> Font::Open(const std::filesystem::path& path) {
    if (!InitTtf()) {
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font(path.string()));
    // Tries one size now, so a missing or broken file is found here and not at the first text; the
    // handle stays in sizes_.
    if (!font->At(16)) {
        return nullptr;
    }
    return font;
}

Font::~Font() {
    for (auto& [size, handle] : sizes_) {
        if (handle) {
            TTF_CloseFont(handle);
        }
    }
}

// Clamping comes before the lookup, so out-of-range sizes share an entry: 0 and 1 both use key 1,
// 2000 uses 512.
TTF_Font* Font::At(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    auto found = sizes_.find(pixelSize);
    if (found != sizes_.end()) {
        return found->second;
    }
    TTF_Font* handle = TTF_OpenFontIndex(path_.c_str(), pixelSize, 0);
    if (!handle) {
        EngineLog::Error("Font \"{}\": cannot open ({})", path_, TTF_GetError());
    }
    // A failure is stored as null too, so each size is tried and logged once rather than at every
    // call.
    sizes_[pixelSize] = handle;
    return handle;
}

Vec2 Font::Measure(std::string_view text, int pixelSize) {
    TTF_Font* font = At(pixelSize);
    if (!font || text.empty()) {
        // Empty text still has the font's height, with no width; both are 0 when the size can't be
        // opened.
        return {0.0f, font ? static_cast<float>(TTF_FontHeight(font)) : 0.0f};
    }
    int width = 0, height = 0;
    TTF_SizeUTF8(font, std::string(text).c_str(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

int Font::LineHeight(int pixelSize) {
    TTF_Font* font = At(pixelSize);
    return font ? TTF_FontLineSkip(font) : 0;
}

bool Font::HasGlyph(char32_t codepoint, int pixelSize) {
    TTF_Font* font = At(pixelSize);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint)) != 0;
}

std::shared_ptr<Texture> Font::Render(std::string_view text, int pixelSize, int wrapWidth) {
    TTF_Font* font = At(pixelSize);
    if (!font || text.empty()) {
        return nullptr;
    }
    const std::string copy(text);
    const SDL_Color white{255, 255, 255, 255};
    // A negative wrap width would become a huge unsigned one, so it counts as 0.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), white,
                                                          static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!surface) {
        EngineLog::Warning("Font \"{}\": cannot draw \"{}\" ({})", path_, copy, TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        return nullptr;
    }
    // A picture can be no larger than a texture: a text taller than that keeps the whole lines
    // that fit, one wider (a long line without wrapping) its left part.
    const int width = std::min(rgba->w, Texture::kMaxDimension);
    int height = rgba->h;
    if (height > Texture::kMaxDimension) {
        const int line = std::max(1, TTF_FontLineSkip(font));
        // With a limit of 1000 and lines of 30, 1000 / 30 * 30 keeps 990. A line taller than the
        // limit gives 0 here, so it is raised to one line and then cut to the limit.
        height = std::max(line, Texture::kMaxDimension / line * line);
        height = std::min(height, Texture::kMaxDimension);
    }
    if (width < rgba->w || height < rgba->h) {
        EngineLog::Warning("Font \"{}\": a text of {} bytes is {}x{} pixels, more than a picture can hold; "
                           "only its first {}x{} are shown",
                           path_, copy.size(), rgba->w, rgba->h, width, height);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4u);
    for (int y = 0; y < height; ++y) {
        // Row by row, because the surface's pitch may exceed the width kept, while the texture's
        // rows are packed without gaps.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + width * 4, pixels.begin() + static_cast<ptrdiff_t>(y) * width * 4);
    }
    auto texture = Texture::FromPixels(width, height, std::move(pixels), "text");
    SDL_FreeSurface(rgba);
    if (texture) {
        texture->repeat = false;
    }
    return texture;
}

} // namespace engine
