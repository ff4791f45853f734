/*
 * Packs pictures into one grid texture and remembers where each landed. Pack checks the whole
 * input first, derives one cell size from the largest side, then fills the grid row by row in
 * input order and records a rectangle per picture. That shared order is what lets Rect take the
 * caller's own index. Failures before the final texture is made are logged here and give null.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/EngineLog.h"

namespace engine {

std::shared_ptr<TextureAtlas> TextureAtlas::Pack(const std::vector<std::shared_ptr<Texture>>& pictures,
                                                 std::string name) {
    if (pictures.empty()) {
        EngineLog::Error("Texture atlas '{}': no pictures to pack", name);
        return nullptr;
    }
    int largest = 1;
    // The copy loop below dereferences the pictures and indexes their pixels unchecked, so one bad
    // entry refuses the whole atlas.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Texture* picture = pictures[i].get();
        if (!picture || picture->width <= 0 || picture->height <= 0 ||
            picture->pixels.size() != static_cast<size_t>(picture->width) * picture->height * 4) {
            EngineLog::Error("Texture atlas '{}': picture {} is empty or its pixels do not match its size",
                             name, i);
            return nullptr;
        }
        largest = std::max({largest, picture->width, picture->height});
    }
    // Bounding the side first keeps the border sum and the rounding to a power of two within int
    // range.
    if (largest > Texture::kMaxDimension) {
        EngineLog::Error("Texture atlas '{}': a picture of {} pixels a side is larger than an atlas may be",
                         name, largest);
        return nullptr;
    }
    // A largest side of 60 gives 60 + 4 = 64, so cells of 64; a side of 61 gives 65 and jumps to
    // 128.
    const int cell = static_cast<int>(std::bit_ceil(static_cast<unsigned>(largest + 2 * kBorder)));
    // Five pictures make 3 columns and (5 + 2) / 3 = 2 rows, so 64-pixel cells give a 192x128
    // atlas with one cell left transparent.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pictures.size()))));
    const int rows =
        static_cast<int>((pictures.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    if (static_cast<long long>(cell) * columns > Texture::kMaxDimension ||
        static_cast<long long>(cell) * rows > Texture::kMaxDimension) {
        EngineLog::Error("Texture atlas '{}': {} pictures in cells of {} pixels do not fit in {} a side",
                         name, pictures.size(), cell, Texture::kMaxDimension);
        return nullptr;
    }
    const int width = cell * columns;
    const int height = cell * rows;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    auto atlas = std::make_shared<TextureAtlas>();
    atlas->rects_.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Texture& picture = *pictures[i];
        const int cellX = static_cast<int>(i % static_cast<size_t>(columns)) * cell;
        const int cellY = static_cast<int>(i / static_cast<size_t>(columns)) * cell;
        // Centred, so the border is as wide on every side (within a texel).
        const int left = cellX + (cell - picture.width) / 2;
        const int top = cellY + (cell - picture.height) / 2;
        for (int y = cellY; y < cellY + cell; ++y) {
            // Clamping the source row and column repeats the edge texels out to the cell's border.
            // With 60 texels centred in 64, offset 0 reads texel 0 and offset 63 reads texel 59.
            const int fromY = std::clamp(y - top, 0, picture.height - 1);
            for (int x = cellX; x < cellX + cell; ++x) {
                const int fromX = std::clamp(x - left, 0, picture.width - 1);
                std::copy_n(picture.pixels.begin() +
                                (static_cast<ptrdiff_t>(fromY) * picture.width + fromX) * 4,
                            4, pixels.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 4);
            }
        }
        // The rectangle covers the picture without its border, so sampling inside it starts at the
        // real first texel.
        atlas->rects_.emplace_back(static_cast<float>(left) / static_cast<float>(width),
                                   static_cast<float>(top) / static_cast<float>(height),
                                   static_cast<float>(picture.width) / static_cast<float>(width),
                                   static_cast<float>(picture.height) / static_cast<float>(height));
    }
    atlas->texture_ = Texture::FromPixels(width, height, std::move(pixels), std::move(name));
    if (!atlas->texture_) {
        return nullptr;
    }
    // Wrapping would blend cells on opposite edges of the atlas.
    atlas->texture_->repeat = false;
    return atlas;
}

Vec4 TextureAtlas::Rect(size_t index) const {
    return index < rects_.size() ? rects_[index] : Vec4(0.0f, 0.0f, 1.0f, 1.0f);
}

} // namespace engine
