#include "game/modes/Level.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ai/AI.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/SceneFaults.h"
#include "game/character/Character.h"
#include "game/host/ADManager.h"
#include "game/modes/LevelTrace.h"
#include "game/modes/Player.h"
#include "game/settings/LanguageTables.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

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
    return TallyText(std::string(LanguageTables::kDefault), defeated);
}

std::string Level::TallyText(const Language& language, int32_t defeated) {
    return UiText(language, "gameover.tally", std::to_string(defeated));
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
    // The frozen nextbots would go on calling over the tally: they fade out, as the pause's
    // silence does (the next scene hears them again).
    if (auto* audio = GetEngine().GetSystem<engine::AudioSystem>()) {
        audio->SetGroupSilenced(engine::AudioGroup::Voices, true);
    }
    IsGamoverPanl = true;
    Show(GameOver, true);
    Show(RespawnPanl, false);
    Write(NumNextBottxt, TallyText(SettingsState::Get(GetEngine()).Current().language, NumNextBot));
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
    // A walk point another nextbot stands on would have the crowd push the two apart while they
    // wait to wake; a few more draws find a free one on any map with more points than nextbots.
    constexpr int kDraws = 8;
    constexpr float kClearance = 2.0f; // metres
    for (int draw = 0; draw < kDraws && !MovePos.empty(); ++draw) {
        point =
            MovePos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(MovePos.size())))].Get();
        if (!point) {
            continue;
        }
        const engine::Vec3 at = point->GetTransform().GetPosition();
        const bool taken = std::any_of(nextbots_.begin(), nextbots_.end(), [&](const engine::Ref<AI>& bot) {
            return bot && bot.Get() != &character &&
                   glm::distance(bot->GetTransform().GetPosition(), at) < kClearance;
        });
        if (!taken) {
            break;
        }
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
        if (Player* onFoot = character->GetComponent<Player>()) {
            onFoot->GraceFor(Player::kRespawnGrace);
        }
        body.SetActive(true); // the body clears its dead flag
        Show(level->RespawnPanl, false);
    });
}

engine::GameObject* Level::RespawnPoint() {
    if (MovePos.empty()) {
        return nullptr;
    }
    // Awake nextbots that can kill: the ones still waking up or dead cannot yet.
    std::vector<engine::Vec3> dangers;
    for (const engine::Ref<AI>& bot : nextbots_) {
        if (bot && bot->IsAttack && !bot->IsDead && bot->GetGameObject().IsActiveInHierarchy()) {
            dangers.push_back(bot->GetTransform().GetPosition());
        }
    }
    if (dangers.empty()) {
        return MovePos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(MovePos.size())))].Get();
    }
    // The walk point whose nearest danger is farthest away: a nextbot runs 7 m/s, so anything
    // near enough to see the player arrive reaches him within the grace. Far by the way a
    // nextbot would run where the map has a nav mesh (a wall between two rooms is no shelter
    // when the door is beside it), straight-line where it has none; a point a nextbot cannot
    // reach at all is safe from it.
    const engine::NavMesh* mesh = engine::NavigationSystem::Get(GetEngine()).GetNavMesh();
    const auto distance = [this, mesh](engine::Vec3 from, engine::Vec3 to) {
        if (!mesh) {
            return glm::distance(from, to);
        }
        bool complete = false;
        if (!mesh->FindPath(from, to, pathCorners_, &complete)) {
            return glm::distance(from, to);
        }
        return complete ? engine::NavMesh::PathLength(pathCorners_) : std::numeric_limits<float>::infinity();
    };
    engine::GameObject* best = nullptr;
    float bestDistance = -1.0f;
    for (const engine::Ref<engine::GameObject>& point : MovePos) {
        if (!point) {
            continue;
        }
        const engine::Vec3 at = point->GetTransform().GetPosition();
        float nearest = std::numeric_limits<float>::infinity();
        for (const engine::Vec3& danger : dangers) {
            nearest = std::min(nearest, distance(danger, at));
        }
        if (nearest > bestDistance) {
            bestDistance = nearest;
            best = point.Get();
        }
    }
    return best;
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
