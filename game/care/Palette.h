#pragma once

#include "engine/core/MathTypes.h"
#include "game/settings/GameSettings.h"

namespace engine {
class Engine;
}

// What a colour on the display means. Each role has a colour in each palette; the colour-blind
// one keeps "bad" and "good" apart by hue and brightness both (vermillion against sky blue), as
// red and green look alike to most colour-blind players.
enum class HudRole {
    Danger,    // a nextbot close by, an empty magazine, a lost round
    Good,      // a reload done, a round won, "go"
    Warning,   // progress that cannot be saved, a notice to read
    Info,      // neutral readouts: the frame counter
    Conflict,  // one key on two actions
    Attention, // what waits for the player: a key being captured, the level in effect
};

engine::Vec4 PaletteColour(HudPalette palette, HudRole role);

// The palette the player chose, for this engine (CareOptionsState).
engine::Vec4 HudColour(engine::Engine& engine, HudRole role);

// The crosshair's colour by name in the palette, opaque.
engine::Vec4 CrosshairRgb(HudPalette palette, CrosshairColour colour);
