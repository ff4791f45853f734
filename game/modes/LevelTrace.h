#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class Level;

// Writes the "level" field of the trace while a chase level lives: seconds left, whether the
// clock runs, what the clock and the countdown show, the tally, the game-over flag and line,
// and whether the respawn panel is up. The level joins on its first frame; the latest one
// counts (one per scene).
class LevelTrace final : public engine::EngineSystem {
public:
    explicit LevelTrace(engine::Engine& engine);
    ~LevelTrace() override;

    static LevelTrace& Get(engine::Engine& engine);

    void Track(Level& level);
    void Write(nlohmann::json& frame) const;

private:
    engine::Engine& engine_;
    engine::Ref<Level> level_;
    int token_ = 0;
};
