#include "game/modes/SandboxPanelKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActionContext.h"
#include "game/character/Character.h"
#include "game/modes/Player.h"
#include "game/modes/SandboxLevel.h"

namespace {

constexpr uint64_t kCarToggleFrames = 2; // frames after getting in or out in which F does nothing

} // namespace

void SandboxPanelKeys::OnSpawnMenu(const engine::InputActionContext& context) {
    SandboxLevel* live = level.Get();
    Vantor::Tessark::Character* character = live ? live->player.Get() : nullptr;
    engine::GameObject* menu = spawnMenu.Get();
    if (!context.performed() || !character || !menu || live->IsIncar ||
        !character->GetGameObject().IsActiveInHierarchy()) {
        return;
    }
    if (panelOpen_) {
        Close(true);
    } else if (character->IsCursorLocked()) {
        // Only from play: while paused the key does nothing.
        menu->SetActive(true);
        character->FreeCursorForPanel();
        panelOpen_ = true;
    }
}

void SandboxPanelKeys::OnInteract(const engine::InputActionContext& context) {
    SandboxLevel* live = level.Get();
    if (!context.performed() || !live) {
        return;
    }
    const uint64_t frame = GetEngine().GetTime().FrameCount();
    if (carToggled_ && frame - lastCarFrame_ <= kCarToggleFrames) {
        return;
    }
    if (live->IsIncar) {
        live->OutCar();
    } else {
        Vantor::Tessark::Character* character = live->player.Get();
        // At the car's door, in play or with the panel open (not paused).
        const bool playing = character && (character->IsCursorLocked() || character->IsCursorFreedForPanel());
        if (!playing || !live->CarInBtn || !live->CarInBtn->IsActiveInHierarchy()) {
            return;
        }
        live->InCar();
    }
    carToggled_ = true;
    lastCarFrame_ = frame;
}

void SandboxPanelKeys::Close(bool lockCursor) {
    panelOpen_ = false;
    if (engine::GameObject* menu = spawnMenu.Get()) {
        menu->SetActive(false);
    }
    SandboxLevel* live = level.Get();
    Vantor::Tessark::Character* character = live ? live->player.Get() : nullptr;
    if (lockCursor && character && character->IsCursorFreedForPanel()) {
        character->LockCursor();
    }
}

void SandboxPanelKeys::OnFrame() {
    if (!panelOpen_) {
        return;
    }
    SandboxLevel* live = level.Get();
    Vantor::Tessark::Character* character = live ? live->player.Get() : nullptr;
    if (!character) {
        Close(false);
    } else if (live->IsIncar) {
        // Got in from the panel: he gets out into play, with the cursor locked.
        Close(true);
        character->LockCursor();
    } else if (!character->IsCursorFreedForPanel()) {
        Close(false); // Esc or a click into the view took the cursor back
    } else if (!character->GetGameObject().IsActiveInHierarchy()) {
        // Died with the menu open: he comes back into play.
        Close(false);
        character->LockCursor();
    }
}
