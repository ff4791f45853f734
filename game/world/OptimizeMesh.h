#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Mesh;
} // namespace engine

namespace Vantor::Tessark {

// Remembers its object's mesh at the first frame and does nothing else; `_quality` is never read.
class OptimizeMesh : public engine::Component {
public:
    float _quality = 0.5f;
    engine::Ref<engine::MeshRenderer> _renderer;
    std::shared_ptr<engine::Mesh> _mesh;

protected:
    void OnFirstFrame() override;
};

} // namespace Vantor::Tessark
