#pragma once

#include "engine/core/Component.h"
#include "engine/input/InputActionContext.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class InventoryBehaviour;
class LaserBehaviour;

// Serves the "Toggle Laser" action on the equipped weapon's laser, and hides that laser while
// aiming or running when the laser asks for it, putting it back as it was afterwards.
class LaserToggleInput : public engine::Component {
public:
    // Settings.
    engine::Ref<engine::Animator> animator;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;

    // On performed: Toggle.
    void Input(const engine::InputActionContext& context);
    void Toggle();

    const engine::Ref<LaserBehaviour>& GetLaser() const { return laserBehaviour; }

protected:
    void OnFrame() override;

private:
    engine::Ref<LaserBehaviour> laserBehaviour; // the equipped weapon's, refreshed every frame
    bool wasAiming = false;                     // the graph's "Aim" of the previous frame
    bool wasRunning = false;                    // its "Running" of the previous frame
};

} // namespace Vantor::Tessark
