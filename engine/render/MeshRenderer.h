#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh at its object's pose (scale included). `color` multiplies the material's colour
// per object without breaking the batch.
//
// Material slot i draws sub-mesh i of the mesh; slots past the mesh's last sub-mesh draw that last
// one again, over it (a coat on the same surface). An empty slot draws nothing. Most renderers
// use slot 0 alone, `material`.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;                    // slot 0
    std::vector<std::shared_ptr<Material>> extraMaterials; // slots 1, 2, ...
    Vec4 color{1.0f};

    size_t MaterialCount() const { return 1 + extraMaterials.size(); }
    // None past the last slot.
    std::shared_ptr<Material> GetMaterial(size_t slot) const;
    // Adds empty slots up to `slot` when it is past the last one.
    void SetMaterial(size_t slot, std::shared_ptr<Material> value);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
