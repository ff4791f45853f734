#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// A picture in the world on a quad `size` metres wide and high, centred on the object (a
// `pivot` of (0.5, 0) stands it on its feet). With `billboard` it turns to face the camera
// about the world's up axis (`billboardUpright` false: faces it fully); otherwise it faces
// along the object's -Z. The material's texture is the picture; sprites sharing a material
// draw in one call.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    Vec2 size{1.0f};  // metres
    Vec2 pivot{0.5f}; // 0..1 of the quad
    Vec4 color{1.0f};
    bool billboard = true;
    bool billboardUpright = true;
    bool flipX = false;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
