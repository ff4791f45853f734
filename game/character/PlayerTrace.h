#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

class Character;

// On the player object: adds the "player" field to every frame of the trace while it lives.
class PlayerTrace : public engine::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int token_ = 0;
};

} // namespace Vantor::Tessark
