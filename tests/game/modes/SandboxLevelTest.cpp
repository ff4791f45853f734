// The sandbox level on a bare floor, with the real nextbot, ally and player templates, physics,
// navigation and the host bridge (rewards answered by hand): placing, the target pickers, the
// death handlers, paid placements, the car, clearing and respawn.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/bots/AllyTemplate.h"
#include "content/bots/NextbotSkins.h"
#include "content/bots/NextbotTemplate.h"
#include "content/player/PlayerTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformServices.h"
#include "game/ai/Allies.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/Nextbot.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/host/ADManager.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/Player.h"
#include "game/modes/SandboxLevel.h"

namespace {

using engine::Vec3;

// Drives a SandboxLevel through its public calls and checks the lists, targets and active flags
// they leave behind. The fixture builds floor, level, player and a simple car in one engine, and
// time passes in a test only while Frames runs, so a check straight after a call sees what that
// call did by itself. Paid actions take two steps: the request on the level, then Reward, which
// answers through ADManager. Deaths empty the level's lists at once but destroy the objects in
// later frames, so tests hold a Ref to whatever they look at afterwards.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest makes a new fixture for each test, so the engine, the level's lists and the open
// requests never carry over from one test to the next.
struct Sandbox : ::testing::Test {
    engine::Engine engine;
    SandboxLevel* level = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* car = nullptr;     // the root, switched off until brought
    engine::GameObject* carBody = nullptr; // carries the driving input
    engine::GameObject* camera = nullptr;
    engine::GameObject* exit = nullptr;
    engine::GameObject* carPanel = nullptr;
    engine::GameObject* gamePanel = nullptr;
    // The level stores a pointer to this template in BoxsObj, so it has to outlive SetUp and is a
    // member rather than a local.
    const engine::Template box{"Box", [](engine::GameObject&) {}};

    // The seed comes first so that the random numbers drawn while building and playing are the
    // same on each run.
    void SetUp() override {
        engine::Random::Seed(7);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        // The batch lives until SetUp returns, so every object below is created and wired to the
        // level within its scope.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& floor = engine.CreateObject("Floor");
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0. The player starts 5
        // cm above it.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({120.0f, 1.0f, 120.0f});
        floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.5f;

        level = &engine.CreateObject("Sandbox").AddComponent<SandboxLevel>();
        level->NextbotPrefabs = &content::NextbotTemplate();
        // Fills indices 0 to 2 of both lists. The out-of-range test relies on 3 being the first
        // skin index past the end.
        for (int i = 0; i < 3; ++i) {
            level->nextSkins.push_back(content::NextbotSkin(i));
            level->Monitor.push_back(&content::AllyTemplate(i));
        }
        level->BoxsObj.push_back(&box);
        player = &engine.Instantiate(content::PlayerTemplate(), {0, 0.05f, 0}, engine::math::kIdentity);
        level->player = player->GetComponent<Vantor::Tessark::Character>();

        // A stand-in car: a root, its body with the driving input, camera and exit point.
        car = &engine.CreateObject("Car Root");
        carBody = &engine.CreateObject("Car", &car->GetTransform());
        auto& control = carBody->AddComponent<CarUserControl>();
        camera = &engine.CreateObject("CarCamear", &carBody->GetTransform());
        camera->SetActive(false);
        exit = &engine.CreateObject("CatOut", &carBody->GetTransform());
        // The offset sets the exit apart from the car's own position, so the clearing test can
        // tell which of the two the player was put at.
        exit->GetTransform().SetLocalPosition({-3.0f, 0.0f, 0.0f});
        control.CarCamear = camera;
        control.CatOut = exit;
        car->SetActive(false);
        level->Car = car;
        carPanel = &engine.CreateObject("Car Panel");
        carPanel->SetActive(false);
        gamePanel = &engine.CreateObject("Game Panel");
        level->CarPanl = carPanel;
        level->GamePanl = gamePanel;
    }

