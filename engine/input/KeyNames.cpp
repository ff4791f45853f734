/*
 * Translates between the key names that action maps use and SDL scancodes, in both directions,
 * from a single constant table. A name goes to its scancode and a scancode back to its name by
 * walking that table from the top, so the two directions can't disagree. No name and no scancode
 * appears twice in it, which makes the round trip exact: "enter" gives SDL_SCANCODE_RETURN, and
 * that gives "enter" again. Nothing here changes at run time, so calls need no set-up and may come
 * in any order.
 */
#include "engine/input/KeyNames.h"

#include <array>

#include <SDL2/SDL_scancode.h>

namespace engine {
namespace {

// The array's length is deduced from its entries, so a new key needs just one more line here. Keep
// names and scancodes unique, since the lookups stop at the first match and a later duplicate
// would never be found. Scancodes stand for key positions, not for the letters typed: on a French
// layout the key named "q" types an "a". Keys that exist twice on the keyboard have separate
// entries, such as "1" and "numpad1" or "leftShift" and "rightShift".
constexpr std::array kKeys = {
    KeyName{"a", SDL_SCANCODE_A},
    KeyName{"b", SDL_SCANCODE_B},
    KeyName{"c", SDL_SCANCODE_C},
    KeyName{"d", SDL_SCANCODE_D},
    KeyName{"e", SDL_SCANCODE_E},
    KeyName{"f", SDL_SCANCODE_F},
    KeyName{"g", SDL_SCANCODE_G},
    KeyName{"h", SDL_SCANCODE_H},
    KeyName{"i", SDL_SCANCODE_I},
    KeyName{"j", SDL_SCANCODE_J},
    KeyName{"k", SDL_SCANCODE_K},
    KeyName{"l", SDL_SCANCODE_L},
    KeyName{"m", SDL_SCANCODE_M},
    KeyName{"n", SDL_SCANCODE_N},
    KeyName{"o", SDL_SCANCODE_O},
    KeyName{"p", SDL_SCANCODE_P},
    KeyName{"q", SDL_SCANCODE_Q},
    KeyName{"r", SDL_SCANCODE_R},
    KeyName{"s", SDL_SCANCODE_S},
    KeyName{"t", SDL_SCANCODE_T},
    KeyName{"u", SDL_SCANCODE_U},
    KeyName{"v", SDL_SCANCODE_V},
    KeyName{"w", SDL_SCANCODE_W},
    KeyName{"x", SDL_SCANCODE_X},
    KeyName{"y", SDL_SCANCODE_Y},
    KeyName{"z", SDL_SCANCODE_Z},
    KeyName{"1", SDL_SCANCODE_1},
    KeyName{"2", SDL_SCANCODE_2},
    KeyName{"3", SDL_SCANCODE_3},
    KeyName{"4", SDL_SCANCODE_4},
    KeyName{"5", SDL_SCANCODE_5},
    KeyName{"6", SDL_SCANCODE_6},
    KeyName{"7", SDL_SCANCODE_7},
    KeyName{"8", SDL_SCANCODE_8},
    KeyName{"9", SDL_SCANCODE_9},
    KeyName{"0", SDL_SCANCODE_0},
    KeyName{"enter", SDL_SCANCODE_RETURN},
    KeyName{"escape", SDL_SCANCODE_ESCAPE},
    KeyName{"backspace", SDL_SCANCODE_BACKSPACE},
    KeyName{"tab", SDL_SCANCODE_TAB},
    KeyName{"space", SDL_SCANCODE_SPACE},
    KeyName{"minus", SDL_SCANCODE_MINUS},
    KeyName{"equals", SDL_SCANCODE_EQUALS},
    KeyName{"leftBracket", SDL_SCANCODE_LEFTBRACKET},
    KeyName{"rightBracket", SDL_SCANCODE_RIGHTBRACKET},
    KeyName{"backslash", SDL_SCANCODE_BACKSLASH},
    KeyName{"semicolon", SDL_SCANCODE_SEMICOLON},
    KeyName{"quote", SDL_SCANCODE_APOSTROPHE},
    KeyName{"backquote", SDL_SCANCODE_GRAVE},
    KeyName{"comma", SDL_SCANCODE_COMMA},
    KeyName{"period", SDL_SCANCODE_PERIOD},
    KeyName{"slash", SDL_SCANCODE_SLASH},
    KeyName{"capsLock", SDL_SCANCODE_CAPSLOCK},
    KeyName{"f1", SDL_SCANCODE_F1},
    KeyName{"f2", SDL_SCANCODE_F2},
    KeyName{"f3", SDL_SCANCODE_F3},
    KeyName{"f4", SDL_SCANCODE_F4},
    KeyName{"f5", SDL_SCANCODE_F5},
    KeyName{"f6", SDL_SCANCODE_F6},
    KeyName{"f7", SDL_SCANCODE_F7},
    KeyName{"f8", SDL_SCANCODE_F8},
    KeyName{"f9", SDL_SCANCODE_F9},
    KeyName{"f10", SDL_SCANCODE_F10},
    KeyName{"f11", SDL_SCANCODE_F11},
    KeyName{"f12", SDL_SCANCODE_F12},
    KeyName{"printScreen", SDL_SCANCODE_PRINTSCREEN},
    KeyName{"scrollLock", SDL_SCANCODE_SCROLLLOCK},
    KeyName{"pause", SDL_SCANCODE_PAUSE},
    KeyName{"insert", SDL_SCANCODE_INSERT},
    KeyName{"home", SDL_SCANCODE_HOME},
    KeyName{"pageUp", SDL_SCANCODE_PAGEUP},
    KeyName{"delete", SDL_SCANCODE_DELETE},
    KeyName{"end", SDL_SCANCODE_END},
    KeyName{"pageDown", SDL_SCANCODE_PAGEDOWN},
    KeyName{"rightArrow", SDL_SCANCODE_RIGHT},
    KeyName{"leftArrow", SDL_SCANCODE_LEFT},
    KeyName{"downArrow", SDL_SCANCODE_DOWN},
    KeyName{"upArrow", SDL_SCANCODE_UP},
    KeyName{"numLock", SDL_SCANCODE_NUMLOCKCLEAR},
    KeyName{"numpadDivide", SDL_SCANCODE_KP_DIVIDE},
    KeyName{"numpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    KeyName{"numpadMinus", SDL_SCANCODE_KP_MINUS},
    KeyName{"numpadPlus", SDL_SCANCODE_KP_PLUS},
    KeyName{"numpadEnter", SDL_SCANCODE_KP_ENTER},
    KeyName{"numpad1", SDL_SCANCODE_KP_1},
    KeyName{"numpad2", SDL_SCANCODE_KP_2},
    KeyName{"numpad3", SDL_SCANCODE_KP_3},
    KeyName{"numpad4", SDL_SCANCODE_KP_4},
    KeyName{"numpad5", SDL_SCANCODE_KP_5},
    KeyName{"numpad6", SDL_SCANCODE_KP_6},
    KeyName{"numpad7", SDL_SCANCODE_KP_7},
    KeyName{"numpad8", SDL_SCANCODE_KP_8},
    KeyName{"numpad9", SDL_SCANCODE_KP_9},
    KeyName{"numpad0", SDL_SCANCODE_KP_0},
    KeyName{"numpadPeriod", SDL_SCANCODE_KP_PERIOD},
    KeyName{"contextMenu", SDL_SCANCODE_APPLICATION},
    KeyName{"leftCtrl", SDL_SCANCODE_LCTRL},
    KeyName{"leftShift", SDL_SCANCODE_LSHIFT},
    KeyName{"leftAlt", SDL_SCANCODE_LALT},
    KeyName{"leftMeta", SDL_SCANCODE_LGUI},
    KeyName{"rightCtrl", SDL_SCANCODE_RCTRL},
    KeyName{"rightShift", SDL_SCANCODE_RSHIFT},
    KeyName{"rightAlt", SDL_SCANCODE_RALT},
    KeyName{"rightMeta", SDL_SCANCODE_RGUI},
};

} // namespace

// The span looks straight into the static table, so it stays valid for the whole run and lists the
// keys in the order written above.
std::span<const KeyName> KeyNames::All() {
    return kKeys;
}

int KeyNames::Scancode(std::string_view name) {
    for (const KeyName& key : kKeys) {
        // The comparison is exact and case-sensitive: "leftCtrl" is found, "LeftCtrl" is not.
        if (key.name == name) {
            return key.scancode;
        }
    }
    // No entry has a negative scancode, so -1 can't be mistaken for a key. "anyKey" ends here too,
    // as it has no single scancode.
    return -1;
}

// The returned view points at a string literal, so callers may keep it without copying.
std::string_view KeyNames::Name(int scancode) {
    for (const KeyName& key : kKeys) {
        if (key.scancode == scancode) {
            return key.name;
        }
    }
    // Reached for scancodes without an entry, such as SDL_SCANCODE_UNKNOWN, and for the -1 of a
    // failed name lookup.
    return {};
}

} // namespace engine
