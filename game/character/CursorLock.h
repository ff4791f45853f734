#pragma once

#include "engine/core/Component.h"

namespace content {

// On the player: keeps the window's cursor locked (mouse look) while the character accepts
// gameplay input, and free when "Lock Cursor" releases it for menus and other windows. While it
// is free, a left click into the gameplay view (not on a button or any other element that takes
// the pointer) locks it again; that click reaches no action, since the character ignored its
// press while the cursor was free.
class CursorLock : public engine::Component {
protected:
    void OnFrame() override;
    void OnDeactivate() override;

private:
    bool wasPressed_ = true; // a button held when the player appears is no click
};

} // namespace content