    // Each step is a fixed sixtieth of a second, so 60 frames are one simulated second however
    // long the run really takes.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    // Plays the host's answer to a watched video. One call runs all the requests still open: in
    // the paid test a single call brings both the ally and the car.
    void Reward() { ADManager::Instance(engine).RewardCallBack(); }
    AI& Last(std::vector<engine::Ref<AI>>& list) { return *list.back(); }
    // Targets are held as game objects while the lists hold AI components, so this gives the form
    // that can be compared with Tager. An empty or destroyed reference gives null.
    engine::GameObject* Node(const engine::Ref<AI>& ai) { return ai ? &ai->GetGameObject() : nullptr; }
    // Worked out anew on each call from where the player is now. After a test moves him, the point
    // moves too, 5 m along his facing.
    Vec3 Ahead() const {
        return player->GetTransform().GetPosition() + 5.0f * player->GetTransform().Forward();
    }
    // Writes the whole engine trace and keeps only the level's section. If the section were
    // absent, the lookup would yield a JSON null and the comparison would fail rather than throw.
    nlohmann::json Trace() {
        nlohmann::json frame;
        engine.GetTrace().Write(frame);
        return frame["sandbox"];
    }
};

TEST_F(Sandbox, PlacedThingsStandAroundThePointAheadAndWaitHarmlessUntilTheFight) {
    Frames(1);
    level->SpawanNextBotPrefabs(0);
    level->SpawanMonitor(0);
    level->SpawanBox(0);
    ASSERT_EQ(level->NextBots.size(), 1u);
    ASSERT_EQ(level->Alliess.size(), 1u);
    ASSERT_EQ(level->Items.size(), 1u);
    // The first takes the point ahead; the ally the free ground next to it. This box has no
    // solid shape to keep apart, so it stays on the point.
    const auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); };
    const Vec3 first = Node(level->NextBots[0])->GetTransform().GetPosition();
    EXPECT_LT(flat(first, Ahead()), 0.01f);
    const Vec3 ally = Node(level->Alliess[0])->GetTransform().GetPosition();
    EXPECT_GT(flat(ally, first), 1.0f) << "the ally stands in the nextbot";
    EXPECT_LT(flat(ally, Ahead()), 4.0f);
    EXPECT_LT(glm::distance(level->Items[0]->GetTransform().GetPosition(), Ahead()), 0.01f);
    // 360 frames are six simulated seconds.
    Frames(6 * 60); // longer than a chase nextbot's wake-up
    for (AI* ai : {level->NextBots[0].Get(), level->Alliess[0].Get()}) {
        EXPECT_EQ(ai->roleState, RoleState::SandboxNone);
        EXPECT_FALSE(ai->IsAttack);
    }
    EXPECT_FALSE(level->Alliess[0]->Tager) << "no target asked for before the fight";
    // The whole section is compared, so a key added to the level's trace has to be added here as
    // well.
    EXPECT_EQ(Trace(), nlohmann::json({{"nextBots", 1}, {"allies", 1}, {"items", 1}, {"inCar", false}}));
}

TEST_F(Sandbox, WithoutAlliesNextbotsGoForThePlayerWhoDiesOnlyByTouch) {
    Frames(1);
    level->SpawanNextBotPrefabs(0);
    level->SpawanNextBotPrefabs(1);
    level->AllAIStartGame();
    // No frame has run since AllAIStartGame, so role and target must be set inside that call and
    // not on the AI's next update.
    for (const engine::Ref<AI>& bot : level->NextBots) {
        EXPECT_EQ(bot->roleState, RoleState::Attack);
        EXPECT_EQ(bot->Tager.Get(), player);
    }
    auto* body = player->GetComponent<Player>();
    // The strikes land without a frame in between, so no nextbot can reach him meanwhile and a
    // death here could come only from GetHit.
    for (int strike = 0; strike < 5; ++strike) {
        body->GetHit(1);
    }
    EXPECT_FALSE(body->IsDead) << "strikes do not hurt the player";
    bool died = false;
    // Steps one frame at a time, stops at his death and gives up after 480 frames, eight seconds.
    for (int frame = 0; frame < 8 * 60 && !died; ++frame) {
        Frames(1);
        died = body->IsDead;
    }
    EXPECT_TRUE(died) << "the nextbots run into him";
    EXPECT_FALSE(player->IsActiveSelf());
}

TEST_F(Sandbox, AlliesWithNoNextbotAskEveryFrameAndFindALaterOneAtOnce) {
    Frames(1);
    level->SpawanMonitor(0);
    level->SpawanMonitor(1);
    level->AllAIStartGame();
    Frames(30);
    for (const engine::Ref<AI>& ally : level->Alliess) {
        EXPECT_EQ(ally->roleState, RoleState::Attack);
        EXPECT_FALSE(ally->Tager);
    }
    // This nextbot arrives after the start call, so nobody has told it to fight. The allies are
    // already in the attack role with an empty target and must pick it up within one frame.
    level->SpawanNextBotPrefabs(2);
    Frames(1);
    for (const engine::Ref<AI>& ally : level->Alliess) {
        EXPECT_EQ(ally->Tager.Get(), Node(level->NextBots[0]));
    }
    EXPECT_EQ(level->NextBots[0]->roleState, RoleState::SandboxNone) << "harmless until the next press";
    EXPECT_FALSE(level->NextBots[0]->IsAttack);
}

