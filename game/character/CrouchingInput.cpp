#include "game/character/CrouchingInput.h"

#include "game/character/CharacterBehaviour.h"
#include "game/character/MovementBehaviour.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

void CrouchingInput::Crouch(const engine::InputActionContext& context) {
    if (!characterBehaviour || !movementBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    if (!characterBehaviour->IsCursorLocked()) {
        return;
    }
    if (context.started()) {
        holding = true;
    } else if (context.canceled()) {
        holding = false;
    } else if (context.performed() && !holdToCrouch) {
        movementBehaviour->TryToggleCrouch();
    }
}

} // namespace Vantor::Tessark
