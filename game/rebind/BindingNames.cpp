/*
 * Turns binding paths into the short key names the player reads. BindingDisplayName splits a path
 * into device and control and looks the control up in that device's table; a keyboard control
 * without an entry is spelled from its own letters. ActionKeys goes through a map's bindings,
 * folds each composite into one entry and joins the entries. An empty name means there is nothing
 * to show, and ActionKeys drops it instead of leaving a gap.
 */
#include "game/rebind/BindingNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"

namespace Vantor::Tessark::Interface {

namespace {

// Searched before Spelled is tried, so an entry here wins. It matters where the control's own
// letters would read wrong: "minus" would show as "Minus" and "escape" as "Escape".
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kNamed{{
    {"space", "Space"},
    {"escape", "Esc"},
    {"tab", "Tab"},
    {"enter", "Enter"},
    {"backspace", "Backspace"},
    {"leftShift", "Left Shift"},
    {"rightShift", "Right Shift"},
    {"leftCtrl", "Left Ctrl"},
    {"rightCtrl", "Right Ctrl"},
    {"leftAlt", "Left Alt"},
    {"rightAlt", "Right Alt"},
    {"upArrow", "Up"},
    {"downArrow", "Down"},
    {"leftArrow", "Left"},
    {"rightArrow", "Right"},
    {"capsLock", "Caps Lock"},
    {"backquote", "`"},
    {"minus", "-"},
    {"equals", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"semicolon", ";"},
    {"quote", "'"},
}};

// There is no fallback to Spelled for the mouse: a control missing here gets an empty name and is
// not shown.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kMouse{{
    {"leftButton", "LMB"},
    {"rightButton", "RMB"},
    {"middleButton", "MMB"},
    {"scroll", "Wheel"},
    {"forwardButton", "Mouse 5"},
    {"backButton", "Mouse 4"},
}};

// "numpad5" -> "Num 5", "f11" -> "F11", "pageUp" -> "Page Up": capitals start words.
std::string Spelled(std::string_view control) {
    std::string out;
    if (control.substr(0, 6) == "numpad") {
        out = "Num ";
        control.remove_prefix(6);
    }
    for (size_t i = 0; i < control.size(); ++i) {
        const char c = control[i];
        // The first letter never gets a space, so "numpadEnter" gives "Num Enter" with one space.
        // The cast is needed because the character functions are undefined for negative values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c))) {
            out += ' ';
        }
        out += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(c)) : c);
    }
    return out;
}

} // namespace

std::string BindingDisplayName(std::string_view path) {
    const size_t slash = path.find('/');
    // A path without a slash, or with nothing after it, has no control to name.
    if (slash == std::string_view::npos || slash + 1 >= path.size()) {
        return {};
    }
    const std::string_view device = path.substr(0, slash);
    const std::string_view control = path.substr(slash + 1);
    if (device == "<Keyboard>") {
        for (const auto& [name, shown] : kNamed) {
            if (name == control) {
                return std::string(shown);
            }
        }
        return Spelled(control);
    }
    if (device == "<Mouse>") {
        for (const auto& [name, shown] : kMouse) {
            if (name == control) {
                return std::string(shown);
            }
        }
    }
    return {};
}

std::string ActionKeys(const engine::InputActionMap& map, std::string_view action) {
    std::vector<std::string> entries;
    // Searches the list rather than using a set, so entries stay in binding order.
    const auto add = [&entries](std::string entry) {
        if (entry.empty()) {
            return;
        }
        for (const std::string& known : entries) {
            if (known == entry) {
                return;
            }
        }
        entries.push_back(std::move(entry));
    };
    const std::vector<engine::InputBinding>& bindings = map.bindings;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const engine::InputBinding& binding = bindings[i];
        // Parts are skipped because the composite they follow has already gathered them.
        if (binding.action != action || binding.isPartOfComposite) {
            continue;
        }
        if (!binding.isComposite) {
            add(BindingDisplayName(binding.path));
            continue;
        }
        // A direction pad reads in keyboard order (W A S D), whatever order the map gives.
        size_t last = i + 1;
        // A composite owns the unbroken run of parts right after it; the first binding that is not
        // a part ends it.
        while (last < bindings.size() && bindings[last].isPartOfComposite) {
            ++last;
        }
        const auto rank = [](const std::string& part) {
            constexpr std::string_view kOrder[] = {"up", "left", "down", "right"};
            for (size_t r = 0; r < std::size(kOrder); ++r) {
                if (part == kOrder[r]) {
                    return static_cast<int>(r);
                }
            }
            // Other part names all rank 4, and the stable sort then leaves them in map order, so a
            // two-way pair keeps the order the map gives.
            return static_cast<int>(std::size(kOrder));
        };
        std::vector<size_t> order;
        for (size_t j = i + 1; j < last; ++j) {
            order.push_back(j);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return rank(bindings[a].name) < rank(bindings[b].name); });
        std::string parts;
        for (const size_t j : order) {
            // Parts without a name leave no stray space. If none has one, as with a gamepad
            // composite, the text stays empty and add drops it.
            const std::string part = BindingDisplayName(bindings[j].path);
            if (!part.empty()) {
                parts += parts.empty() ? part : " " + part;
            }
        }
        add(std::move(parts));
    }
    std::string joined;
    for (const std::string& entry : entries) {
        // An action on both letter keys and arrows reads "W A S D / Up Left Down Right".
        joined += joined.empty() ? entry : " / " + entry;
    }
    return joined;
}

} // namespace Vantor::Tessark::Interface
