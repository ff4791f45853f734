#pragma once

#include "engine/core/Component.h"
#include "engine/input/InputActionContext.h"

namespace Vantor::Tessark {

class CharacterBehaviour;
class MovementBehaviour;

// Serves the "Crouch" action. A tap asks the movement to toggle the crouch, which the movement
// declines: the stance, the capsule and the view stay as they are. `holding` follows the button
// and nothing reads it.
class CrouchingInput : public engine::Component {
public:
    // Settings.
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<MovementBehaviour> movementBehaviour;
    bool holdToCrouch = false;

    void Crouch(const engine::InputActionContext& context);

    bool IsHolding() const { return holding; }

private:
    bool holding = false;
};

} // namespace Vantor::Tessark
