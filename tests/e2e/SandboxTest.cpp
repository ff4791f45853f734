// The sandbox map in-process, as a player plays it through its panels: the spawn menu places
// three nextbots and two allies in front of him, the fight starts, the dead are destroyed and
// the trace counts them; the paid ally comes with the desktop host's reward; clearing empties the board.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/maps/MapSceneBuilder.h"
#include "content/sandbox/SandboxScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "game/ai/AI.h"
#include "game/core/Bootstraper.h"
#include "game/host/ADManager.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/SandboxLevel.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SandboxPlay : ::testing::Test {
    engine::Engine engine;

    SandboxPlay() {
        engine::Random::Seed(20240607);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        content::SetMapSceneDecorator(engine, content::AddSandbox);
        engine.GetScenes().AddToBuildList("menu", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().AddToBuildList("sandbox",
                                          content::MapSceneBuilder::SceneForFile(
                                              paperchase::test::SourceDir() / "assets/maps/sandbox.glb"));
        engine.GetScenes().LoadScene(1);
        engine.FlushSceneRequests();
        Frames(2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            engine.RunFrame(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // A click as a script's `ui click` makes it, then the frame that follows.
    void Click(const std::string& path) {
        engine::GameObject* panels = engine.FindObject(std::string(content::kSandboxPanelsName));
        engine::Transform* found = panels ? panels->GetTransform().Find(path) : nullptr;
        ASSERT_NE(found, nullptr) << path;
        ASSERT_TRUE(found->GetGameObject().IsActiveInHierarchy()) << path << " is not on screen";
        auto* button = found->GetGameObject().GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
        Frames(1);
    }
    nlohmann::json Trace() {
        nlohmann::json frame;
        engine.GetTrace().Write(frame);
        return frame["sandbox"];
    }
    size_t Living(const char* kind) {
        size_t count = 0;
        engine.ForEachLoadedObject([&](engine::GameObject& object) {
            if (const AI* ai = object.GetComponent<AI>();
                ai && !object.IsDestroyRequested() && ai->KindName() == kind) {
                ++count;
            }
        });
        return count;
    }
};

TEST_F(SandboxPlay, PlacedSidesFightAndTheDeadAreDestroyed) {
    ASSERT_EQ(Trace(), nlohmann::json({{"nextBots", 0}, {"allies", 0}, {"items", 0}, {"inCar", false}}));
    Click("Game Panel/Spawn");
    for (const char* button : {"Game Panel/Spawn Menu/Nextbot 0", "Game Panel/Spawn Menu/Nextbot 4",
                               "Game Panel/Spawn Menu/Nextbot 4", "Game Panel/Spawn Menu/Ally 0",
                               "Game Panel/Spawn Menu/Ally 1", "Game Panel/Spawn Menu/Box 0"}) {
        Click(button);
    }
    Click("Game Panel/Spawn Menu/Ally 2"); // paid: nothing until the host rewards
    EXPECT_EQ(Trace(), nlohmann::json({{"nextBots", 3}, {"allies", 2}, {"items", 1}, {"inCar", false}}));
    EXPECT_EQ(Living("nextbot"), 3u);
    EXPECT_EQ(Living("ally"), 2u);
    Click("Game Panel/Spawn");

    // The desktop host pays its rewarded video 3 s later.
    ASSERT_TRUE(RunUntil(5.0f, [&] { return Trace()["allies"] == 3; }))
        << "the paid ally comes with the reward";
    Frames(60);
    EXPECT_EQ(Living("ally"), 3u) << "nothing fights before the start";
    EXPECT_EQ(Living("nextbot"), 3u);
    Click("Game Panel/Start Fight");
    const bool someDied = RunUntil(20.0f, [&] {
        const nlohmann::json now = Trace();
        return now["allies"].get<int>() < 3 || now["nextBots"].get<int>() < 3;
    });
    ASSERT_TRUE(someDied) << Trace();
    Frames(1);
    const nlohmann::json after = Trace();
    EXPECT_EQ(Living("nextbot"), after["nextBots"].get<size_t>()) << "the dead are destroyed";
    EXPECT_EQ(Living("ally"), after["allies"].get<size_t>());

    Click("Game Panel/Clear");
    Frames(1);
    EXPECT_EQ(Trace(), nlohmann::json({{"nextBots", 0}, {"allies", 0}, {"items", 0}, {"inCar", false}}));
    EXPECT_EQ(Living("nextbot") + Living("ally"), 0u);
}

// The driving panel's held buttons set the car's axes while held and let go of them when
// released or when he gets out; they leave alone what the arrow keys set while none is held.
TEST_F(SandboxPlay, DrivingButtonsHoldTheAxesAndLeaveTheKeysAlone) {
    auto* level = engine.FindObject("Sandbox Level")->GetComponent<SandboxLevel>();
    ASSERT_NE(level, nullptr);
    level->SpawanCar(0);
    ADManager::Instance(engine).RewardCallBack();
    Frames(1);
    level->InCar();
    ASSERT_TRUE(level->IsIncar);
    CarUserControl* car = level->Car->GetComponentInChildren<CarUserControl>(true);
    engine::Transform& panel = engine.FindObject(std::string(content::kSandboxPanelsName))->GetTransform();
    const auto button = [&](const char* name) {
        return panel.Find(std::string("Car Panel/") + name)->GetGameObject().GetComponent<engine::Button>();
    };

    car->Throttle = 1.0f; // the up arrow held
    Frames(5);
    EXPECT_EQ(car->Throttle, 1.0f) << "no button held: the key's axis stays";
    button("Brake")->SetPressed(true);
    button("Left")->SetPressed(true);
    Frames(1);
    EXPECT_EQ(car->Throttle, -1.0f);
    EXPECT_EQ(car->Light, -1.0f);
    button("Brake")->SetPressed(false);
    Frames(1);
    EXPECT_EQ(car->Throttle, 0.0f) << "released";
    EXPECT_EQ(car->Light, -1.0f) << "still steering";

    Click("Car Panel/Get Out");
    EXPECT_FALSE(level->IsIncar);
    EXPECT_EQ(car->Light, 0.0f) << "getting out lets go of the held button";
}

} // namespace
