#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine
class AI;

// Writes the "bots" field of the trace: every live nextbot, human and ally in the order they
// were created, with its kind, object id, role state, position, flags, hit count and target.
// Characters join at their creation (AI::OnCreate); the player's body is traced with the player.
class BotTrace final : public engine::EngineSystem {
public:
    explicit BotTrace(engine::Engine& engine);
    ~BotTrace() override;

    static BotTrace& Get(engine::Engine& engine);

    void Track(AI& character);
    void Write(nlohmann::json& frame);

    // Every tracked character still alive, in the order they were created (the network's
    // snapshots are made from the same list).
    const std::vector<engine::Ref<AI>>& Tracked() {
        DropGone();
        return bots_;
    }

    // The number the trace gives an object (its id and its characters' `target`).
    static uint32_t IdOf(const engine::GameObject& object);

private:
    void DropGone();

    engine::Engine& engine_;
    std::vector<engine::Ref<AI>> bots_;
    int token_ = 0;
};
