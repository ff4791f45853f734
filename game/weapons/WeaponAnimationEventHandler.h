#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

class WeaponBehaviour;

// On a weapon's animated object: passes "OnEjectCasing" to the weapon.
class WeaponAnimationEventHandler : public engine::Component {
protected:
    void OnCreate() override;

private:
    engine::Ref<WeaponBehaviour> weapon;
};

} // namespace Vantor::Tessark
