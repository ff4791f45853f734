#include "game/ai/BotTrace.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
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
        // Where its agent is headed, so that a run can tell a nextbot standing at the spot it
        // ran to from one that cannot get where it is going.
        nlohmann::json destination = nullptr;
        if (const engine::NavMeshAgent* walker = bot.agent.Get(); walker && walker->HasDestination()) {
            const engine::Vec3 to = walker->GetDestination();
            destination = {to.x, to.y, to.z};
        }
        bots.push_back({
            {"kind", bot.KindName()},
            {"id", IdOf(bot.GetGameObject())},
            {"state", RoleStateName(bot.roleState)},
            {"pos", {pos.x, pos.y, pos.z}},
            {"isAttack", bot.IsAttack},
            {"isDead", bot.IsDead},
            {"currDamg", bot.CurrDamg},
            {"target", target ? nlohmann::json(IdOf(*target)) : nlohmann::json(nullptr)},
            {"destination", std::move(destination)},
        });
    }
    frame["bots"] = std::move(bots);
}
