/*
 * Packs small numbered pictures into one atlas and reads their texels back, then hands the packer
 * inputs it must refuse. Each picture carries its index in the first byte of every texel, so a
 * texel found in the atlas tells which picture it came from. The checks go from a picture's
 * rectangle to its texels and border, and then to the whole cell round them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/render/TextureAtlas.h"

namespace engine {
namespace {

// A picture whose every texel differs from every other picture's: (index, x, y, 255 - y).
std::shared_ptr<Texture> Numbered(int index, int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts keep the low byte: a picture 500 texels across stores x = 300 as 44, so
            // columns repeat beyond 255.
            pixels.insert(pixels.end(), {static_cast<uint8_t>(index), static_cast<uint8_t>(x),
                                         static_cast<uint8_t>(y), static_cast<uint8_t>(255 - y)});
        }
    }
    return Texture::FromPixels(width, height, std::move(pixels));
}

// The range is not checked, so the caller must keep x and y inside the atlas. Widening y to size_t
// first keeps the product from overflowing int.
const uint8_t* AtlasTexel(const Texture& atlas, int x, int y) {
    return &atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
}

// Each picture comes back texel for texel where its rectangle says, with a border of its own
// edge texels round it (what filtering at its edge reads), in cells that mip down apart.
TEST(TextureAtlasTest, EachPictureKeepsItsTexelsAndItsEdgesBorderIt) {
    const struct { int width, height; } sizes[] = {{32, 32}, {4, 4}, {1, 1}, {7, 3}, {60, 2}};
    std::vector<std::shared_ptr<Texture>> pictures;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        pictures.push_back(Numbered(static_cast<int>(i), sizes[i].width, sizes[i].height));
    }
    const auto atlas = TextureAtlas::Pack(pictures, "test");
    ASSERT_TRUE(atlas);
    const Texture& texture = *atlas->GetTexture();
    EXPECT_FALSE(texture.repeat);
    ASSERT_EQ(atlas->Count(), std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const Texture& picture = *pictures[i];
        const Vec4 rect = atlas->Rect(i);
        // Rectangles are fractions of the atlas; rounding, not truncating, keeps a product such as
        // 65.9999 from losing a texel.
        const int left = static_cast<int>(std::lround(rect.x * static_cast<float>(texture.width)));
        const int top = static_cast<int>(std::lround(rect.y * static_cast<float>(texture.height)));
        ASSERT_FLOAT_EQ(rect.z * static_cast<float>(texture.width), static_cast<float>(picture.width)) << i;
        ASSERT_FLOAT_EQ(rect.w * static_cast<float>(texture.height), static_cast<float>(picture.height)) << i;
        const int border = TextureAtlas::kBorder;
        // These four are fatal because the loops below read the border too, and would otherwise
        // index outside the atlas.
        ASSERT_GE(left, border) << i;
        ASSERT_GE(top, border) << i;
        ASSERT_LE(left + picture.width + border, texture.width) << i;
        ASSERT_LE(top + picture.height + border, texture.height) << i;
        for (int y = -border; y < picture.height + border; ++y) {
            for (int x = -border; x < picture.width + border; ++x) {
                // Clamping maps a border position to the nearest edge texel: in the 7 wide picture
                // x = -1 reads column 0 and x = 7 reads column 6.
                const int fromX = std::clamp(x, 0, picture.width - 1);
                const int fromY = std::clamp(y, 0, picture.height - 1);
                const uint8_t* want =
                    &picture.pixels[(static_cast<size_t>(fromY) * picture.width + fromX) * 4];
                const uint8_t* got = AtlasTexel(texture, left + x, top + y);
                ASSERT_TRUE(std::equal(want, want + 4, got)) << "picture " << i << " at " << x << "," << y;
            }
        }
        // Its cell, a power of two across and aligned to its size, holds no other picture's texel.
        const int cell = texture.width / static_cast<int>(std::ceil(std::sqrt(std::size(sizes))));
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
        // 64.
        EXPECT_EQ(cell & (cell - 1), 0);
        const int cellX = left / cell * cell, cellY = top / cell * cell;
        for (int y = cellY; y < cellY + cell; ++y) {
            for (int x = cellX; x < cellX + cell; ++x) {
                ASSERT_EQ(AtlasTexel(texture, x, y)[0], static_cast<uint8_t>(i)) << x << "," << y;
            }
        }
    }
    // An index past the five pictures gives the whole texture.
    EXPECT_EQ(atlas->Rect(99), Vec4(0, 0, 1, 1));
}

TEST(TextureAtlasTest, NothingToPackOrABadPictureGivesNone) {
    EngineLog::SetConsoleLevel(LogLevel::Exception);
    auto damaged = Numbered(0, 4, 4);
    damaged->pixels.resize(10);
    auto huge = std::make_shared<Texture>();
    // The picture alone is within the limit; its border takes the cell over it.
    huge->width = Texture::kMaxDimension;
    huge->height = 1;
    huge->pixels.assign(static_cast<size_t>(huge->width) * 4, 255);
    auto wide = std::make_shared<Texture>();
    wide->width = Texture::kMaxDimension + 1;
    wide->height = 1;
    wide->pixels.assign(static_cast<size_t>(wide->width) * 4, 255);
    // In the last case, 70 pictures need nine cells across, since 8 x 8 holds only 64.
    const struct {
        const char* name;
        std::vector<std::shared_ptr<Texture>> pictures;
    } cases[] = {
        {"none", {}},
        {"a missing picture", {Numbered(0, 2, 2), nullptr}},
        {"pixels short of the size", {damaged}},
        {"a cell over the largest texture", {huge}},
        {"a picture over the largest texture", {wide}},
        {"too many cells", std::vector<std::shared_ptr<Texture>>(70, Numbered(0, 500, 500))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(TextureAtlas::Pack(c.pictures, c.name)) << c.name;
    }
}

} // namespace
} // namespace engine
