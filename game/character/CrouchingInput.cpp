/*
 * Sorts the phases of the crouch button: start and cancel only record whether it is held, while
 * performed asks the movement to toggle unless holdToCrouch is set; nothing is handled while the
 * cursor is free.
 */
#include "game/character/CrouchingInput.h"

#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/MovementBehaviour.h"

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
