#pragma once

// A weapon's laser, as the laser toggle and the character switch it.

#include "engine/core/Component.h"
#include "game/roles/AssetRefs.h"

namespace Vantor::Tessark {

class LaserBehaviour : public engine::Component {
public:
    virtual SpriteRef GetSprite() const = 0;
    virtual bool GetTurnOffWhileRunning() const = 0;
    virtual bool GetTurnOffWhileAiming() const = 0;
    virtual void Toggle() = 0;
    virtual void Reapply() = 0;
    virtual void Hide() = 0;
};

} // namespace Vantor::Tessark
