// The way round the game: the menu, a chase round behind the loading screen, its game over, and
// back to the menu at normal speed, ready to load the next game.

#include <gtest/gtest.h>

#include "content/level/ChaseLevel.h"
#include "content/menu/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Bootstraper.h"
#include "game/menu/MenuManager.h"
#include "game/modes/Level.h"

namespace {

// A tiny level with a one-second round lets the test drive the whole loop through clicks on UI
// paths. Scenes are told apart by build index, which follows the order of registration: 0 is the
// menu, 1 the sandbox and 2 the round. The loop runs twice in one engine, so anything the first
// trip leaves behind, such as stopped time, would show in the second.
void BuildShortRound(engine::Engine& engine, engine::Scene&) {
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>();
    content::ChaseLevelSetup setup;
    engine::GameObject& point = engine.CreateObject("Walk Point");
    point.GetTransform().SetPosition({3.0f, 0.0f, 3.0f});
    setup.walkPoints.push_back(&point);
    setup.playerSpawn = {0.0f, 1.0f, 0.0f};
    // With no nextbots to chase the player, the round is left to run out on its clock.
    setup.nextbots = 0;
    setup.humans = 0;
    setup.roundSeconds = 1;
    content::AddChaseLevel(engine, setup);
}

TEST(SceneFlow, FromTheMenuToAChaseRoundsGameOverAndBackAtNormalSpeed) {
    engine::Engine engine;
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine.GetScenes().AddToBuildList("menu", content::BuildMenuScene);
    // Holds index 1 so that the round lands on 2, the index the test waits for.
    engine.GetScenes().AddToBuildList("sandbox", BuildShortRound);
    engine.GetScenes().AddToBuildList("round", BuildShortRound);
    engine.GetScenes().LoadScene(0);
    engine.FlushSceneRequests();
    const auto frame = [&] { engine.RunFrame(1.0f / 20.0f); };
    const auto scene = [&] { return engine.GetScenes().GetActiveScene()->GetBuildIndex(); };
    const auto click = [&](const std::string& path) {
        EXPECT_EQ(engine::UiSystem::Get(engine).ClickPath(path), "") << path;
    };

    for (int trip = 0; trip < 2; ++trip) {
        frame();
        click("Menu Canvas/Start");
        // At 20 frames a second this allows 12 s for the loading screen before the assertion below
        // reports failure.
        for (int i = 0; i < 20 * 12 && scene() != 2; ++i) {
            frame();
        }
        ASSERT_EQ(scene(), 2) << "trip " << trip;
        // A countdown of 6 s, then the 1 s round.
        Level* level = engine.FindFirstActive<Level>();
        ASSERT_NE(level, nullptr);
        // Countdown and round need about 7 s, or 140 frames; the limit is 200.
        for (int i = 0; i < 20 * 10 && !level->IsGamoverPanl; ++i) {
            frame();
        }
        ASSERT_TRUE(level->IsGamoverPanl);
        EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
        // Time is stopped here, so the button and the scene change must work without game time
        // advancing.
        click("Chase Level Panels/Game Over Panel/Menu");
        frame();
        ASSERT_EQ(scene(), 0) << "trip " << trip;
        EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
    }
}

} // namespace
