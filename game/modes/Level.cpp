#include "game/modes/Level.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ai/AI.h"
#include "game/ai/SceneFaults.h"

void Level::ReviveNextBot(AI& nextbot) {
    Revive(nextbot);
    ++NumNextBot;
}

void Level::ReviveHummanBot(AI& nextbot) {
    Revive(nextbot);
}

void Level::Revive(AI& character) {
    engine::GameObject* point = nullptr;
    if (!MovePos.empty()) {
        point =
            MovePos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(MovePos.size())))].Get();
    }
    if (point) {
        character.GetTransform().SetPosition(point->GetTransform().GetPosition());
    } else if (SceneFaults::Get(GetEngine()).FirstReport(*this, SceneFault::NoRevivePoint)) {
        // Revived where it fell rather than not at all.
        engine::EngineLog::Warning(
            "Level \"{}\" has no walk point to revive \"{}\" at; it comes back where it "
            "fell",
            GetGameObject().GetName(), character.GetGameObject().GetName());
    }
    character.GameStartTime = static_cast<float>(GetTime().GameTime());
    character.roleState = RoleState::None;
    character.UpdateState();
    character.IsDead = false;
    character.CurrDamg = 0;
}
