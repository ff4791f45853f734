// The menu's map picker with more maps than a page holds: pages by the arrows, the keyboard and a
// swipe, choosing an own map for the next round, a refused one that can't be chosen, and removing
// an own map after asking.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/maps/BuiltInMaps.h"
#include "content/maps/OwnMapLibrary.h"
#include "content/menu/MapPicker.h"
#include "content/menu/MenuScene.h"
#include "content/skins/PlayerSkins.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WindowEvents.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Bootstraper.h"
#include "game/menu/MenuManager.h"
#include "game/settings/SettingsState.h"
#include "tests/game/maps/MapFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

struct MapPickerFixture : ::testing::Test {
    fs::path folder =
        fs::temp_directory_path() / ("paperchase-picker-" + std::to_string(::getpid())) / "maps";
    engine::Engine engine;
    content::MapPicker* picker = nullptr;
    MenuManager* menu = nullptr;
    const std::string maps = std::string(content::kMenuCanvasName) + "/" + content::kMapPickerName;

    MapPickerFixture() {
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        // Six rooms of their own (after the built-in maps: pages of them), and a file cut short,
        // listed with its reason.
        for (int i = 1; i <= 6; ++i) {
            maptest::Glb glb = maptest::WalledFloor();
            glb.doc["scenes"][0]["extras"] = {{"title", "Room " + std::to_string(i)}};
            std::ofstream(folder / ("room " + std::to_string(i) + ".glb"), std::ios::binary) << glb.Bytes();
        }
        std::ofstream(folder / "z cut.glb", std::ios::binary) << maptest::WalledFloor().Bytes().substr(0, 80);
        fs::create_directory(folder / "z folder.glb"); // refused for one of the game's own reasons
        engine::Random::Seed(3);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        engine::RenderSystem::Get(engine).SetScreenSize(1280, 720);
        engine::InputSystem::Get(engine).SetScreenSize({1280.0f, 720.0f});
        content::OwnMapLibrary& library = content::OwnMapLibrary::Get(engine);
        library.SetFolder(folder);
        library.WaitUntilIdle();
        content::RegisterContent(engine);
        engine.GetScenes().LoadScene(std::string("menu"));
        engine.FlushSceneRequests();
        Frames(2);
        picker = engine.FindFirstActive<content::MapPicker>();
        menu = engine.FindFirstActive<MenuManager>();
    }
    ~MapPickerFixture() override {
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    // An object right under the menu's canvas.
    engine::GameObject& Object(const std::string& name) {
        return engine.FindObject(std::string(content::kMenuCanvasName))
            ->GetTransform()
            .Find(name)
            ->GetGameObject();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    std::string Click(const std::string& path) {
        std::string error = engine::UiSystem::Get(engine).ClickPath(path);
        Frames(1);
        return error;
    }
    // Every card's name in the picker's order: the built-in maps, the own ones that play, the
    // refused ones; `own` the own maps that play, `refused` those refused.
    static std::vector<std::string> Cards(const std::vector<std::string>& own,
                                          const std::vector<std::string>& refused) {
        std::vector<std::string> names{std::string(content::SandboxMap().name)};
        for (const content::BuiltInMap& map : content::BuiltInMaps()) {
            names.emplace_back(map.name);
        }
        for (const std::string& name : own) {
            names.push_back("Own " + name);
        }
        for (const std::string& name : refused) {
            names.push_back("Own " + name);
        }
        return names;
    }
    static std::vector<std::string> Rooms(std::initializer_list<int> numbers) {
        std::vector<std::string> names;
        for (const int n : numbers) {
            names.push_back("room " + std::to_string(n));
        }
        return names;
    }
    static std::vector<std::string> AllCards() {
        return Cards(Rooms({1, 2, 3, 4, 5, 6}), {"z cut", "z folder"});
    }
    static int PagesOf(const std::vector<std::string>& cards) {
        return static_cast<int>((cards.size() + 2) / 3);
    }
    static int PageOf(const std::vector<std::string>& cards, const std::string& name) {
        return static_cast<int>((std::find(cards.begin(), cards.end(), name) - cards.begin()) / 3);
    }
    static std::vector<std::string> PageAt(const std::vector<std::string>& cards, int page) {
        const size_t from = static_cast<size_t>(page) * 3;
        return {cards.begin() + static_cast<std::ptrdiff_t>(from),
                cards.begin() + static_cast<std::ptrdiff_t>(std::min(cards.size(), from + 3))};
    }

    // The names of the cards on the page shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (engine::GameObject* card : picker->Cards()) {
            if (card && card->IsActiveInHierarchy()) {
                names.push_back(card->GetName());
            }
        }
        return names;
    }
    void Key(const char* name, bool down) {
        engine::InputDevice* keyboard = engine::InputSystem::Get(engine).GetKeyboard();
        keyboard->SetButton(*keyboard->FindControl(name), down);
        Frames(1);
    }
    // A finger (or the mouse's left button, held) from `from` to `to`, fractions of the
    // picker's panel from its top left.
    void Swipe(Vec2 from, Vec2 to, bool mouse = false) {
        engine::UiSystem& ui = engine::UiSystem::Get(engine);
        const engine::UiSystem::Element* panel = ui.FindElement(Object(content::kMapPickerName));
        ASSERT_NE(panel, nullptr);
        const auto pixel = [&](Vec2 f) {
            const Vec2 p = panel->rect.min + f * panel->rect.size; // y down
            return Vec2(p.x, 720.0f - p.y);                        // touches: y up
        };
        engine::InputSystem& input = engine::InputSystem::Get(engine);
        if (mouse) {
            engine::InputDevice& device = *input.GetMouse();
            engine::InputControl& position = *device.FindControl("position");
            device.SetValue(position, pixel(from));
            device.SetButton(*device.FindControl("leftButton"), true);
            Frames(1);
            device.SetValue(position, pixel(to));
            Frames(1);
            device.SetButton(*device.FindControl("leftButton"), false);
            Frames(2);
            return;
        }
        input.TouchDown(7, pixel(from));
        Frames(1);
        input.TouchMove(7, pixel((from + to) * 0.5f));
        Frames(1);
        input.TouchMove(7, pixel(to));
        Frames(1);
        input.TouchUp(7, pixel(to));
        Frames(2);
    }
};

