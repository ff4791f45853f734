#pragma once

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

// The accessibility options of one engine: both off until the player turns them on. Whoever owns
// the player's settings writes them here; the overlay reads them every frame.
struct CareOptions {
    bool captions = false;   // markers for the sounds that matter: a nextbot out of sight, a reload done
    bool fpsCounter = false; // frames a second in a corner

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
