#pragma once

// A weapon's sight, as the weapon, the character and the weapon picture see it.

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class ScopeBehaviour : public engine::Component {
public:
    virtual float GetMultiplierMouseSensitivity() const = 0;
    virtual float GetMultiplierSpread() const = 0;
    virtual engine::Vec3 GetOffsetAimingLocation() const = 0;
    virtual engine::Vec3 GetOffsetAimingRotation() const = 0;
    virtual float GetFieldOfViewMultiplierAim() const = 0;
    virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
    virtual SpriteRef GetSprite() const = 0;
    virtual float GetSwayMultiplier() const = 0;
    virtual void OnAim() = 0;
    virtual void OnAimStop() = 0;
};

} // namespace Vantor::Tessark
