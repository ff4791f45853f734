#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Many small squares facing the camera, drawn from one object: each with its own world
// position, size, colour and look (sparks, confetti, smoke puffs), where each would otherwise
// be an object of its own with a SpriteRenderer. Each square draws exactly as a sprite with
// `billboardUpright` false and a centred pivot would, one instance each, batched with the
// sprites of the same look. The object's scale scales the squares; its position and rotation
// do not move them. A square of size 0 draws nothing and costs nothing.
class SpriteSetRenderer : public Component {
public:
    struct Square {
        Vec3 position{0.0f}; // world metres
        float size = 0.0f;   // metres across
        Vec4 color{1.0f};    // times the look's colour
        uint32_t look = 0;   // index into `looks`
    };
    std::vector<std::shared_ptr<Material>> looks;
    std::vector<Square> squares;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
