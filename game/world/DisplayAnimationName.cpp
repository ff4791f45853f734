#include "game/world/DisplayAnimationName.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

void DisplayAnimationName::OnFirstFrame() {
    cachedAnimator = GetGameObject().GetComponent<engine::Animator>();
}

void DisplayAnimationName::OnFrame() {
    if (!currentAnimationText) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const engine::AnimationClip* clip = cachedAnimator ? cachedAnimator->GetCurrentClip(0) : nullptr;
    const std::string& name = clip ? clip->GetName() : std::string();
    // Written only on a change: the label re-lays its text whenever it is assigned.
    if (currentAnimationText->text != name) {
        currentAnimationText->text = name;
    }
}

} // namespace Vantor::Tessark
