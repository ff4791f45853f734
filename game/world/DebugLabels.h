#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class MeshRenderer;
class Text;
struct Material;
} // namespace engine

namespace Vantor::Tessark {

// Shows the name of the first clip playing on layer 0 of this object's animator, every frame.
// With no animator or no clip playing the label is emptied (once, not a failure every frame).
class DisplayAnimationName : public engine::Component {
public:
    engine::Ref<engine::Text> currentAnimationText;
    engine::Ref<engine::Animator> cachedAnimator; // found at the first frame

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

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