TEST_F(MapPickerFixture, PagesTurnByArrowsKeysAndSwipesAndWrapAround) {
    ASSERT_NE(picker, nullptr);
    const std::vector<std::string> cards = AllCards();
    const int last = PagesOf(cards) - 1;
    ASSERT_EQ(picker->PageCount(), PagesOf(cards));
    ASSERT_GE(last, 2);
    EXPECT_EQ(Shown(), PageAt(cards, 0));
    ASSERT_EQ(Click(maps + "/Next"), "");
    EXPECT_EQ(Shown(), PageAt(cards, 1));
    ASSERT_EQ(Click(maps + "/Previous"), "");
    ASSERT_EQ(Click(maps + "/Previous"), "");
    EXPECT_EQ(picker->Page(), last) << "before the first is the last";
    EXPECT_EQ(Shown(), PageAt(cards, last));
    ASSERT_EQ(Click(maps + "/Next"), "");
    EXPECT_EQ(Shown(), PageAt(cards, 0));

    struct Turn {
        const char* what;
        std::function<void()> act;
        int page; // after it, from page 0
    };
    const Turn turns[] = {
        {"right arrow, held for frames: one page",
         [&] {
             Key("rightArrow", true);
             Frames(5);
             Key("rightArrow", false);
         },
         1},
        {"page down",
         [&] {
             Key("pageDown", true);
             Key("pageDown", false);
         },
         1},
        {"left arrow",
         [&] {
             Key("leftArrow", true);
             Key("leftArrow", false);
         },
         last},
        {"a swipe to the left brings the next page",
         [&] {
             Swipe({0.8f, 0.6f}, {0.2f, 0.6f});
         },
         1},
        {"a swipe to the right the one before",
         [&] {
             Swipe({0.2f, 0.6f}, {0.8f, 0.6f});
         },
         last},
        {"a drag of the mouse, to the left",
         [&] {
             Swipe({0.9f, 0.1f}, {0.3f, 0.15f}, true);
         },
         1},
        {"a short drag turns nothing",
         [&] {
             Swipe({0.5f, 0.6f}, {0.45f, 0.6f});
         },
         0},
        {"a drag mostly up or down turns nothing",
         [&] {
             Swipe({0.5f, 0.2f}, {0.35f, 0.95f});
         },
         0},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        picker->ShowPage(0);
        turn.act();
        EXPECT_EQ(picker->Page(), turn.page);
    }

    // Behind a pop-up the keys turn nothing.
    picker->ShowPage(0);
    menu->NoMoneyPanl.Get()->SetActive(true);
    Frames(1);
    Key("rightArrow", true);
    Key("rightArrow", false);
    EXPECT_EQ(picker->Page(), 0);
}

