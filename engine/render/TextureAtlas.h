#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

// Several small pictures in one texture, so that what shows them can share one draw call.
// Each picture sits in a square cell of its own, a power of two across, and its edge texels are
// repeated out to the cell's border: filtering at the picture's edge and the cell's smaller mip
// levels (down to one texel a cell) see only that picture, as a picture of its own clamped at its
// edges would be seen.
class TextureAtlas {
public:
    // The least border of repeated edge texels round each picture.
    static constexpr int kBorder = 2;

    // None (and the reason logged, with `name`) when there is no picture, a picture is empty or
    // damaged, or the cells would not fit in Texture::kMaxDimension a side.
    static std::shared_ptr<TextureAtlas> Pack(const std::vector<std::shared_ptr<Texture>>& pictures,
                                              std::string name);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    // Where picture `index` (in the order given) lies: xy its first texel's corner, zw its size,
    // both as fractions of the atlas, v from the top row down (as texture coordinates are laid
    // out for Material::atlasRect). (0, 0, 1, 1) for an index out of range.
    Vec4 Rect(size_t index) const;
    size_t Count() const { return rects_.size(); }

private:
    std::shared_ptr<Texture> texture_;
    std::vector<Vec4> rects_;
};

} // namespace engine
