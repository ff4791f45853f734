#include "game/care/Palette.h"

#include <array>
#include <cstddef>

#include "game/settings/CareOptions.h"

namespace {

using engine::Vec4;

constexpr size_t kRoles = 6;

// Rows by HudRole. The colour-blind row takes the shades of a set made to stay apart under the
// common kinds of colour blindness.
const std::array<Vec4, kRoles> kStandard{
    Vec4(1.0f, 0.35f, 0.2f, 0.95f),  // Danger: red-orange
    Vec4(0.75f, 1.0f, 0.75f, 1.0f),  // Good: pale green
    Vec4(1.0f, 0.85f, 0.3f, 1.0f),   // Warning: amber
    Vec4(1.0f, 1.0f, 0.4f, 1.0f),    // Info: yellow
    Vec4(0.75f, 0.2f, 0.2f, 0.95f),  // Conflict: red
    Vec4(0.85f, 0.6f, 0.15f, 0.95f), // Attention: orange
};
const std::array<Vec4, kRoles> kColourBlind{
    Vec4(0.84f, 0.37f, 0.0f, 0.95f), // Danger: vermillion
    Vec4(0.34f, 0.71f, 0.91f, 1.0f), // Good: sky blue
    Vec4(0.94f, 0.89f, 0.26f, 1.0f), // Warning: yellow
    Vec4(1.0f, 1.0f, 1.0f, 1.0f),    // Info: white
    Vec4(0.8f, 0.47f, 0.65f, 0.95f), // Conflict: reddish purple
    Vec4(0.9f, 0.62f, 0.0f, 0.95f),  // Attention: orange
};

// Rows by CrosshairColour: white, cyan, green, yellow, magenta, red.
const std::array<Vec4, kCrosshairColours> kCrosshairStandard{
    Vec4(1.0f, 1.0f, 1.0f, 1.0f), Vec4(0.0f, 1.0f, 1.0f, 1.0f), Vec4(0.2f, 1.0f, 0.2f, 1.0f),
    Vec4(1.0f, 1.0f, 0.0f, 1.0f), Vec4(1.0f, 0.2f, 1.0f, 1.0f), Vec4(1.0f, 0.15f, 0.15f, 1.0f),
};
const std::array<Vec4, kCrosshairColours> kCrosshairColourBlind{
    Vec4(1.0f, 1.0f, 1.0f, 1.0f),    Vec4(0.34f, 0.71f, 0.91f, 1.0f), Vec4(0.0f, 0.62f, 0.45f, 1.0f),
    Vec4(0.94f, 0.89f, 0.26f, 1.0f), Vec4(0.8f, 0.47f, 0.65f, 1.0f),  Vec4(0.84f, 0.37f, 0.0f, 1.0f),
};

} // namespace

Vec4 PaletteColour(HudPalette palette, HudRole role) {
    const auto index = static_cast<size_t>(role);
    if (index >= kRoles) {
        return Vec4(1.0f);
    }
    return palette == HudPalette::ColourBlind ? kColourBlind[index] : kStandard[index];
}

Vec4 HudColour(engine::Engine& engine, HudRole role) {
    return PaletteColour(CareOptionsState::Get(engine).options.palette, role);
}

Vec4 CrosshairRgb(HudPalette palette, CrosshairColour colour) {
    const auto index = static_cast<size_t>(colour);
    if (index >= kCrosshairColours) {
        return Vec4(1.0f);
    }
    return palette == HudPalette::ColourBlind ? kCrosshairColourBlind[index] : kCrosshairStandard[index];
}
