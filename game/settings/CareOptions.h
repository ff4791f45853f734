#pragma once

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "game/settings/GameSettings.h"

// The accessibility options of one engine: captions and the counter off until the player turns
// them on, the crosshair as drawn, the usual palette. Whoever owns
// the player's settings writes them here; the overlay reads them every frame.
struct CareOptions {
    bool captions = false;      // markers for the sounds that matter: a nextbot out of sight, a reload done
    bool fpsCounter = false;    // frames a second in a corner
    float crosshairSize = 1.0f; // times the crosshair's own size
    float crosshairOpacity = 1.0f; // times the crosshair's own fades
    CrosshairColour crosshairColour = CrosshairColour::White;
    HudPalette palette = HudPalette::Standard;

    bool operator==(const CareOptions&) const = default;
};

class CareOptionsState final : public engine::EngineSystem {
public:
    static CareOptionsState& Get(engine::Engine& engine) {
        if (auto* state = engine.GetSystem<CareOptionsState>()) {
            return *state;
        }
        return engine.AddSystem<CareOptionsState>();
    }

    CareOptions options;
};
