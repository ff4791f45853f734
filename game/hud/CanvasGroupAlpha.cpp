#include "game/hud/CanvasGroupAlpha.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Vantor::Tessark::Interface {

float CanvasGroupAlpha::GetAnimatedProperty(int) const {
    const engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 0.0f;
}

void CanvasGroupAlpha::SetAnimatedProperty(int, float value) {
    if (engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = std::clamp(value, 0.0f, 1.0f);
        // A menu on its way out (or not yet in) takes no clicks.
        group->interactable = group->blocksRaycasts = group->alpha > 0.5f;
    }
}

} // namespace Vantor::Tessark::Interface
