#pragma once

// What the display writes for a key: the names of the keyboard and mouse controls an action is
// bound to, read from the action map as it is now (so a rebound key shows as rebound).

#include <string>
#include <string_view>

namespace engine {
class InputActionMap;
}

namespace Vantor::Tessark::Interface {

// "<Keyboard>/leftShift" -> "Left Shift", "<Keyboard>/w" -> "W", "<Mouse>/leftButton" -> "LMB".
// Empty for controls that are not on the keyboard or the mouse (gamepad, pointer motion).
std::string BindingDisplayName(std::string_view path);

// The keyboard and mouse controls of `action` in `map`, in binding order, joined by " / "; the
// parts of a composite run together ("W A S D", "Q E"). A control named twice shows once. Empty
// when the action has none (or does not exist).
std::string ActionKeys(const engine::InputActionMap& map, std::string_view action);

} // namespace Vantor::Tessark::Interface
