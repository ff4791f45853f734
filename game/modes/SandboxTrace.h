#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class SandboxLevel;

// Writes the "sandbox" field of the trace while a sandbox level lives: how many nextbots,
// allies and boxes are on the board (alive ones) and whether the player drives. The level joins
// on its first frame; the latest one counts (one per scene).
class SandboxTrace final : public engine::EngineSystem {
public:
    explicit SandboxTrace(engine::Engine& engine);
    ~SandboxTrace() override;

    static SandboxTrace& Get(engine::Engine& engine);

    void Track(SandboxLevel& level);
    void Write(nlohmann::json& frame) const;

private:
    engine::Engine& engine_;
    engine::Ref<SandboxLevel> level_;
    int token_ = 0;
};
