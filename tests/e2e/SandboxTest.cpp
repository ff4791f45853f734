// The sandbox map in-process, as a player plays it through its panels: the spawn menu places
// three nextbots and two allies in front of him, the fight starts, the dead are destroyed and
// the trace counts them; the paid ally comes with the desktop host's reward; clearing empties the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/maps/MapSceneBuilder.h"
#include "content/sandbox/SandboxScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionContext.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/AI.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/host/ADManager.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/Loot.h"
#include "game/modes/PauseMenu.h"
#include "game/modes/SandboxLevel.h"
#include "game/modes/SandboxPanelKeys.h"
#include "game/settings/SettingsState.h"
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

// Placed in a row from one spot, each new character stands on the floor beside the others,
// not inside them: the first keeps the point ahead, the rest the free ground nearest it. Boxes
// are measured as the physics world has them (their solid boxes, as placed this frame).
TEST_F(SandboxPlay, PlacementsInARowStandApartOnTheGround) {
    auto* level = engine.FindObject("Sandbox Level")->GetComponent<SandboxLevel>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->player);
    const engine::Transform& eye = level->player->GetTransform();
    const engine::Vec3 ahead = eye.GetPosition() + SandboxLevel::kPlaceDistance * eye.Forward();

    Click("Game Panel/Spawn");
    const char* buttons[] = {"Nextbot 0", "Nextbot 3", "Ally 0", "Nextbot 5", "Ally 1", "Box 0", "Nextbot 1"};
    for (const char* button : buttons) {
        Click(std::string("Game Panel/Spawn Menu/") + button);
    }
    std::vector<engine::GameObject*> placed;
    for (const auto& bot : level->NextBots) {
        placed.push_back(&bot->GetGameObject());
    }
    for (const auto& ally : level->Alliess) {
        placed.push_back(&ally->GetGameObject());
    }
    for (const auto& item : level->Items) {
        placed.push_back(item.Get());
    }
    ASSERT_EQ(placed.size(), std::size(buttons));

    struct Box {
        engine::Vec3 low, high;
    };
    std::vector<Box> boxes;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(engine);
    for (engine::GameObject* object : placed) {
        const engine::Vec3 at = object->GetTransform().GetPosition();
        const auto* box = object->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << object->GetName();
        const engine::Vec3 half = 0.5f * box->GetSize();
        boxes.push_back({at + box->GetCenter() - half, at + box->GetCenter() + half});
        engine::RaycastHit ground;
        ASSERT_TRUE(world.Raycast(at + engine::Vec3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}, ground, 3.0f))
            << object->GetName() << " has no floor under it";
        EXPECT_NEAR(at.y, ground.point.y, 0.1f) << object->GetName() << " is not on the ground";
        EXPECT_LT(glm::length(engine::Vec3(at.x - ahead.x, 0.0f, at.z - ahead.z)), 6.0f)
            << object->GetName() << " went far from the point ahead";
    }
    const engine::Vec3 first = placed.front()->GetTransform().GetPosition();
    EXPECT_NEAR(first.x, ahead.x, 1e-3f) << "the first keeps the point ahead while it is free";
    EXPECT_NEAR(first.z, ahead.z, 1e-3f);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const bool apart = glm::any(glm::lessThanEqual(boxes[i].high, boxes[j].low)) ||
                               glm::any(glm::lessThanEqual(boxes[j].high, boxes[i].low));
            EXPECT_TRUE(apart) << placed[i]->GetName() << " overlaps " << placed[j]->GetName();
        }
    }
}

// The spawn-menu key frees the cursor without pausing, and each way of closing the menu locks
// the cursor again without opening the pause menu; Esc from play still pauses.
TEST_F(SandboxPlay, TheSpawnMenuKeyFreesTheCursorWithoutPausingAndEachCloserLocksItAgain) {
    auto* keys = engine.FindObject("Sandbox Level")->GetComponent<SandboxPanelKeys>();
    ASSERT_NE(keys, nullptr);
    Vantor::Tessark::Character* character = keys->level->player.Get();
    auto* pause = engine.FindObject(content::PauseMenu::kObjectName)->GetComponent<content::PauseMenu>();
    engine::GameObject& menu = *keys->spawnMenu.Get();
    engine::InputActionContext press;
    press.phase = engine::InputActionPhase::Performed;

    const std::pair<const char*, std::function<void()>> closers[] = {
        {"the key again", [&] { keys->OnSpawnMenu(press); }},
        {"Esc", [&] { character->OnLockCursor(press); }},
        {"a click into the view", [&] { character->LockCursor(); }},
    };
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        keys->OnSpawnMenu(press);
        Frames(2);
        EXPECT_TRUE(menu.IsActiveSelf());
        EXPECT_FALSE(character->IsCursorLocked());
        EXPECT_FALSE(pause->IsOpen());
        EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
        close();
        Frames(2);
        EXPECT_FALSE(menu.IsActiveSelf());
        EXPECT_TRUE(character->IsCursorLocked());
        EXPECT_FALSE(pause->IsOpen());
    }
    character->OnLockCursor(press); // Esc in play
    Frames(2);
    EXPECT_TRUE(pause->IsOpen());
    keys->OnSpawnMenu(press);
    Frames(1);
    EXPECT_FALSE(menu.IsActiveSelf()) << "no spawn menu while paused";
}

