#pragma once

#include <memory>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface looks. Shared between renderers: objects with the same mesh and material draw
// in one instanced call, so make one material per look, not one per object.
struct Material {
    enum class Alpha { Opaque, Test, Blend };

    Vec4 color{1.0f};                 // linear RGBA multiplier
    std::shared_ptr<Texture> texture; // none: white
    // The part of `texture` shown, as a TextureAtlas::Rect gives it (offset, size; fractions of
    // the texture, v down from its top row). Materials that show different parts of one atlas
    // still batch together: the part rides in each instance.
    Vec4 atlasRect{0.0f, 0.0f, 1.0f, 1.0f};
    Alpha alpha = Alpha::Opaque;
    float alphaCutoff = 0.5f; // Test: texels below this alpha are dropped
    bool lit = true;          // false: colour as is, no light or ambient
    bool fog = true;
    bool twoSided = false;
    bool castShadows = true; // blended surfaces never cast

    static std::shared_ptr<Material> Make(Vec4 color, bool lit = true) {
        auto material = std::make_shared<Material>();
        material->color = color;
        material->lit = lit;
        return material;
    }
};

} // namespace engine
