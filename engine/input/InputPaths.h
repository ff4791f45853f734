#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

// The small languages of an action map document: control paths ("<Keyboard>/space",
// "<Gamepad>/dpad/up"), composite names and parts, and processor lists
// ("ScaleVector2(x=2,y=2)").
class InputPaths {
public:
    struct Path {
        std::string_view layout;  // "Keyboard"
        std::string_view control; // "space", "dpad/up"
    };
    static std::optional<Path> Split(std::string_view path);

    // 0 for a two-axis composite ("Dpad", "2DVector"), 1 for "1DAxis" ("Axis"), -1 otherwise.
    static int CompositeKind(std::string_view path);
    // Slot of a part: up 0, down 1, left 2, right 3 (two-axis); negative 0, positive 1; -1.
    static int CompositePart(bool twoAxis, std::string_view partName);

    // Same order as InputAction's processor kinds.
    enum class ProcessorKind { ScaleVector2, Scale, Invert, InvertVector2, NormalizeVector2 };
    struct ProcessorSetting {
        int kind;
        Vec2 factor{1.0f};
    };
    // Unknown or malformed entries are skipped, each with a line in `errors`.
    static std::vector<ProcessorSetting> ParseProcessors(std::string_view text,
                                                         std::vector<std::string>* errors);

    // Layouts the input system knows; a path to another layout names a device that never exists.
    static bool IsKnownLayout(std::string_view layout);
};

} // namespace engine
