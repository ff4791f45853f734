#pragma once

#include <span>
#include <string_view>

namespace engine {

// The keyboard's control names (the action map's "<Keyboard>/NAME") and the window system's
// scancodes they stand for. Names follow the physical key in a US layout.
struct KeyName {
    std::string_view name;
    int scancode; // SDL_Scancode
};

class KeyNames {
public:
    static std::span<const KeyName> All();
    // Scancode of a name, or -1.
    static int Scancode(std::string_view name);
    // Name of a scancode, or "" for keys the game has no name for.
    static std::string_view Name(int scancode);
};

} // namespace engine
