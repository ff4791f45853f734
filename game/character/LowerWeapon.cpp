/*
 * Flips loweredPressed on a performed press, provided the cursor is locked and the character is
 * not aiming, inspecting, running or holstered; other presses leave it unchanged.
 */
#include "game/character/LowerWeapon.h"

#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"

namespace Vantor::Tessark {

void LowerWeapon::Lower(const engine::InputActionContext& context) {
    if (!characterBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const CharacterBehaviour& character = *characterBehaviour;
    if (character.IsCursorLocked() && !character.IsAiming() && !character.IsInspecting() &&
        !character.IsRunning() && !character.IsHolstered() && context.performed()) {
        loweredPressed = !loweredPressed;
    }
}

} // namespace Vantor::Tessark
