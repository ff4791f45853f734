#pragma once

#include "engine/core/Component.h"
#include "engine/input/InputActionContext.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// Serves the "Lower Weapon" action. A tap while the weapon is up and ready toggles a request
// that nothing reads, and the lowered flag never rises: the weapon is never lowered.
class LowerWeapon : public engine::Component {
public:
    // Settings.
    engine::Ref<engine::Animator> characterAnimator;    // not used
    engine::Ref<InventoryBehaviour> inventoryBehaviour; // not used
    engine::Ref<CharacterBehaviour> characterBehaviour;
    bool stopWhileFiring = true; // nothing reads it

    void Lower(const engine::InputActionContext& context);

    bool IsLowered() const { return lowered; }
    bool IsLoweredPressed() const { return loweredPressed; }

private:
    bool lowered = false;
    bool loweredPressed = false;
};

} // namespace Vantor::Tessark
