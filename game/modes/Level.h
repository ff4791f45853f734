#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/ai/WalkPoints.h"
#include "game/settings/GameSettings.h"

namespace engine {
class Image;
class Text;
} // namespace engine
namespace Vantor::Tessark {
class Character;
}
class AI;
class NextSkin;

// The controller of a chase map. On its first frame it fills the map with nextbots and humans
// at its walk points and counts down from 5 to 0 (one second a digit), then runs the round
// clock; dead characters come back at once at a random walk point, each nextbot death counting
// for the human side. When the clock reaches 0 the game freezes (time scale 0) and the
// game-over panel shows the tally. The characters it puts into play walk among its walk points.
//
// A level given neither templates nor panels only holds walk points for characters placed by
// the scene: it spawns nothing and runs no round (a round that freezes the game with nothing
// on screen to say why would look like a hang).
class Level : public engine::Component, public WalkPoints {
public:
    static constexpr int32_t kRoundSeconds = 250;
    static constexpr int kCountdownFrom = 5; // digits 5..0, one second each: the clock starts 6 s in

    // Walk points: spawn, revive and respawn points and the targets of Walk and Flee.
    std::vector<engine::Ref<engine::GameObject>> MovePos;
    // Skins still free; each spawned nextbot takes one out, so no two share a look.
    std::vector<std::shared_ptr<const NextSkin>> nextSkins;
    const engine::Template* NextbotPrefabs = nullptr;
    const engine::Template* Humman = nullptr;
    engine::Ref<engine::Text> TimeTitle;      // countdown digit
    engine::Ref<engine::Text> RoundTimeTitle; // round clock
    engine::Ref<engine::GameObject> StartTimerPanl;
    engine::Ref<engine::GameObject> RoundTimerPanl;
    bool StartGame = false;              // the countdown is over and the clock runs
    int32_t TimeLeft = kRoundSeconds;    // seconds left in the round
    float Timer = 0.0f;                  // seconds of frame time towards the next whole second
    engine::Ref<engine::Image> FlyImage; // fly-energy gauge, a fill image
    engine::Ref<Vantor::Tessark::Character> player;
    engine::Ref<engine::GameObject> RespawnPanl;
    engine::Ref<engine::GameObject> GameOver;
    engine::Ref<engine::Text> NumNextBottxt; // tally line on the game-over panel
    int32_t NumNextBot = 0;                  // nextbots defeated in this round
    int32_t HummanNum = 5;                   // humans spawned at start
    int32_t NextBOtsNum = 7;                 // nextbots spawned at start
    bool IsGamoverPanl = false;              // the game-over step has run (once per load)

    void SpawanNextBotPrefabs(int SpawanNum);
    void SpawanHunmanPrefabs(int SpawanNum);
    // Death handlers, registered in each character's CallReviveNextBot; they run inside the
    // character's death, so it is alive again before the killing call returns.
    void ReviveNextBot(AI& nextbot);
    void ReviveHummanBot(AI& nextbot);
    // Respawn button: asks for a rewarded video; the player comes back when it pays out, at the
    // walk point farthest (by the nav mesh's paths) from every awake dangerous nextbot (a random
    // one while none is awake), with Player::kRespawnGrace seconds in which no touch kills him.
    void PlayerSpawan();
    void ShoWYS();
    // Restart button: normal speed, then the running scene again.
    void LoadScene();
    // Menu button: the scene at build index 0, at normal speed.
    void MenuBtn();

    // "m:ss" for a number of seconds: 250 reads "4:10", 600 "10:00".
    static std::string ClockText(int32_t seconds);
    // The game-over panel's tally line for `defeated` nextbots, in the default language or in
    // `language`.
    static std::string TallyText(int32_t defeated);
    static std::string TallyText(const Language& language, int32_t defeated);

    // Whether this level runs a round (see the class comment).
    bool RunsRound() const;

    const std::vector<engine::Ref<engine::GameObject>>& WalkPointList() const override { return MovePos; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Routine Countdown();
    void EndRound();
    void Revive(AI& character);
    engine::GameObject* SpawnPoint(size_t index, const char* what);
    // A walk point for the player's respawn: drawn from those with no dangerous nextbot near.
    engine::GameObject* RespawnPoint();

    std::vector<engine::Ref<AI>> nextbots_; // every nextbot this level spawned
    std::vector<engine::Vec3> pathCorners_; // reused by the respawn's path lengths

    bool runsRound_ = false;
    bool reportedMissingPoint_ = false;
    int32_t shownClock_ = -1; // the clock value RoundTimeTitle shows, so it is written on change only
};
