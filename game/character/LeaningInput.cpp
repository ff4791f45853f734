#include "game/character/LeaningInput.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/character/AHashes.h"
#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"

namespace Vantor::Tessark {

void LeaningInput::Lean(const engine::InputActionContext& context) {
    if (!characterBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    leaningInput =
        characterBehaviour->IsCursorLocked() ? std::clamp(context.ReadValueFloat(), -1.0f, 1.0f) : 0.0f;
}

void LeaningInput::OnFrame() {
    // A lean held when the cursor is freed (the sandbox's spawn-menu key shares Q with leaning
    // left) lets go, as a held fire does; pressed again after, it leans again.
    if (characterBehaviour && !characterBehaviour->IsCursorLocked()) {
        leaningInput = 0.0f;
    }
    isLeaning = leaningInput != 0.0f;
    if (!characterAnimator) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    // Undamped: the leaning motion smooths it.
    characterAnimator->SetFloat(AHashes::LeaningInput, leaningInput);
    characterAnimator->SetBool(AHashes::Leaning, isLeaning);
}

} // namespace Vantor::Tessark
