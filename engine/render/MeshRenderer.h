#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh at its object's pose (scale included). `color` multiplies the material's colour
// per object without breaking the batch.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Vec4 color{1.0f};

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
