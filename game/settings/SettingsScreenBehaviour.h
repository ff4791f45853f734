#pragma once

#include "engine/core/Component.h"

// The settings screen as the menus that open it see it (the pause menu, the main menu): content
// builds the screen and its pages; this is all the menus need of it.
class SettingsScreenBehaviour : public engine::Component {
public:
    // Shows the screen on its first page, its values read afresh from the settings in force.
    virtual void ShowScreen() = 0;
    // Whether one of its pages answered Esc this frame (a capture cancelled, a page closed), so
    // that the menu under it does not answer the same press.
    virtual bool TookEscThisFrame() const = 0;
};
