/*
 * Tracks the equipped weapon's laser and switches it from two sides: the input action toggles it,
 * and OnFrame hides or reapplies it as aiming and running begin and end. OnFrame looks the laser
 * up each time, and Toggle acts on the one last found, so it does nothing before a laser has been
 * found.
 */
#include "game/character/LaserToggleInput.h"

#include "engine/anim/Animator.h"
#include "game/character/AHashes.h"
#include "game/core/Log.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

void LaserToggleInput::Input(const engine::InputActionContext& context) {
    if (context.performed()) {
        Toggle();
    }
}

void LaserToggleInput::Toggle() {
    if (laserBehaviour) {
        laserBehaviour->Toggle();
    }
}

void LaserToggleInput::OnFrame() {
    if (!animator || !inventoryBehaviour) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const engine::Ref<WeaponBehaviour> weapon = inventoryBehaviour->GetEquipped();
    if (!weapon) {
        return;
    }
    const engine::Ref<WeaponAttachmentManagerBehaviour> attachments = weapon->GetAttachmentManager();
    laserBehaviour = attachments ? attachments->GetEquippedLaser() : engine::Ref<LaserBehaviour>();
    if (!laserBehaviour) {
        return;
    }
    LaserBehaviour& laser = *laserBehaviour;
    const bool aim = animator->GetBool(AHashes::Aim);
    const bool run = animator->GetBool(AHashes::Running);
    // Acts on the change, not the state: Hide is called once as aiming begins, so a toggle made
    // while still aiming is not overridden on the next frame.
    if (aim && !wasAiming && laser.GetTurnOffWhileAiming()) {
        laser.Hide();
    }
    if (!aim && wasAiming && laser.GetTurnOffWhileAiming()) {
        laser.Reapply();
    }
    if (run && !wasRunning && laser.GetTurnOffWhileRunning()) {
        laser.Hide();
    }
    if (!run && wasRunning && laser.GetTurnOffWhileRunning()) {
        laser.Reapply();
    }
    wasAiming = aim;
    wasRunning = run;
}

} // namespace Vantor::Tessark
