/*
 * Finds the weapon on its own object once, at creation, and calls its EjectCasing at each casing
 * event; with no weapon, events do nothing.
 */
#include "game/weapons/WeaponAnimationEventHandler.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

void WeaponAnimationEventHandler::OnCreate() {
    weapon = GetComponent<WeaponBehaviour>();
    engine::AnimationEventReceiver::For(GetGameObject()).Listen(*this, "OnEjectCasing", [this] {
        if (weapon) {
            weapon->EjectCasing();
        }
    });
}

} // namespace Vantor::Tessark
