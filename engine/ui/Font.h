#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A TrueType font file opened at the pixel sizes asked for. Layout and rasterising happen on the
// CPU (no window needed); the result is a white picture the canvas tints.
class Font {
public:
    // The game's font: Latin and Chinese.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static std::shared_ptr<Font> Default();

    // None, with an error naming the file, when it can't be opened.
    static std::shared_ptr<Font> Open(const std::filesystem::path& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width and height in pixels of one line of UTF-8 text at `pixelSize`.
    Vec2 Measure(std::string_view text, int pixelSize);
    // Line height in pixels at `pixelSize`.
    int LineHeight(int pixelSize);
    bool HasGlyph(char32_t codepoint, int pixelSize);
    // The text as a white RGBA picture, wrapped at `wrapWidth` pixels (0: one line per '\n').
    // A text larger than a texture may be (Texture::kMaxDimension a side) is cut to the whole
    // lines that fit, and to that width; the cut is logged as a warning.
    std::shared_ptr<Texture> Render(std::string_view text, int pixelSize, int wrapWidth = 0);
    const std::string& Path() const { return path_; }

private:
    explicit Font(std::string path) : path_(std::move(path)) {}
    TTF_Font* At(int pixelSize);

    std::string path_;
    std::map<int, TTF_Font*> sizes_;
};

} // namespace engine
