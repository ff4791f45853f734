#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Vantor::Tessark {

class Character;

// On the player object: adds the "player" field to every frame of the trace while it lives.
class PlayerTrace : public engine::Component {
public:
    // Settings: the objects the camera's and the held item's motions move; their local offsets
    // go into the trace.
    engine::Ref<engine::GameObject> cameraOffset;
    engine::Ref<engine::GameObject> itemOffset;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int token_ = 0;
};

} // namespace Vantor::Tessark
