#include "game/ai/BotTrace.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/ai/AI.h"

BotTrace::BotTrace(engine::Engine& engine) : engine_(engine) {
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

BotTrace::~BotTrace() {
    engine_.GetTrace().Remove(token_);
}

BotTrace& BotTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<BotTrace>()) {
        return *trace;
    }
    return engine.AddSystem<BotTrace>(engine);
}

uint32_t BotTrace::IdOf(const engine::GameObject& object) {
    return object.GetId().index;
}

void BotTrace::DropGone() {
    std::erase_if(bots_, [](const engine::Ref<AI>& bot) { return !bot; });
}

void BotTrace::Track(AI& character) {
    // Without a trace nothing else drops the destroyed: do it before the list would grow.
    if (bots_.size() == bots_.capacity()) {
        DropGone();
    }
    bots_.emplace_back(&character);
}

void BotTrace::Write(nlohmann::json& frame) {
    DropGone();
    nlohmann::json bots = nlohmann::json::array();
    for (const engine::Ref<AI>& ref : bots_) {
        const AI& bot = *ref;
        const engine::Vec3 pos = bot.GetTransform().GetPosition();
        const engine::GameObject* target = bot.Tager.Get();
        bots.push_back({
            {"kind", bot.KindName()},
            {"id", IdOf(bot.GetGameObject())},
            {"state", RoleStateName(bot.roleState)},
            {"pos", {pos.x, pos.y, pos.z}},
            {"isAttack", bot.IsAttack},
            {"isDead", bot.IsDead},
            {"currDamg", bot.CurrDamg},
            {"target", target ? nlohmann::json(IdOf(*target)) : nlohmann::json(nullptr)},
        });
    }
    frame["bots"] = std::move(bots);
}
