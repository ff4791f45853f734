// A chase round on the test yard, run in-process on the real templates, physics, navigation
// and the desktop host: the countdown and the clock, the tally, game over, restart and menu,
// respawn for a rewarded video, the timed advert, and maps short of walk points or skins.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/level/ChaseLevel.h"
#include "content/level/ChaseTestScene.h"
#include "content/player/PlayerTemplate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ai/Humman.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/Nextbot.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/host/HostState.h"
#include "game/modes/Level.h"
#include "game/modes/Player.h"
#include "game/modes/TimeGame.h"
#include "game/settings/SettingsState.h"

namespace {

// Test limits written as n * 60 frames are therefore n seconds of running.
constexpr float kFrame = 1.0f / 60.0f;

// Counts the calls recorded so far under exactly this name. The list is not cleared between steps
// of a test, so a step is measured by the difference of two counts.
size_t HostCalls(engine::Engine& engine, const std::string& method) {
    size_t count = 0;
    for (const HostState::Call& call : HostState::Get(engine).calls) {
        count += call.method == method ? 1 : 0;
    }
    return count;
}

// Counts lines and not occurrences: a line that holds the text twice still counts once.
size_t Mentions(const engine::LogCapture& log, std::string_view text) {
    size_t count = 0;
    for (const auto& line : log.Lines()) {
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

struct ChaseRound : ::testing::Test {
    engine::Engine engine;
    // Read when the scene is built, so a test changes it, or barePoints, before Load(); a change
    // made later shows only in the next load.
    content::ChaseLevelSetup setup;
    // Walk points of a bare floor instead of the test yard's eight; -1: the yard.
    int barePoints = -1;

    ChaseRound() {
        // A fixed seed, so the random draws start from the same state in each test.
        engine::Random::Seed(20240607);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        // The order of these two calls gives the build indices: the empty menu is 0 and the chase
        // is 1. Load() and the checks after Restart and Menu depend on it.
        engine.GetScenes().AddToBuildList("menu", [](engine::Engine&, engine::Scene&) {});
        // Captures the fixture itself, so barePoints and setup are looked up afresh on each load,
        // including the one the Restart button asks for.
        engine.GetScenes().AddToBuildList("chase", [this](engine::Engine& e, engine::Scene& scene) {
            if (barePoints < 0) {
                content::BuildChaseTestYard(e, scene, setup);
                return;
            }
            engine::GameObject& floor = e.CreateObject("Floor");
            floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
            floor.AddComponent<engine::BoxCollider>().SetSize({60.0f, 1.0f, 60.0f});
            floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.5f;
            // A copy, because the walk points belong to the scene being built. Added to setup
            // itself they would pile up and still be there for the next load.
            content::ChaseLevelSetup bare = setup;
            for (int i = 0; i < barePoints; ++i) {
                engine::GameObject& point = e.CreateObject("Walk Point " + std::to_string(i));
                // The points lie in a row 5 m apart: three of them stand at x = -10, -5 and 0.
                // Eight would end at 25, still on the floor, which reaches to 30.
                point.GetTransform().SetPosition({-10.0f + 5.0f * static_cast<float>(i), 0.0f, 10.0f});
                bare.walkPoints.emplace_back(&point);
            }
            content::AddChaseLevel(e, bare);
        });
    }

    // LoadScene only files a request; flushing it carries the load out at once, so a test can
    // reach the new objects before their first frame.
    void Load() {
        engine.GetScenes().LoadScene(1);
        engine.FlushSceneRequests();
    }
    // Looked up again on each call, because a restart replaces the Level. A reference taken before
    // a load must not be used after it.
    Level& level() {
        Level* found = engine.FindFirstActive<Level>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Runs a frame before it asks, so even a condition that already holds costs one frame. Returns
    // false once the limit is used up. The limit counts frames and not game time, so it also ends
    // while the time scale is 0.
    bool RunUntil(int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Without a level in the trace the lookup gives a null value and does not fail.
    nlohmann::json Trace() {
        nlohmann::json frame;
        engine.GetTrace().Write(frame);
        return frame["level"];
    }
    engine::Button& ButtonAt(const std::string& path) {
        engine::GameObject* panels = engine.FindObject(std::string(content::kChasePanelsName));
        engine::Transform* found = panels ? panels->GetTransform().Find(path) : nullptr;
        engine::Button* button = found ? found->GetGameObject().GetComponent<engine::Button>() : nullptr;
        EXPECT_NE(button, nullptr) << path;
        return *button;
    }
};

// 250 s is 4 * 60 + 10. Seconds are padded to two digits and minutes are not, so 59 gives "0:59"
// and 600 gives "10:00".
TEST(LevelClock, MinutesAndTwoDigitSeconds) {
    const std::pair<int, const char*> cases[] = {{250, "4:10"}, {59, "0:59"}, {600, "10:00"}, {0, "0:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(Level::ClockText(seconds), text) << seconds;
    }
}

TEST_F(ChaseRound, CountsDownFiveToZeroOverSixSecondsThenTheClockRunsWhileTheGaugeFollowsThroughout) {
    Load();
    Frames(1);
    Level& chase = level();
    ASSERT_TRUE(chase.StartTimerPanl && chase.RoundTimerPanl && chase.FlyImage && chase.player);
    EXPECT_TRUE(chase.StartTimerPanl->IsActiveSelf());
    EXPECT_FALSE(chase.RoundTimerPanl->IsActiveSelf());

    std::string digits = Trace()["countdownText"];
    float endedAt = 0.0f;
    bool gaugeFollowed = true;
    // Seven seconds of frames for a countdown of six; if the game never starts, the loop still
    // ends and the checks below fail.
    for (int frame = 0; frame < 7 * 60 && !chase.StartGame; ++frame) {
        // The player's energy is set from outside; the gauge has it in the next frame.
        const float energy = 0.1f + 0.8f * static_cast<float>(frame % 10) / 10.0f;
        chase.player->FlyEnergy = energy;
        Frames(1);
        // The frame in which the game starts is left out of the comparison.
        gaugeFollowed = gaugeFollowed && (chase.StartGame || chase.FlyImage->fillAmount == energy);
        const std::string shown = Trace()["countdownText"];
        // Adds the text only when it changes, so the sixty or so frames of each digit leave one
        // character. Comparing with the last character works because each text is a single digit.
        if (shown != std::string(1, digits.back())) {
            digits += shown;
        }
        EXPECT_EQ(chase.TimeLeft, 250) << "the clock waits for the countdown";
        // Overwritten in each pass, so after the loop it holds the time of the frame that set
        // StartGame.
        endedAt = static_cast<float>(engine.GetTime().GameTime());
    }
    EXPECT_EQ(digits, "543210");
    EXPECT_TRUE(gaugeFollowed);
    ASSERT_TRUE(chase.StartGame);
    EXPECT_NEAR(endedAt, 6.0f, 2.5f * kFrame);
    EXPECT_FALSE(chase.StartTimerPanl->IsActiveSelf());
    EXPECT_TRUE(chase.RoundTimerPanl->IsActiveSelf());
    EXPECT_EQ(Trace()["clockText"], "4:10");
    // Just over a second, enough for one tick of the clock and too short for two.
    Seconds(1.05f);
    EXPECT_EQ(chase.TimeLeft, 249);
    EXPECT_EQ(Trace()["clockText"], "4:09");
}

TEST_F(ChaseRound, SpawnsTheCountsAtTheWalkPointsWithDistinctSkins) {
    Load();
    Frames(2);
    Level& chase = level();
    const auto bots = engine.FindAll<Nextbot>();
    const auto humans = engine.FindAll<Humman>();
    ASSERT_EQ(bots.size(), 7u);
    ASSERT_EQ(humans.size(), 5u);
    std::set<const NextSkin*> skins;
    for (size_t i = 0; i < bots.size(); ++i) {
        skins.insert(bots[i]->GetComponent<NextBotInfo>()->nextSkin.get());
        // Pairs bot i with point i, which relies on FindAll listing the bots in the order they
        // were spawned.
        const engine::Vec3 at = chase.MovePos[i]->GetTransform().GetPosition();
        const engine::Vec3 offset = bots[i]->GetTransform().GetPosition() - at;
        // Human i starts at the same point: the crowd has already pushed the two a little apart.
        EXPECT_LT(glm::length(glm::vec2(offset.x, offset.z)), 1.0f) << i;
        EXPECT_EQ(bots[i]->GetWalkPoints(), static_cast<WalkPoints*>(&chase));
    }
    // A bot without a skin would put a null in the set, and that must not pass for one of the
    // seven.
    skins.erase(nullptr);
    EXPECT_EQ(skins.size(), 7u);
    // A skin that is handed out leaves the level's list, which is how no two bots get the same
    // one: 12 less 7 leaves 5.
    EXPECT_EQ(chase.nextSkins.size(), 12u - 7u);
}

TEST_F(ChaseRound, GameOverOnceFreezesShowsTheNextbotTallyAndCallsTheHostOnce) {
    engine::AudioSystem::Get(engine); // the mix a headless run has
    setup.roundSeconds = 3;
    Load();
    // Half a second past the six-second countdown, so about 2.5 s of the three-second round are
    // left for the hits below.
    Seconds(6.5f);
    Level& chase = level();
    ASSERT_TRUE(chase.StartGame);
    Nextbot* bot = engine.FindAll<Nextbot>().front();
    Humman* human = engine.FindAll<Humman>().front();
    for (int death = 0; death < 3; ++death) {
        // Each of these hits counts as one defeat, and the bot is alive again by the time the call
        // returns, so a single bot can bring the tally to 3.
        bot->GetHit(3);
        ASSERT_FALSE(bot->IsDead);
    }
    human->Dead();
    EXPECT_FALSE(human->IsDead);
    EXPECT_EQ(chase.NumNextBot, 3) << "humans never count";

    // The player may die meanwhile (which calls the host too): count the game-over frame's calls.
    size_t before = 0;
    // The count is refreshed in each frame that is not yet game over, so it ends as the count of
    // the frame before. The difference further down is then the calls of the game-over frame
    // alone.
    ASSERT_TRUE(RunUntil(5 * 60, [&] {
        if (!chase.IsGamoverPanl) {
            before = HostCalls(engine, "ShowYS");
        }
        return chase.IsGamoverPanl;
    }));
    EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
    // Six seconds of countdown and three of play.
    EXPECT_NEAR(engine.GetTime().GameTime(), 9.0f, 0.1f);
    EXPECT_TRUE(chase.GameOver->IsActiveSelf());
    EXPECT_FALSE(chase.RespawnPanl->IsActiveSelf());
    const size_t atGameOver = HostCalls(engine, "ShowYS");
    EXPECT_EQ(atGameOver - before, 1u);
    const nlohmann::json trace = Trace();
    EXPECT_EQ(trace["gameOver"], true);
    EXPECT_EQ(trace["timeLeft"], 0);
    EXPECT_EQ(trace["clockText"], "0:00");
    EXPECT_EQ(trace["numNextBot"], 3);
    EXPECT_EQ(trace["gameOverText"], "人类方一共击败了 3 纸片人");
    EXPECT_EQ(trace["respawnPanel"], false);
    EXPECT_TRUE(engine::AudioSystem::Get(engine).IsGroupSilenced(engine::AudioGroup::Voices))
        << "the nextbots' voices go on over the tally";
    EXPECT_FALSE(engine::AudioSystem::Get(engine).IsGroupSilenced(engine::AudioGroup::Effects));

    // Frozen, and the step does not come again however long the panel stays up.
    const double frozenAt = engine.GetTime().GameTime();
    Frames(120);
    // Exact equality is right here: at time scale 0 the 120 frames still run, but each adds
    // nothing to the game time.
    EXPECT_EQ(engine.GetTime().GameTime(), frozenAt);
    EXPECT_EQ(HostCalls(engine, "ShowYS"), atGameOver);
}

TEST_F(ChaseRound, WithEnglishChosenTheTallyIsAnEnglishLine) {
    setup.roundSeconds = 1;
    Load();
    // Chosen after the scene is loaded, so the line has to follow the current setting and not the
    // one in force when the level was built.
    SettingsState::Get(engine).Change([](GameSettings& s) { s.language = "en"; });
    ASSERT_TRUE(RunUntil(9 * 60, [&] { return level().IsGamoverPanl; }));
    EXPECT_EQ(Trace()["gameOverText"], "The humans defeated 0 nextbots");
}

TEST_F(ChaseRound, RestartAndMenuLeaveTheGameOverPanelAtNormalSpeed) {
    setup.roundSeconds = 1;
    Load();
    ASSERT_TRUE(RunUntil(9 * 60, [&] { return level().IsGamoverPanl; }));
    ASSERT_EQ(engine.GetTime().TimeScale(), 0.0f);

    ButtonAt("Game Over Panel/Restart").Click();
    // The time scale belongs to the engine and outlives the scene. Left at 0, it would freeze the
    // new round from its first frame, so the click itself has to put it back.
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f) << "before the scene is loaded again";
    Frames(2);
    EXPECT_EQ(engine.GetScenes().GetActiveScene()->GetBuildIndex(), 1);
    EXPECT_FALSE(level().IsGamoverPanl);
    EXPECT_EQ(level().TimeLeft, 1);
    EXPECT_GT(engine.GetTime().DeltaTime(), 0.0f);

    ASSERT_TRUE(RunUntil(9 * 60, [&] { return level().IsGamoverPanl; })) << "a second load ends again";
    // The button is looked up anew, since the panels of the first round went away with their
    // scene.
    ButtonAt("Game Over Panel/Menu").Click();
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(engine.GetScenes().GetActiveScene()->GetBuildIndex(), 0);
}

TEST_F(ChaseRound, TheRespawnButtonBringsTheDeadPlayerBackOnlyWhenTheVideoPays) {
    setup.nextbots = 0; // none to kill him again where he comes back
    Load();
    Seconds(6.5f);
    Level& chase = level();
    auto* body = chase.player->GetComponent<Player>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->RespawnPanl.Get(), chase.RespawnPanl.Get()) << "the level's panel is the one shown";
    body->PlayerDead();
    Seconds(1.1f);
    EXPECT_TRUE(chase.RespawnPanl->IsActiveInHierarchy());
    EXPECT_EQ(Trace()["respawnPanel"], true);
    // The player brings a respawn panel of his own; it has to stay off, or two would be up at
    // once.
    engine::GameObject* afterlife = engine.FindObject(std::string(content::kPlayerAfterlifeName));
    ASSERT_NE(afterlife, nullptr);
    EXPECT_EQ(afterlife->GetTransform()
                  .Find(std::string(content::kRespawnPanelName))
                  ->GetGameObject()
                  .IsActiveSelf(),
              false);

    ButtonAt("Respawn Panel/Respawn").Click();
    EXPECT_TRUE(body->IsDead) << "nothing happens until the host pays";
    EXPECT_EQ(HostCalls(engine, "ShowVideo"), 1u);
    // The player comes back some time after the click, so the test waits for it, for up to ten
    // seconds of frames.
    ASSERT_TRUE(RunUntil(10 * 60, [&] { return !body->IsDead; }));
    EXPECT_TRUE(chase.player->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(chase.RespawnPanl->IsActiveSelf());
    // Any walk point may be drawn, so the test looks for the closest one. The huge start value
    // gives way to the first distance measured.
    float nearest = 1e9f;
    for (const auto& point : chase.MovePos) {
        nearest = std::min(nearest, glm::distance(point->GetTransform().GetPosition(),
                                                  chase.player->GetTransform().GetPosition()));
    }
    EXPECT_LT(nearest, 0.5f) << "back at a walk point";
    EXPECT_TRUE(chase.StartGame) << "the clock ran on meanwhile";
}

// Coming back where a dangerous nextbot stands would kill him again at once: the respawn draws
// only from the walk points with none near.
TEST_F(ChaseRound, TheRespawnAvoidsWalkPointsWhereADangerousNextbotStands) {
    barePoints = 3;
    setup.nextbots = 2;
    setup.humans = 0;
    Load();
    Seconds(6.5f); // awake and dangerous
    Level& chase = level();
    auto* body = chase.player->GetComponent<Player>();
    ASSERT_NE(body, nullptr);
    body->PlayerDead();
    std::vector<Nextbot*> bots = engine.FindAll<Nextbot>();
    ASSERT_EQ(bots.size(), 2u);
    // Both at the first point (walk points are 5 m apart here): the second is within reach of
    // them too, the third is not.
    engine.GetTime().SetTimeScale(0.0f); // they stay where they are put; the video still pays
    for (Nextbot* bot : bots) {
        // Only bots that can attack make a point unfit, so the test would prove nothing if these
        // two were still harmless.
        ASSERT_TRUE(bot->IsAttack);
        bot->GetTransform().SetPosition(chase.MovePos[0]->GetTransform().GetPosition());
    }
    // Two frames in which something could still move the bots off; the check after them makes sure
    // they are where the respawn must find them.
    Frames(2);
    for (Nextbot* bot : bots) {
        ASSERT_LT(
            glm::distance(bot->GetTransform().GetPosition(), chase.MovePos[0]->GetTransform().GetPosition()),
            0.5f);
    }
    // Repeated because one good draw could be luck: picked evenly from all three points, the third
    // would come up five times running in only 1 of 243 tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        body->GetGameObject().SetActive(false);
        // Must be set again for each attempt, or RunUntil would be satisfied by its first frame,
        // before the video has paid.
        body->IsDead = true;
        ButtonAt("Respawn Panel/Respawn").Click();
        ASSERT_TRUE(RunUntil(10 * 60, [&] { return !body->IsDead; }));
        EXPECT_LT(glm::distance(chase.player->GetTransform().GetPosition(),
                                chase.MovePos[2]->GetTransform().GetPosition()),
                  0.5f)
            << "the one walk point with no nextbot near";
    }
}

TEST_F(ChaseRound, ShortOfWalkPointsOrSkinsItSpawnsWhatItCanAndSaysSoOnce) {
    struct Case {
        int points;
        std::vector<int> skins; // empty: all twelve
        size_t nextbots, humans;
        const char* nextbotLine; // "" for none
        const char* humanLine;
    };
    // The nextbots expected are the smallest of 7, the walk points and the skins, and the humans
    // the smaller of 5 and the walk points. With 8 points and 2 skins that is 2 nextbots and all 5
    // humans, so only the nextbots are reported.
    const Case cases[] = {
        {3,
         {},
         3,
         3,
         "7 nextbots asked for, but 3 walk points and 12 skins; 3 spawned",
         "5 humans asked for, but 3 walk points; 3 spawned"},
        {8, {4, 9}, 2, 5, "7 nextbots asked for, but 8 walk points and 2 skins; 2 spawned", ""},
        {0,
         {},
         0,
         0,
         "7 nextbots asked for, but 0 walk points and 12 skins; 0 spawned",
         "5 humans asked for, but 0 walk points; 0 spawned"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the lines of one load don't count towards the next.
        engine::LogCapture log;
        barePoints = c.points;
        setup.skins = c.skins;
        Load();
        Frames(3);
        EXPECT_EQ(engine.FindAll<Nextbot>().size(), c.nextbots) << c.points;
        EXPECT_EQ(engine.FindAll<Humman>().size(), c.humans) << c.points;
        // An empty expected line begins with its terminating zero, so the test on its first
        // character reads as "none" and asks for no mention. Otherwise exactly one is wanted,
        // although three frames have run.
        EXPECT_EQ(Mentions(log, "nextbots asked for"), *c.nextbotLine ? 1u : 0u) << c.points;
        EXPECT_EQ(Mentions(log, "humans asked for"), *c.humanLine ? 1u : 0u) << c.points;
        if (*c.nextbotLine) {
            EXPECT_TRUE(log.Contains(c.nextbotLine)) << c.points;
        }
        if (*c.humanLine) {
            EXPECT_TRUE(log.Contains(c.humanLine)) << c.points;
        }
    }
}

// Scenes that each hold a TimeGame object with their own interval.
struct TimedAdverts : ::testing::Test {
    engine::Engine engine;
    TimedAdverts() {
        engine::PlatformServices::Get(engine);
        for (float interval : {2.0f, 0.5f}) {
            // Scene 0 gets the 2 s interval and scene 1 the 0.5 s one. The interval is captured by
            // value, since the builder runs after the loop variable is gone.
            engine.GetScenes().AddToBuildList(
                std::to_string(interval), [interval](engine::Engine& e, engine::Scene&) {
                    e.CreateObject("Time Game").AddComponent<TimeGame>().TargetTime = interval;
                });
        }
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            engine.RunFrame(0.02f);
        }
    }
};

TEST_F(TimedAdverts, ALaterCopyRemovesItselfAndTheFirstKeepsItsInterval) {
    Seconds(3.0f);
    EXPECT_EQ(HostCalls(engine, "Time"), 1u); // at 2 s
    TimeGame* first = TimeGame::Instance(engine);
    ASSERT_NE(first, nullptr);
    // Only requested here; the frames that follow carry it out. In all 7.05 s pass, so an interval
    // of 2 s gives three calls. Had the later copy taken over, its 0.5 s would have added about
    // eight.
    engine.GetScenes().LoadScene(1); // its own TimeGame asks every 0.5 s
    Seconds(4.05f);
    EXPECT_EQ(TimeGame::Instance(engine), first);
    // Being persistent is what carries the first one through the scene change, with its count of
    // time intact.
    EXPECT_TRUE(first->GetGameObject().IsPersistent());
    EXPECT_EQ(engine.FindAll<TimeGame>().size(), 1u);
    EXPECT_EQ(HostCalls(engine, "Time"), 3u); // at 2, 4 and 6 s
}

TEST_F(TimedAdverts, AnIntervalThatIsNotPositiveShowsNoAdvertsAndIsReportedOnce) {
    engine::LogCapture log;
    TimeGame::Instance(engine);
    Seconds(0.1f);
    // Set while the timer is already running, after five frames with a valid interval, so the
    // value has to be checked during play and not only at the start.
    TimeGame::Instance(engine)->TargetTime = 0.0f;
    Seconds(1.0f);
    EXPECT_EQ(HostCalls(engine, "Time"), 0u);
    // Fifty frames run with the bad interval, and one line is all they may leave in the log.
    EXPECT_EQ(Mentions(log, "is not positive"), 1u);
}

} // namespace