// The sandbox's rack has the physics gun: walking into its pickup puts it in his hands (slot
// 13 of the inventory), and a weapon of every family lies beside it.
TEST_F(SandboxPlay, TheRackBesideTheSpawnHandsOutThePhysicsGun) {
    engine::GameObject* rack = engine.FindObject("Weapon Rack");
    ASSERT_NE(rack, nullptr);
    std::vector<Loot::Type> types;
    Loot* physicsGun = nullptr;
    for (engine::Transform* child : rack->GetTransform().GetChildren()) {
        auto* loot = child->GetGameObject().GetComponent<Loot>();
        ASSERT_NE(loot, nullptr);
        types.push_back(loot->_type);
        EXPECT_FALSE(loot->_adPickup) << "the sandbox's rack is free";
        if (loot->_type == Loot::Type::Weapon_13) {
            physicsGun = loot;
        }
    }
    EXPECT_EQ(types.size(), 10u);
    ASSERT_NE(physicsGun, nullptr);
    const auto weapon = [&] {
        nlohmann::json now;
        engine.GetTrace().Write(now);
        return now["player"]["weaponIndex"].get<int>();
    };
    ASSERT_NE(weapon(), 13) << "he starts with another";

    auto* level = engine.FindObject("Sandbox Level")->GetComponent<SandboxLevel>();
    level->player->GetTransform().SetPosition(physicsGun->GetTransform().GetPosition());
    ASSERT_TRUE(RunUntil(3.0f, [&] { return weapon() == 13; })) << "the physics gun is not in his hands";
    EXPECT_FALSE(physicsGun->GetGameObject().IsActiveSelf()) << "the pickup is taken";
}

// "Get in", shown at the car's door, lies where the open spawn menu has its crate button: the
// menu is over it and takes the click; closed, "Get in" has it again.
TEST_F(SandboxPlay, TheOpenSpawnMenuIsOverGetIn) {
    auto* level = engine.FindObject("Sandbox Level")->GetComponent<SandboxLevel>();
    engine::Transform& panels = engine.FindObject(std::string(content::kSandboxPanelsName))->GetTransform();
    engine::GameObject& crate = panels.Find("Game Panel/Spawn Menu/Box 0")->GetGameObject();
    level->CarInBtn->SetActive(true);
    Click("Game Panel/Spawn");
    engine::UiSystem& ui = engine::UiSystem::Get(engine);
    const engine::UiSystem::Element* getIn = ui.FindElement(*level->CarInBtn);
    const engine::UiSystem::Element* box = ui.FindElement(crate);
    ASSERT_TRUE(getIn && box);
    const engine::Vec2 overlap =
        0.5f * (glm::max(getIn->rect.min, box->rect.min) + glm::min(getIn->rect.Max(), box->rect.Max()));
    ASSERT_TRUE(getIn->rect.Contains(overlap) && box->rect.Contains(overlap)) << "they no longer overlap";
    EXPECT_EQ(ui.HitTest(overlap), &crate);
    Click("Game Panel/Spawn");
    EXPECT_EQ(ui.HitTest(overlap), level->CarInBtn.Get());
}

// Every text on the sandbox's canvases (its panels, the player's display, touch controls and pause
// menu, shown or not) follows a language chosen mid-game, and comes back when it is chosen again.
TEST_F(SandboxPlay, EveryTextFollowsALanguageChosenMidGame) {
    const auto chinese = [this] {
        std::vector<std::string> found;
        for (engine::Text* text : engine.FindAll<engine::Text>(true)) {
            // Any character of the CJK blocks starts with a byte of 0xE3..0xE9 in UTF-8.
            if (std::any_of(text->text.begin(), text->text.end(), [](char c) {
                    const auto byte = static_cast<unsigned char>(c);
                    return byte >= 0xE3 && byte <= 0xE9;
                })) {
                found.push_back(text->GetGameObject().GetName() + ": " + text->text);
            }
        }
        return found;
    };
    ASSERT_FALSE(chinese().empty()) << "the default language shows no Chinese: the check looks at nothing";
    SettingsState::Get(engine).Change([](GameSettings& s) { s.language = "en"; });
    Frames(1);
    EXPECT_EQ(chinese(), std::vector<std::string>{}) << "left in Chinese with English chosen";

    struct Case {
        const char* path; // under the sandbox's panels
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"Game Panel/Spawn/Label", "Spawn", "生成 Spawn"},
        {"Game Panel/Spawn Menu/Ally 2/Label", "Ally 3 ▶", "盟友 Ally 3 ▶"},
        {"Car Panel/Left/Label", "◀ Left", "◀ 左"},
        {"Fly Gauge/Caption", "Fly", "飞行 Fly"},
    };
    engine::GameObject* panels = engine.FindObject(std::string(content::kSandboxPanelsName));
    ASSERT_NE(panels, nullptr);
    const auto shown = [&](const char* path) -> std::string {
        engine::Transform* at = panels->GetTransform().Find(path);
        engine::Text* text = at ? at->GetGameObject().GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string("(no text at ") + path + ")";
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.path), c.english);
    }
    SettingsState::Get(engine).Change([](GameSettings& s) { s.language = "zh"; });
    Frames(1);
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.path), c.chinese);
    }
}

} // namespace
