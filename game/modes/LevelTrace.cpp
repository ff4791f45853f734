/*
 * Adds the round state of one level to the engine's trace frames. The constructor hands the trace
 * a callback that captures this object, and the destructor takes it out again by its token. Track
 * sets the level that the callback reads.
 */
#include "game/modes/LevelTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/modes/Level.h"

namespace {

// A missing label becomes JSON null, which a reader can tell from a label whose text is empty.
nlohmann::json Shown(const engine::Ref<engine::Text>& label) {
    return label ? nlohmann::json(label->text) : nlohmann::json(nullptr);
}

} // namespace

LevelTrace::LevelTrace(engine::Engine& engine) : engine_(engine) {
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

LevelTrace::~LevelTrace() {
    engine_.GetTrace().Remove(token_);
}

LevelTrace& LevelTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<LevelTrace>()) {
        return *trace;
    }
    return engine.AddSystem<LevelTrace>(engine);
}

void LevelTrace::Track(Level& level) {
    level_ = &level;
}

void LevelTrace::Write(nlohmann::json& frame) const {
    // Until Track has been called there is no level, and the frame gets no "level" field at all.
    const Level* level = level_.Get();
    if (!level) {
        return;
    }
    // The texts are what the panels show (null without the panel's text).
    frame["level"] = {
        {"timeLeft", level->TimeLeft},
        {"startGame", level->StartGame},
        {"clockText", Shown(level->RoundTimeTitle)},
        {"countdownText", Shown(level->TimeTitle)},
        {"numNextBot", level->NumNextBot},
        {"gameOver", level->IsGamoverPanl},
        {"gameOverText", Shown(level->NumNextBottxt)},
        {"respawnPanel", level->RespawnPanl && level->RespawnPanl->IsActiveInHierarchy()},
    };
}