TEST_F(Sandbox, AllNextbotsGoForTheFirstAllyAndForTheNextWhenItDies) {
    Frames(1);
    level->SpawanMonitor(0);
    level->SpawanMonitor(1);
    // The allies walk off so the nextbots, placed where they stood, do not reach them at once.
    for (const engine::Ref<AI>& ally : level->Alliess) {
        ally->GetTransform().SetPosition(ally->GetTransform().GetPosition() + Vec3(0, 0, 15));
    }
    level->SpawanNextBotPrefabs(0);
    level->SpawanNextBotPrefabs(0);
    level->AllAIStartGame();
    engine::GameObject* first = Node(level->Alliess[0]);
    engine::GameObject* second = Node(level->Alliess[1]);
    for (const engine::Ref<AI>& bot : level->NextBots) {
        EXPECT_EQ(bot->Tager.Get(), first);
    }
    for (const engine::Ref<AI>& ally : level->Alliess) {
        EXPECT_EQ(ally->Tager.Get(), Node(level->NextBots[0])) << "the oldest nextbot";
    }
    // The Ref is taken while the ally still lives. The raw pointer could not show later that the
    // object is gone, whereas the Ref turns empty.
    const engine::Ref<engine::GameObject> dying(first);
    // One hit above the tuned number kills in a single call. The list must already be one shorter
    // before any frame runs.
    level->Alliess[0]->GetHit(Allies::Tuning().hitsToSurvive + 1);
    ASSERT_EQ(level->Alliess.size(), 1u);
    EXPECT_EQ(Node(level->Alliess[0]), second);
    // Gives the destruction and the nextbots' new choice of target time to happen.
    Frames(2);
    EXPECT_FALSE(dying) << "the dead are destroyed";
    for (const engine::Ref<AI>& bot : level->NextBots) {
        EXPECT_EQ(bot->Tager.Get(), second);
    }
    // A dead nextbot leaves the list the same way, and the allies move on to the next.
    engine::GameObject* nextbot = Node(level->NextBots[1]);
    level->NextBots[0]->GetHit(Nextbot::Tuning().hitsToSurvive + 1);
    Frames(2);
    ASSERT_EQ(level->NextBots.size(), 1u);
    EXPECT_EQ(level->Alliess[0]->Tager.Get(), nextbot);
}

TEST_F(Sandbox, OneSkinDressesAnyNumberOfNextbots) {
    for (int i = 0; i < 4; ++i) {
        level->SpawanNextBotPrefabs(1);
    }
    ASSERT_EQ(level->NextBots.size(), 4u);
    for (const engine::Ref<AI>& bot : level->NextBots) {
        EXPECT_EQ(bot->GetComponent<NextBotInfo>()->nextSkin, content::NextbotSkin(1));
    }
    EXPECT_EQ(level->nextSkins.size(), 3u) << "skins are not used up";
}

TEST_F(Sandbox, TheThirdAllyAndTheCarComeOnlyWithAReward) {
    Frames(1);
    level->SpawanMonitor(SandboxLevel::kPaidMonitor);
    level->SpawanCar(0);
    Frames(2);
    EXPECT_TRUE(level->Alliess.empty());
    EXPECT_FALSE(car->IsActiveSelf());
    // One reward answers both open requests, the ally's and the car's.
    Reward();
    ASSERT_EQ(level->Alliess.size(), 1u);
    EXPECT_TRUE(car->IsActiveSelf());
    EXPECT_LT(glm::distance(car->GetTransform().GetPosition(), Ahead()), 0.01f);

    // A second reward moves the same car in front of the player again.
    player->GetTransform().SetPosition({10.0f, 0.05f, 0.0f});
    // Only the car is asked for this time. If the first ally request were still open, this reward
    // would place a second ally and the count below would be 2.
    level->SpawanCar(0);
    Reward();
    EXPECT_TRUE(car->IsActiveSelf());
    EXPECT_LT(glm::distance(car->GetTransform().GetPosition(), Ahead()), 0.01f);
    EXPECT_EQ(level->Alliess.size(), 1u) << "a paid request runs once";
}

