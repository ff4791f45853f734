// The levels' pause menu: it freezes the round and gives back the time scale it found, restart
// and menu leave normal speed, Esc backs out one level at a time, and no mashing of keys and
// clicks leaves the game frozen without the menu or running under it. The player's settings reach
// his camera, field of view and touch controls.

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "content/player/PlayerTemplate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Cursor.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/character/CameraLook.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/input/IA_Player.h"
#include "game/modes/PauseMenu.h"
#include "game/settings/SettingsState.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kButtons = "Pause Menu/Shade/Buttons/";

struct Level : ::testing::Test {
    engine::Engine engine;

    Level() {
        engine::InputSystem& input = engine::InputSystem::Get(engine);
        input.SetDefaultActions(IA_Player::LoadPlayerAsset({}));
        input.GetDefaultActions()->Enable();
        Vantor::Tessark::Bootstraper::Initialize(engine);
        SettingsState::Get(engine).Use(GameSettings{}); // in memory: no file
        engine.GetScenes().AddToBuildList("menu", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().AddToBuildList("level", [](engine::Engine& e, engine::Scene&) {
            e.CreateObject("Ground").AddComponent<engine::BoxCollider>();
            e.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        });
        engine.GetScenes().LoadScene(1);
        engine.FlushSceneRequests();
        Frames(3);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    void Key(const std::string& line) {
        const auto parsed = engine::ParseInputScript("0 key " + line);
        engine.GetScriptRouter().Dispatch(parsed.events.at(0));
    }
    // A press and release, one frame each.
    void Esc() {
        Key("down escape");
        Frames(1);
        Key("up escape");
        Frames(1);
    }
    std::string Click(const std::string& path) { return engine::UiSystem::Get(engine).ClickPath(path); }

    content::PauseMenu& Menu() { return *engine.FindFirstActive<content::PauseMenu>(); }
    Vantor::Tessark::Character& Player() { return *engine.FindFirstActive<Vantor::Tessark::Character>(); }
    float Scale() { return engine.GetTime().TimeScale(); }
    bool Shown(const char* path) {
        engine::GameObject* root = engine.FindObject("Pause Menu");
        engine::Transform* at = root ? root->GetTransform().Find(path) : nullptr;
        return at && at->GetGameObject().IsActiveInHierarchy();
    }
};

TEST_F(Level, PauseFreezesTheRoundAndResumeGivesBackTheScaleItFound) {
    engine.GetTime().SetTimeScale(0.5f);
    Esc();
    ASSERT_TRUE(Menu().IsOpen());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(engine::Cursor::Get(engine).IsLocked()) << "the cursor is free for the menu";
    EXPECT_TRUE(Shown("Shade"));
    EXPECT_TRUE(engine::AudioSystem::Get(engine).IsMuted());
    const double frozenAt = engine.GetTime().GameTime();
    Frames(30);
    EXPECT_EQ(engine.GetTime().GameTime(), frozenAt);

    ASSERT_EQ(Click(std::string(kButtons) + "Resume"), "");
    Frames(1);
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_EQ(Scale(), 0.5f) << "not 1: the scale the menu found";
    EXPECT_TRUE(Player().IsCursorLocked());
    EXPECT_TRUE(engine::Cursor::Get(engine).IsLocked());
    EXPECT_FALSE(Shown("Shade"));
    EXPECT_FALSE(engine::AudioSystem::Get(engine).IsMuted());
    Frames(1);
    EXPECT_GT(engine.GetTime().GameTime(), frozenAt);

    // Esc again resumes as well; a game already stopped (time scale 0) stays stopped.
    Esc();
    Esc();
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_EQ(Scale(), 0.5f);
    engine.GetTime().SetTimeScale(0.0f);
    Esc();
    ASSERT_TRUE(Menu().IsOpen());
    Esc();
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(Level, RestartAndMenuLeaveNormalSpeed) {
    engine.GetTime().SetTimeScale(0.25f);
    Esc();
    engine::GameObject* before = engine.FindObject("Pause Menu");
    ASSERT_EQ(Click(std::string(kButtons) + "Restart"), "");
    Click(std::string(kButtons) + "Menu"); // a second click in the same frame counts for nothing
    Frames(2);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(engine.GetScenes().GetActiveScene()->GetBuildIndex(), 1);
    EXPECT_NE(engine.FindObject("Pause Menu"), before) << "the level was built again";
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_TRUE(Player().IsCursorLocked());

    engine.GetTime().SetTimeScale(0.25f);
    Esc();
    ASSERT_EQ(Click(std::string(kButtons) + "Menu"), "");
    Frames(2);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(engine.GetScenes().GetActiveScene()->GetBuildIndex(), 0);
    EXPECT_FALSE(engine::AudioSystem::Get(engine).IsMuted());
}

TEST_F(Level, EscBacksOutOfTheSettingsAndTheQuestionToTheMenu) {
    Esc();
    ASSERT_EQ(Click(std::string(kButtons) + "Settings"), "");
    Frames(1);
    EXPECT_TRUE(Shown("Settings Screen"));
    EXPECT_FALSE(Shown("Shade"));
    Esc();
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_TRUE(Shown("Shade"));
    EXPECT_FALSE(Shown("Settings Screen"));
    EXPECT_FALSE(Player().IsCursorLocked());

    ASSERT_EQ(Click(std::string(kButtons) + "Quit"), "");
    Frames(1);
    EXPECT_TRUE(Shown("Confirm"));
    Esc();
    EXPECT_TRUE(Shown("Shade"));
    ASSERT_EQ(Click(std::string(kButtons) + "Quit"), "");
    Frames(1);
    ASSERT_EQ(Click("Pause Menu/Confirm/No"), "");
    Frames(1);
    EXPECT_TRUE(Shown("Shade"));
    EXPECT_FALSE(engine.IsQuitRequested());
    ASSERT_EQ(Click(std::string(kButtons) + "Quit"), "");
    Frames(1);
    ASSERT_EQ(Click("Pause Menu/Confirm/Yes"), "");
    EXPECT_TRUE(engine.IsQuitRequested());
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(Level, TheHostsPauseAndThePauseButtonOpenTheMenu) {
    engine.GetTime().SetTimeScale(0.75f);
    engine.SendMessage("Pause Menu", "Pause");
    Frames(1);
    ASSERT_TRUE(Menu().IsOpen());
    EXPECT_FALSE(Player().IsCursorLocked());
    engine.SendMessage("Pause Menu", "Pause"); // twice: still the scale found the first time
    Frames(1);
    Esc();
    EXPECT_EQ(Scale(), 0.75f);
    ASSERT_EQ(Click("Player/Gameplay Panel/Pause"), "");
    Frames(1);
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_EQ(Scale(), 0.0f);
}

// Every frame of a long run of Esc presses (also two in one frame) and clicks on every button of
// the menu, the settings screen and the question: the menu is open exactly while the cursor is
// free, the game is frozen exactly while it is open, and the scale comes back whole.
TEST_F(Level, MashingEscAndClicksNeverStrandsTheGame) {
    engine.GetTime().SetTimeScale(0.6f);
    const std::string paths[] = {std::string(kButtons) + "Resume",
                                 std::string(kButtons) + "Settings",
                                 std::string(kButtons) + "Quit",
                                 "Pause Menu/Confirm/No",
                                 "Pause Menu/Settings Screen/Panel/Back",
                                 "Pause Menu/Settings Screen/Panel/Sensitivity/Up",
                                 "Pause Menu/Settings Screen/Panel/Language/Up",
                                 "Player/Gameplay Panel/Pause"};
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    int openFrames = 0;
    for (int step = 0; step < 600; ++step) {
        const uint32_t what = next(12);
        if (what < 3) {
            Key("down escape");
            if (what == 0) {
                Key("up escape");
                Key("down escape"); // a second press inside the same frame
            }
        } else if (what < 5) {
            Key("up escape");
        } else {
            Click(paths[next(std::size(paths))]); // hidden ones answer with an error: fine
        }
        Frames(1);
        const bool open = Menu().IsOpen();
        openFrames += open ? 1 : 0;
        ASSERT_EQ(open, !Player().IsCursorLocked()) << "step " << step;
        ASSERT_EQ(Scale(), open ? 0.0f : 0.6f) << "step " << step;
        ASSERT_EQ(engine::AudioSystem::Get(engine).IsMuted(), open) << "step " << step;
        ASSERT_EQ(Shown("Shade") || Shown("Settings Screen") || Shown("Confirm"), open) << "step " << step;
    }
    EXPECT_FALSE(engine.IsQuitRequested());
    EXPECT_GT(openFrames, 100) << "the menu was open for a good part of it";
    EXPECT_LT(openFrames, 500);
}

TEST_F(Level, TheSettingsReachThePlayer) {
    auto* look = Player().GetGameObject().GetComponentsInChildren<Vantor::Tessark::CameraLook>().front();
    const engine::Vec2 base = look->sensitivity;
    SettingsState::Get(engine).Change([](GameSettings& s) {
        s.mouseSensitivity = 2.0f;
        s.invertY = true;
        s.fieldOfView = 80.0f;
        s.touchControls = false;
    });
    Frames(1);
    EXPECT_EQ(look->sensitivity.x, base.x * 2.0f);
    EXPECT_EQ(look->sensitivity.y, -base.y * 2.0f);
    EXPECT_EQ(Player().fieldOfView, 80.0f);
    EXPECT_FALSE(Player().GetTransform().Find("Touch Controls")->GetGameObject().IsActiveSelf());

    // A restart builds a new player: he gets them at his first frame.
    engine.GetScenes().ReloadActiveScene();
    Frames(2);
    look = Player().GetGameObject().GetComponentsInChildren<Vantor::Tessark::CameraLook>().front();
    EXPECT_EQ(look->sensitivity.x, base.x * 2.0f);
    EXPECT_EQ(Player().fieldOfView, 80.0f);
}

// The pointer (a mouse click or a touch, both come here) drags the slider and presses the
// buttons; the number beside the slider follows.
TEST_F(Level, ThePointerWorksTheSettingsScreen) {
    Esc();
    ASSERT_EQ(Click(std::string(kButtons) + "Settings"), "");
    Frames(1);
    engine::UiSystem& ui = engine::UiSystem::Get(engine);
    engine::Transform& row =
        *engine.FindObject("Pause Menu")->GetTransform().Find("Settings Screen/Panel/Sensitivity");
    const auto centre = [&](const char* child, float across = 0.5f) {
        const engine::UiSystem::Element* element = ui.FindElement(row.Find(child)->GetGameObject());
        EXPECT_NE(element, nullptr) << child;
        return element ? element->rect.min + element->rect.size * engine::Vec2(across, 0.5f)
                       : engine::Vec2(0.0f);
    };
    EXPECT_TRUE(ui.PointerDown(centre("Slider", 0.25f)));
    ui.PointerMove(centre("Slider", 0.5f));
    ui.PointerUp(centre("Slider", 0.5f));
    Frames(1);
    const float dragged = SettingsState::Get(engine).Current().mouseSensitivity;
    EXPECT_NEAR(dragged, kSensitivityRange.min + (kSensitivityRange.max - kSensitivityRange.min) * 0.5f,
                0.05f);
    EXPECT_TRUE(ui.PointerDown(centre("Up")));
    ui.PointerUp(centre("Up"));
    Frames(1);
    EXPECT_NEAR(SettingsState::Get(engine).Current().mouseSensitivity, dragged + 0.1f, 0.051f);
    EXPECT_EQ(row.Find("Value")->GetGameObject().GetComponent<engine::Text>()->text,
              fmt::format("{:.1f}", SettingsState::Get(engine).Current().mouseSensitivity));
    // A press on the shade around the panel is taken by the screen: the game stays paused.
    EXPECT_EQ(ui.HitTest({2.0f, 2.0f})->GetName(), "Settings Screen");
}

TEST_F(Level, TheMenuSpeaksTheChosenLanguage) {
    Esc();
    const auto title = [&] {
        return engine.FindObject("Pause Menu")
            ->GetTransform()
            .Find("Shade/Title")
            ->GetGameObject()
            .GetComponent<engine::Text>()
            ->text;
    };
    EXPECT_EQ(title(), "已暂停");
    ASSERT_EQ(Click(std::string(kButtons) + "Settings"), "");
    Frames(1);
    ASSERT_EQ(Click("Pause Menu/Settings Screen/Panel/Language/Up"), "");
    Frames(1);
    EXPECT_EQ(SettingsState::Get(engine).Current().language, Language("en"));
    auto* caption = engine.FindObject("Pause Menu")
                        ->GetTransform()
                        .Find("Settings Screen/Panel/Sensitivity/Caption")
                        ->GetGameObject()
                        .GetComponent<engine::Text>();
    EXPECT_EQ(caption->text, "Mouse sensitivity");
    EXPECT_EQ(title(), "PAUSED");
}

} // namespace

namespace {

TEST_F(Level, TheHudPageSetsTheCrosshairAndThePaletteAndEscGoesBack) {
    Esc();
    ASSERT_EQ(Click(std::string(kButtons) + "Settings"), "");
    Frames(1);
    const std::string hud = "Pause Menu/Settings Screen/HUD/";
    EXPECT_FALSE(Shown("Settings Screen/HUD"));
    ASSERT_EQ(Click("Pause Menu/Settings Screen/Panel/HUD"), "");
    Frames(1);
    EXPECT_TRUE(Shown("Settings Screen/HUD"));
    EXPECT_FALSE(Shown("Settings Screen/Panel"));
    for (const char* step :
         {"Crosshair Size/Up", "Crosshair Size/Up", "Crosshair Opacity/Down", "Crosshair Colour/Up",
          "Crosshair Colour/Down", "Crosshair Colour/Down", "Palette/Up"}) {
        ASSERT_EQ(Click(hud + step), "") << step;
        Frames(1);
    }
    const GameSettings& s = SettingsState::Get(engine).Current();
    EXPECT_FLOAT_EQ(s.crosshairSize, 1.5f);
    EXPECT_FLOAT_EQ(s.crosshairOpacity, 0.9f);
    EXPECT_EQ(s.crosshairColour, CrosshairColour::Red) << "down from white wraps to the last";
    EXPECT_EQ(s.palette, HudPalette::ColourBlind);
    const auto value = [&](const char* row) {
        engine::Transform* at = engine.FindObject("Pause Menu")
                                    ->GetTransform()
                                    .Find(std::string("Settings Screen/HUD/") + row + "/Value");
        return at ? at->GetGameObject().GetComponent<engine::Text>()->text : std::string("?");
    };
    EXPECT_EQ(value("Crosshair Size"), "150%");
    EXPECT_EQ(value("Crosshair Colour"), "红");
    // Esc on the page goes back to the first page, not out of the settings.
    Esc();
    EXPECT_TRUE(Shown("Settings Screen/Panel"));
    EXPECT_FALSE(Shown("Settings Screen/HUD"));
    EXPECT_TRUE(Shown("Settings Screen"));
    // The screen opens on its first page again after leaving from the HUD page by its Back.
    ASSERT_EQ(Click("Pause Menu/Settings Screen/Panel/HUD"), "");
    Frames(1);
    ASSERT_EQ(Click(hud + "Back"), "");
    Frames(1);
    EXPECT_TRUE(Shown("Settings Screen/Panel"));
    // Mashing the page's buttons and Esc never strands the screen without a page.
    for (int i = 0; i < 12; ++i) {
        static_cast<void>(Click("Pause Menu/Settings Screen/Panel/HUD"));
        static_cast<void>(Click(hud + "Palette/Down"));
        if (i % 3 == 0) {
            Key("down escape");
        }
        Frames(1);
        Key("up escape");
        Frames(1);
        if (Shown("Settings Screen")) {
            EXPECT_NE(Shown("Settings Screen/Panel"), Shown("Settings Screen/HUD")) << i;
        }
    }
}

} // namespace
