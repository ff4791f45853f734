#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Text;
struct Material;
} // namespace engine

namespace Vantor::Tessark {

// Shows, once at its first frame, the name of `mesh`'s material. Materials carry no name of
// their own, so the name is made from what the material is: its blend mode, whether it is lit,
// its colour as #RRGGBBAA and whether it has a texture, e.g. "opaque lit #FFCC00FF textured".
class DisplayMaterialName : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> mesh;
    engine::Ref<engine::Text> materialText;
    std::shared_ptr<engine::Material> meshMaterial; // not used

    static std::string MaterialName(const engine::Material& material);

protected:
    void OnFirstFrame() override;
};

} // namespace Vantor::Tessark