TEST_F(MapPickerFixture, AnOwnMapIsChosenForTheNextRoundAndRemovedOnlyAfterAsking) {
    ASSERT_NE(picker, nullptr);
    const int defaultMap = menu->CurrMap;
    const std::vector<std::string> cards = AllCards();
    picker->ShowPage(PageOf(cards, "Own z cut"));
    Frames(1);
    ASSERT_EQ(Click(maps + "/Own z cut"), "");
    EXPECT_EQ(menu->CurrMap, defaultMap) << "a refused map is not chosen";

    const int page = PageOf(cards, "Own room 2");
    picker->ShowPage(page);
    Frames(1);
    const std::string card = maps + "/Own room 2";
    EXPECT_NE(Click(card + "/Remove"), "") << "the remove button shows on the chosen card only";
    ASSERT_EQ(Click(card), "");
    const int index = engine.GetScenes().GetBuildIndex("Own room 2");
    ASSERT_GT(index, 0);
    EXPECT_EQ(menu->CurrMap, index);
    ASSERT_TRUE(menu->CurrMapImg);
    EXPECT_EQ(menu->CurrMapImg, content::OwnMapLibrary::Get(engine).Find("room 2")->picture);
    Frames(1);

    ASSERT_EQ(Click(card + "/Remove"), "");
    const std::string question =
        std::string(content::kMenuCanvasName) + "/" + content::kMapRemoveQuestionName;
    ASSERT_TRUE(Object(content::kMapRemoveQuestionName).IsActiveInHierarchy());
    ASSERT_EQ(Click(question + "/No"), "");
    EXPECT_TRUE(fs::exists(folder / "room 2.glb"));
    ASSERT_EQ(Click(card + "/Remove"), "");
    ASSERT_EQ(Click(question + "/Yes"), "");
    Frames(1);
    EXPECT_FALSE(fs::exists(folder / "room 2.glb"));
    EXPECT_EQ(content::OwnMapLibrary::Get(engine).Find("room 2"), nullptr);
    EXPECT_EQ(menu->CurrMap, defaultMap) << "the removed map is not played";
    const std::vector<std::string> left = Cards(Rooms({1, 3, 4, 5, 6}), {"z cut", "z folder"});
    EXPECT_EQ(picker->PageCount(), PagesOf(left));
    EXPECT_EQ(picker->Page(), page);
    EXPECT_EQ(Shown(), PageAt(left, page));
}

// The game's own reasons are in the language tables; the loader's stay in its words.
TEST_F(MapPickerFixture, ARefusedMapsReasonIsShownInTheChosenLanguage) {
    ASSERT_NE(picker, nullptr);
    const auto reason = [&](const std::string& card) {
        return Object(content::kMapPickerName)
            .GetTransform()
            .Find(card + "/Reason Box/Reason")
            ->GetGameObject()
            .GetComponent<engine::Text>()
            ->text;
    };
    struct Case {
        const char* language;
        const char* folder; // the reason of "z folder.glb"
    };
    for (const Case& c : {Case{"en", "z folder.glb: a folder, not a file"},
                          Case{"zh", "z folder.glb：是文件夹，不是文件 a folder, not a file"}}) {
        SCOPED_TRACE(c.language);
        SettingsState::Get(engine).Change([&](GameSettings& settings) { settings.language = c.language; });
        Frames(2);
        EXPECT_EQ(reason("Own z folder"), c.folder);
        EXPECT_EQ(reason("Own z cut").rfind("z cut.glb: ", 0), 0u) << reason("Own z cut");
    }
}

TEST_F(MapPickerFixture, AMapDroppedOnTheMenuJoinsThePickerAndItsNotice) {
    ASSERT_NE(picker, nullptr);
    maptest::Glb glb = maptest::WalledFloor();
    glb.doc["scenes"][0]["extras"] = {{"title", "Dropped Hall"}};
    const fs::path dropped = folder.parent_path() / "hall.glb";
    std::ofstream(dropped, std::ios::binary) << glb.Bytes();
    engine.GetWindowEvents().PublishDrop(dropped.string());
    content::OwnMapLibrary::Get(engine).WaitUntilIdle();
    Frames(2);
    std::vector<std::string> own = Rooms({1, 2, 3, 4, 5, 6});
    own.push_back("hall");
    const std::vector<std::string> cards = Cards(own, {"z cut", "z folder"});
    EXPECT_EQ(picker->PageCount(), PagesOf(cards));
    picker->ShowPage(PageOf(cards, "Own hall"));
    Frames(1);
    EXPECT_EQ(Shown(), PageAt(cards, PageOf(cards, "Own hall"))) << "maps that play before refused ones";
    EXPECT_TRUE(Object(std::string(content::kSkinNoticeName)).IsActiveInHierarchy());
}

} // namespace