TEST_F(Sandbox, ClearingWhileDrivingPutsThePlayerOutAtTheExitBeforeTheCarGoes) {
    Frames(1);
    level->SpawanCar(0);
    Reward();
    level->InCar();
    EXPECT_TRUE(level->IsIncar);
    EXPECT_FALSE(player->IsActiveSelf());
    EXPECT_TRUE(camera->IsActiveSelf());
    EXPECT_TRUE(carPanel->IsActiveSelf());
    EXPECT_FALSE(gamePanel->IsActiveSelf());
    EXPECT_EQ(Trace()["inCar"], true);

    level->SpawanNextBotPrefabs(0);
    level->SpawanMonitor(1);
    level->SpawanBox(0);
    engine::GameObject& extra = engine.CreateObject("Spare Car");
    // CarAll stands for cars listed by the scene. Clearing destroys the object but leaves the
    // entry, so the size stays 1 while its reference goes empty.
    level->CarAll.emplace_back(&extra);
    // References are copied out before clearing, since CleanObjs empties the lists they come from.
    const std::vector<engine::Ref<engine::GameObject>> placed{
        Node(level->NextBots[0]), Node(level->Alliess[0]), level->Items[0], &extra};
    // Only the body moves and the root stays. The exit hangs on the body, so in the root's space
    // it is now at (4 - 3, 0, 30) = (1, 0, 30).
    carBody->GetTransform().SetLocalPosition({4.0f, 0.0f, 30.0f}); // driven off
    // Must be read before CleanObjs, which sets the body back to the root and carries the exit
    // point with it.
    const Vec3 exitAt = exit->GetTransform().GetPosition();

    level->CleanObjs();
    EXPECT_FALSE(level->IsIncar);
    EXPECT_TRUE(player->IsActiveSelf());
    EXPECT_LT(glm::distance(player->GetTransform().GetPosition(), exitAt), 0.01f);
    EXPECT_FALSE(camera->IsActiveSelf());
    EXPECT_FALSE(carPanel->IsActiveSelf());
    EXPECT_TRUE(gamePanel->IsActiveSelf());
    EXPECT_FALSE(car->IsActiveSelf());
    EXPECT_EQ(carBody->GetTransform().GetLocalPosition(), Vec3(0.0f));
    EXPECT_TRUE(level->NextBots.empty() && level->Alliess.empty() && level->Items.empty());
    Frames(1);
    for (const auto& object : placed) {
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(level->CarAll.size(), 1u) << "the scene's list keeps its entries";
}

TEST_F(Sandbox, RespawnWaitsForTheRewardAndComesBackAtTheSpawnPoint) {
    engine::GameObject& spawn = engine.CreateObject("Spawn");
    spawn.GetTransform().SetPosition({6.0f, 0.05f, -4.0f});
    level->PlayerSpawnPoint = &spawn;
    engine::GameObject& panel = engine.CreateObject("Respawn Panel");
    level->RespawnPanl = &panel;
    Frames(1);
    player->GetComponent<Player>()->PlayerDead();
    Frames(70);
    // The request alone must change nothing: he is still inactive two frames later, until the
    // reward arrives.
    level->PlayerSpawan();
    Frames(2);
    EXPECT_FALSE(player->IsActiveSelf());
    Reward();
    EXPECT_TRUE(player->IsActiveSelf());
    EXPECT_FALSE(player->GetComponent<Player>()->IsDead);
    EXPECT_LT(glm::distance(player->GetTransform().GetPosition(), spawn.GetTransform().GetPosition()), 0.01f);
    EXPECT_FALSE(panel.IsActiveSelf());
}

// Respawn mashed while dead: every press asks for a video, the first reward runs them all and
// he comes back once; a respawn paid while he lives (or drives) moves nothing.
TEST_F(Sandbox, MashedRespawnComesBackOnceAndOnePaidWhileAliveMovesNothing) {
    engine::GameObject& spawn = engine.CreateObject("Spawn");
    spawn.GetTransform().SetPosition({6.0f, 0.05f, -4.0f});
    level->PlayerSpawnPoint = &spawn;
    Frames(1);
    auto* body = player->GetComponent<Player>();
    body->PlayerDead();
    // Leaves five open requests for the single reward below to run.
    for (int press = 0; press < 5; ++press) {
        level->PlayerSpawan();
    }
    Reward();
    EXPECT_TRUE(player->IsActiveSelf());
    EXPECT_FALSE(body->IsDead);
    Frames(2);
    const Vec3 walked{-3.0f, 0.05f, 8.0f};
    player->GetTransform().SetPosition(walked);
    level->PlayerSpawan();
    Reward();
    EXPECT_LT(glm::distance(player->GetTransform().GetPosition(), walked), 0.01f);

    level->SpawanCar(0);
    Reward();
    level->InCar();
    // In the car he is inactive but not dead, so a respawn cannot take an inactive player for a
    // dead one.
    level->PlayerSpawan();
    Reward();
    EXPECT_FALSE(player->IsActiveSelf()) << "still in the car";
    EXPECT_TRUE(level->IsIncar);
}

// Killed at the spawn point by a nextbot that stays there, he respawns into it: the respawn gives
// him a moment to get away instead of another death for every advert watched. Later touches kill.
TEST_F(Sandbox, ARespawnOntoItsKillerGivesHimAMomentToGetAway) {
    engine::GameObject& spawn = engine.CreateObject("Spawn");
    level->PlayerSpawnPoint = &spawn;
    Frames(1);
    level->SpawanNextBotPrefabs(0);
    level->AllAIStartGame();
    auto* body = player->GetComponent<Player>();
    for (int frame = 0; frame < 8 * 60 && !body->IsDead; ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(body->IsDead);
    Frames(60);
    // Moves the spawn point onto the nextbot's present place, so he comes back already touching
    // it.
    spawn.GetTransform().SetPosition(level->NextBots[0]->GetTransform().GetPosition());
    level->PlayerSpawan();
    Reward();
    Frames(60);
    EXPECT_FALSE(body->IsDead) << "not killed again on arrival";
    EXPECT_TRUE(level->NextBots[0]->IsAttack);

    // Past the moment, a new touch kills as before.
    Frames(static_cast<int>(Player::kRespawnGrace * 60.0f));
    player->GetTransform().SetPosition(level->NextBots[0]->GetTransform().GetPosition() + Vec3(8, 0, 0));
    bool died = false;
    for (int frame = 0; frame < 8 * 60 && !died; ++frame) {
        Frames(1);
        died = body->IsDead;
    }
    EXPECT_TRUE(died);
}

TEST_F(Sandbox, AnIndexPastTheListPlacesNothingAndSaysWhich) {
    engine::LogCapture log;
    // Three skins make 3 the first bad index, one box makes 1 the first bad one, and -1 covers the
    // negative side.
    level->SpawanNextBotPrefabs(3);
    level->SpawanMonitor(-1);
    level->SpawanBox(1);
    EXPECT_TRUE(level->NextBots.empty() && level->Alliess.empty() && level->Items.empty());
    EXPECT_TRUE(log.Contains("nextbot skin 3"));
    EXPECT_TRUE(log.Contains("ally -1"));
    EXPECT_TRUE(log.Contains("box 1"));
}

// Place, fight, drive, clear, again and again: whatever the deaths leave behind (effects, voices,
// ragdolls) is gone by the next placement, so each round ends where the one before ended.
TEST_F(Sandbox, RoundsOfPlaceFightClearLeaveNothingBehind) {
    Frames(1);
    struct Held {
        size_t objects, sources;
    };
    // Counts all live engine objects as well as audio sources, so a leftover of a kind not named
    // here still shows up in the first number.
    const auto held = [&] {
        return Held{engine::ObjectRegistry::LiveCount(), engine.FindAll<engine::AudioSource>(true).size()};
    };
    std::vector<Held> after;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            // Skins run 0, 1, 2, 0 and allies 0, 1, 0, 1. That keeps to the allies placed without
            // a reward and makes eight fighters, so fewer than eight later means that some died.
            level->SpawanNextBotPrefabs(i % 3);
            level->SpawanMonitor(i % 2);
        }
        level->SpawanBox(0);
        level->SpawanCar(0);
        Reward();
        level->InCar(); // cleared while he drives
        ASSERT_TRUE(level->IsIncar);
        level->AllAIStartGame();
        Frames(20 * 60);
        EXPECT_LT(level->NextBots.size() + level->Alliess.size(), 8u)
            << "some died in the fight, round " << round;
        level->CleanObjs();
        Frames(20 * 60); // longer than any body or effect stays
        after.push_back(held());
    }
    // Later rounds are measured against the end of the first, not against the untouched level, so
    // anything set up once during round 0 and kept is allowed.
    for (size_t round = 1; round < after.size(); ++round) {
        EXPECT_EQ(after[round].objects, after[0].objects) << "round " << round;
        EXPECT_EQ(after[round].sources, after[0].sources) << "round " << round;
    }
}

} // namespace
