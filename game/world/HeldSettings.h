#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Mesh;
} // namespace engine

namespace Vantor::Tessark {

// Holds frame-rate settings and applies none of them: the window's own limiter (--max-fps)
// paces the game, and a scene carrying this leaves it as it is.
class LimitFramerate : public engine::Component {
public:
    bool limit = true;
    int32_t framerate = 15;
    int32_t defaultVSync = 0;
    int32_t defaultTargetFramerate = 0;
};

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
