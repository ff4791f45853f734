/*
 * Looks up the CharacterDemonstration on its own object once, at creation, and subscribes to the
 * clip events by name.
 */
#include "game/character/AnimationReceiver.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "game/character/CharacterDemonstration.h"

namespace Vantor::Tessark {

void AnimationReceiver::OnCreate() {
    characterDemonstration = GetComponent<CharacterDemonstration>();
    auto& events = engine::AnimationEventReceiver::For(GetGameObject());
    // An empty handler still counts as a listener, so these events are taken without any effect.
    for (const char* ignored :
         {"OnAmmunitionFill", "OnGrenade", "OnSetActiveMagazine", "OnAnimationEndedBolt",
          "OnAnimationEndedReload", "OnAnimationEndedGrenadeThrow", "OnAnimationEndedMelee",
          "OnAnimationEndedInspect", "OnAnimationEndedHolster", "OnEjectCasing", "OnSlideBack",
          "OnSetActiveKnife"}) {
        events.Listen(*this, ignored, [] {});
    }
    events.Listen(*this, "OnDropMagazine", [this](int drop) {
        // Tested at each event, because the reference may be empty from the start or go dead
        // later.
        if (characterDemonstration) {
            characterDemonstration->DropMagazine(drop == 0);
        }
    });
}

} // namespace Vantor::Tessark
