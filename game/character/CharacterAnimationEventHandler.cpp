/*
 * Connects named animation events on this object to operations on the player character. Setup runs
 * once in OnCreate, which finds the character and registers one listener per event name. When an
 * event fires, its listener checks the stored reference again and then calls the bound operation,
 * with the event's integer if it takes one.
 */
#include "game/character/CharacterAnimationEventHandler.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/CharacterBehaviour.h"

namespace Vantor::Tessark {

void CharacterAnimationEventHandler::OnCreate() {
    // Looked up only here, so a character the service returns later is not picked up.
    playerCharacter = ServiceLocator::Current(GetEngine())->Get<IGameModeService>().GetPlayerCharacter();
    auto& events = engine::AnimationEventReceiver::For(GetGameObject());
    // Each event is dropped while the character is gone.
    auto forward = [this](void (CharacterBehaviour::*operation)()) {
        // The operation is captured by value because the returned lambda outlives this call;
        // virtual dispatch then reaches the override in Character.
        return [this, operation] {
            if (CharacterBehaviour* character = playerCharacter.Get()) {
                (character->*operation)();
            }
        };
    };
    auto forwardInt = [this](void (CharacterBehaviour::*operation)(int)) {
        // An OnSetActiveKnife event carrying 1 becomes SetActiveKnife(1).
        return [this, operation](int value) {
            if (CharacterBehaviour* character = playerCharacter.Get()) {
                (character->*operation)(value);
            }
        };
    };
    events.Listen(*this, "OnEjectCasing", forward(&CharacterBehaviour::EjectCasing));
    events.Listen(*this, "OnAmmunitionFill", forwardInt(&CharacterBehaviour::FillAmmunition));
    events.Listen(*this, "OnSetActiveKnife", forwardInt(&CharacterBehaviour::SetActiveKnife));
    events.Listen(*this, "OnGrenade", forward(&CharacterBehaviour::Grenade));
    events.Listen(*this, "OnSetActiveMagazine", forwardInt(&CharacterBehaviour::SetActiveMagazine));
    // In Character this goes through UpdateBolt(false), while the other AnimationEnded operations
    // just clear their flag, such as reloading.
    events.Listen(*this, "OnAnimationEndedBolt", forward(&CharacterBehaviour::AnimationEndedBolt));
    events.Listen(*this, "OnAnimationEndedReload", forward(&CharacterBehaviour::AnimationEndedReload));
    events.Listen(*this, "OnAnimationEndedGrenadeThrow",
                  forward(&CharacterBehaviour::AnimationEndedGrenadeThrow));
    events.Listen(*this, "OnAnimationEndedMelee", forward(&CharacterBehaviour::AnimationEndedMelee));
    events.Listen(*this, "OnAnimationEndedInspect", forward(&CharacterBehaviour::AnimationEndedInspect));
    events.Listen(*this, "OnAnimationEndedHolster", forward(&CharacterBehaviour::AnimationEndedHolster));
    events.Listen(*this, "OnSlideBack", forwardInt(&CharacterBehaviour::SetSlideBack));
}

} // namespace Vantor::Tessark
