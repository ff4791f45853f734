#include "game/modes/Level.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ai/AI.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/SceneFaults.h"
#include "game/character/Character.h"
#include "game/host/ADManager.h"
#include "game/modes/LevelTrace.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

void Write(const engine::Ref<engine::Text>& label, std::string text) {
    if (label && label->text != text) {
        label->text = std::move(text);
    }
}

} // namespace

std::string Level::ClockText(int32_t seconds) {
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string Level::TallyText(int32_t defeated) {
    return "人类方一共击败了 " + std::to_string(defeated) + " 纸片人";
}

bool Level::RunsRound() const {
    return NextbotPrefabs || Humman || TimeTitle || RoundTimeTitle || GameOver || RespawnPanl;
}

void Level::OnFirstFrame() {
    runsRound_ = RunsRound();
    if (!runsRound_) {
        return;
    }
    LevelTrace::Get(GetEngine()).Track(*this);
    StartRoutine(Countdown());
    SpawanNextBotPrefabs(NextBOtsNum);
    SpawanHunmanPrefabs(HummanNum);
}

engine::Routine Level::Countdown() {
    Show(StartTimerPanl, true);
    for (int digit = kCountdownFrom; digit >= 0; --digit) {
        Write(TimeTitle, std::to_string(digit));
        co_await engine::WaitSeconds{1.0f};
    }
    Show(StartTimerPanl, false);
    Show(RoundTimerPanl, true);
    StartGame = true;
}

void Level::OnFrame() {
    // The gauge follows the player before the round starts too.
    if (FlyImage && player) {
        FlyImage->fillAmount = player->FlyEnergy;
    }
    if (!StartGame) {
        return;
    }
    Timer += GetTime().DeltaTime();
    if (Timer >= 1.0f) {
        --TimeLeft;
        Timer = 0.0f; // the excess over a second is dropped
    }
    if (TimeLeft <= 0 && !IsGamoverPanl) {
        EndRound();
    }
    if (RoundTimeTitle && shownClock_ != TimeLeft) {
        shownClock_ = TimeLeft;
        Write(RoundTimeTitle, ClockText(TimeLeft));
    }
}

void Level::EndRound() {
    GetEngine().GetTime().SetTimeScale(0.0f);
    IsGamoverPanl = true;
    Show(GameOver, true);
    Show(RespawnPanl, false);
    Write(NumNextBottxt, TallyText(NumNextBot));
    ADManager::Instance(GetEngine()).ShowYS();
}

engine::GameObject* Level::SpawnPoint(size_t index, const char* what) {
    engine::GameObject* point = MovePos[index].Get();
    if (!point && !reportedMissingPoint_) {
        reportedMissingPoint_ = true;
        engine::EngineLog::Warning(
            "Level \"{}\": walk point {} is missing; the {} meant for it starts at the level",
            GetGameObject().GetName(), index, what);
    }
    return point;
}

void Level::SpawanNextBotPrefabs(int SpawanNum) {
    if (SpawanNum <= 0) {
        return;
    }
    if (!NextbotPrefabs) {
        engine::EngineLog::Warning("Level \"{}\" has no nextbot template; {} nextbots not spawned",
                                   GetGameObject().GetName(), SpawanNum);
        return;
    }
    // Each nextbot needs a walk point of its own index and a skin of its own.
    const size_t wanted = static_cast<size_t>(SpawanNum);
    const size_t count = std::min({wanted, MovePos.size(), nextSkins.size()});
    if (count < wanted) {
        engine::EngineLog::Warning(
            "Level \"{}\": {} nextbots asked for, but {} walk points and {} skins; {} spawned",
            GetGameObject().GetName(), wanted, MovePos.size(), nextSkins.size(), count);
    }
    for (size_t i = 0; i < count; ++i) {
        const engine::GameObject* point = SpawnPoint(i, "nextbot");
        const engine::Vec3 at = point ? point->GetTransform().GetPosition() : GetTransform().GetPosition();
        engine::GameObject& bot = GetEngine().Instantiate(*NextbotPrefabs, at, engine::math::kIdentity);
        const auto skin = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(nextSkins.size())));
        if (auto* info = bot.GetComponent<NextBotInfo>()) {
            info->nextSkin = nextSkins[skin];
        }
        nextSkins.erase(nextSkins.begin() + static_cast<std::ptrdiff_t>(skin));
        AI* ai = bot.GetComponent<AI>();
        if (!ai) {
            continue;
        }
        // Wakes 5 s after its creation.
        ai->EnterPlay({this, RoleState::None, AICallbacks::Bind(*this, &Level::ReviveNextBot), {}});
        nextbots_.emplace_back(ai);
    }
}

