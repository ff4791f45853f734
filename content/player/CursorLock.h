#pragma once

#include "engine/core/Component.h"

namespace content {

// On the player: keeps the window's cursor locked (mouse look) while the character accepts
// gameplay input, and free when "Lock Cursor" releases it for menus and other windows.
class CursorLock : public engine::Component {
protected:
    void OnFrame() override;
    void OnDeactivate() override;
};

} // namespace content
