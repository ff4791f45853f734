#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class InputActionContext;
} // namespace engine

class SandboxLevel;

// The sandbox's keys on a desktop, where the cursor is locked for mouse look and a click fires
// the gun. The spawn-menu key ("Spawn Menu", Q) opens the spawn menu and frees the cursor for its
// buttons and the game panel's (Fight, Clear, Menu, Get in) without pausing; the key again, Esc
// or a click into the view closes it and locks the cursor again. The interact key gets into the
// car while the player stands at its door (its "Get in" button is up) and out while he drives.
class SandboxPanelKeys : public engine::Component {
public:
    engine::Ref<SandboxLevel> level;
    engine::Ref<engine::GameObject> spawnMenu;

    void OnSpawnMenu(const engine::InputActionContext& context);
    void OnInteract(const engine::InputActionContext& context);
    // The spawn menu is open with the cursor freed for it.
    bool IsPanelOpen() const { return panelOpen_; }

protected:
    void OnFrame() override;

private:
    void Close(bool lockCursor);

    bool panelOpen_ = false;
    // Getting in switches the player's input off and the car's on, and getting out the other
    // way: the press that did it may reach the other input as well in the next frame.
    uint64_t lastCarFrame_ = 0;
    bool carToggled_ = false;
};