void Level::SpawanHunmanPrefabs(int SpawanNum) {
    if (SpawanNum <= 0) {
        return;
    }
    if (!Humman) {
        engine::EngineLog::Warning("Level \"{}\" has no human template; {} humans not spawned",
                                   GetGameObject().GetName(), SpawanNum);
        return;
    }
    const size_t wanted = static_cast<size_t>(SpawanNum);
    const size_t count = std::min(wanted, MovePos.size());
    if (count < wanted) {
        engine::EngineLog::Warning("Level \"{}\": {} humans asked for, but {} walk points; {} spawned",
                                   GetGameObject().GetName(), wanted, MovePos.size(), count);
    }
    for (size_t i = 0; i < count; ++i) {
        const engine::GameObject* point = SpawnPoint(i, "human");
        const engine::Vec3 at = point ? point->GetTransform().GetPosition() : GetTransform().GetPosition();
        engine::GameObject& human = GetEngine().Instantiate(*Humman, at, engine::math::kIdentity);
        human.SetActive(true);
        AI* ai = human.GetComponent<AI>();
        if (!ai) {
            continue;
        }
        // Starts walking.
        ai->EnterPlay({this, RoleState::None, AICallbacks::Bind(*this, &Level::ReviveHummanBot), {}});
    }
}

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

void Level::PlayerSpawan() {
    const engine::Ref<Level> self(this);
    ADManager::Instance(GetEngine()).SetAction(engine::Ref<engine::Object>(this), [self] {
        Level* level = self.Get();
        Vantor::Tessark::Character* character = level ? level->player.Get() : nullptr;
        if (!character) {
            return;
        }
        engine::GameObject& body = character->GetGameObject();
        if (const engine::GameObject* point = level->RespawnPoint()) {
            body.GetTransform().SetPosition(point->GetTransform().GetPosition());
        }
        body.SetActive(true); // the body clears its dead flag
        Show(level->RespawnPanl, false);
    });
}

engine::GameObject* Level::RespawnPoint() {
    if (MovePos.empty()) {
        return nullptr;
    }
    std::vector<engine::GameObject*> safe;
    for (const engine::Ref<engine::GameObject>& point : MovePos) {
        if (!point) {
            continue;
        }
        const engine::Vec3 at = point->GetTransform().GetPosition();
        bool threatened = false;
        for (const engine::Ref<AI>& bot : nextbots_) {
            threatened =
                threatened || (bot && bot->IsAttack &&
                               glm::distance(bot->GetTransform().GetPosition(), at) < kSafeRespawnDistance);
        }
        if (!threatened) {
            safe.push_back(point.Get());
        }
    }
    if (!safe.empty()) {
        return safe[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(safe.size())))];
    }
    return MovePos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(MovePos.size())))].Get();
}

void Level::ShoWYS() {
    ADManager::Instance(GetEngine()).ShowYS();
}

void Level::LoadScene() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    engine::SceneManager& scenes = GetEngine().GetScenes();
    if (const engine::Scene* running = scenes.GetActiveScene(); running && running->IsLoaded()) {
        scenes.LoadScene(running->GetName());
    }
}

void Level::MenuBtn() {
    // Game over left the game frozen; the menu's loading bar runs on scaled time.
    GetEngine().GetTime().SetTimeScale(1.0f);
    GetEngine().GetScenes().LoadScene(0);
}
