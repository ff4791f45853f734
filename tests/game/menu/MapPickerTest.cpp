// The menu's map picker with more maps than a page holds: pages by the arrows, the keyboard and a
// swipe, choosing an own map for the next round, a refused one that can't be chosen, and removing
// an own map after asking.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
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

// Runs the real menu scene over a temporary maps folder and works it as a player does, with clicks
// by object path, keys, touches and the mouse. The constructor writes the maps and lets the
// library take them in before the content is registered and the menu loads, so the picker has them
// from its first frame. The input helpers run frames themselves, because input takes effect only
// as the engine advances. The tests then compare the picker's page and cards, the menu's chosen
// map and the files on disk.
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
        // Six rooms of their own (three built-in maps and six own ones: three pages), and a file
        // cut short, listed with its reason.
        for (int i = 1; i <= 6; ++i) {
            maptest::Glb glb = maptest::WalledFloor();
            // The title also gives each room bytes of its own, and so its own entry in the plan
            // cache.
            glb.doc["scenes"][0]["extras"] = {{"title", "Room " + std::to_string(i)}};
            std::ofstream(folder / ("room " + std::to_string(i) + ".glb"), std::ios::binary) << glb.Bytes();
        }
        std::ofstream(folder / "z cut.glb", std::ios::binary) << maptest::WalledFloor().Bytes().substr(0, 80);
        fs::create_directory(folder / "z folder.glb"); // refused for one of the game's own reasons
        // A fixed seed, set before the game starts up, makes each run draw the same random
        // numbers.
        engine::Random::Seed(3);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        engine::RenderSystem::Get(engine).SetScreenSize(1280, 720);
        // The interface and the input have to agree on the screen size, or the pixels Swipe works
        // out from the panel would land elsewhere.
        engine::InputSystem::Get(engine).SetScreenSize({1280.0f, 720.0f});
        content::OwnMapLibrary& library = content::OwnMapLibrary::Get(engine);
        library.SetFolder(folder);
        // Each own map also becomes a scene with a build index, so the library has to be finished
        // before RegisterContent runs.
        library.WaitUntilIdle();
        content::RegisterContent(engine);
        engine.GetScenes().LoadScene(std::string("menu"));
        // LoadScene only asks for the scene. The flush carries it out now, and the frames after it
        // let the menu's objects start before they are looked up.
        engine.FlushSceneRequests();
        Frames(2);
        // Either pointer is null if the scene lacks the object. ASSERT can't be used in a
        // constructor, so the tests check the picker first.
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
    // Returns an empty string when the click landed and otherwise what kept it from landing, so
    // callers compare with "". The frame runs either way.
    std::string Click(const std::string& path) {
        std::string error = engine::UiSystem::Get(engine).ClickPath(path);
        Frames(1);
        return error;
    }
    // The names of the cards on the page shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (engine::GameObject* card : picker->Cards()) {
            // A slot may be empty or its card switched off, as on a last page that isn't full.
            if (card && card->IsActiveInHierarchy()) {
                names.push_back(card->GetName());
            }
        }
        return names;
    }
    // Sets one state of the key and leaves it there, so a press needs a second call with false,
    // and frames run in between count as holding it.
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
        // ASSERT only leaves this helper. The test that called it goes on and then fails on the
        // page it expects.
        ASSERT_NE(panel, nullptr);
        const auto pixel = [&](Vec2 f) {
            const Vec2 p = panel->rect.min + f * panel->rect.size; // y down
            // With a screen 720 high, a point 100 pixels below the top edge is handed in as y =
            // 620.
            return Vec2(p.x, 720.0f - p.y);                        // touches: y up
        };
        engine::InputSystem& input = engine::InputSystem::Get(engine);
        if (mouse) {
            engine::InputDevice& device = *input.GetMouse();
            engine::InputControl& position = *device.FindControl("position");
            // The pointer goes to the start before the button goes down, or the drag would begin
            // wherever the mouse was last.
            device.SetValue(position, pixel(from));
            device.SetButton(*device.FindControl("leftButton"), true);
            Frames(1);
            device.SetValue(position, pixel(to));
            Frames(1);
            device.SetButton(*device.FindControl("leftButton"), false);
            Frames(2);
            return;
        }
        // The number names the finger and must stay the same from down to up for the calls to make
        // one gesture.
        input.TouchDown(7, pixel(from));
        Frames(1);
        // The stop halfway, in a frame of its own, makes this a movement over several frames and
        // not a jump.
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
    // 11 cards at three to a page fill three pages and leave two cards for the fourth.
    ASSERT_EQ(picker->PageCount(), 4); // 3 built-in, 6 rooms, 2 refused
    const std::vector<std::string> first{"sandbox", "yellow_rooms", "yard"};
    EXPECT_EQ(Shown(), first);
    ASSERT_EQ(Click(maps + "/Next"), "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Own room 1", "Own room 2", "Own room 3"}));
    ASSERT_EQ(Click(maps + "/Previous"), "");
    // The first click goes from page 1 back to page 0, and this one from page 0 round to page 3.
    ASSERT_EQ(Click(maps + "/Previous"), "");
    EXPECT_EQ(picker->Page(), 3) << "before the first is the last";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Own z cut", "Own z folder"}));
    ASSERT_EQ(Click(maps + "/Next"), "");
    EXPECT_EQ(Shown(), first);

    struct Turn {
        const char* what;
        std::function<void()> act;
        int page; // after it, from page 0
    };
    const Turn turns[] = {
        {"right arrow, held for frames: one page",
         [&] {
             Key("rightArrow", true);
             // The key stays down for several frames, so a turn for each frame of holding would
             // end on another page than 1.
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
         3},
        {"a swipe to the left brings the next page",
         [&] {
             Swipe({0.8f, 0.6f}, {0.2f, 0.6f});
         },
         1},
        {"a swipe to the right the one before",
         [&] {
             Swipe({0.2f, 0.6f}, {0.8f, 0.6f});
         },
         3},
        {"a drag of the mouse, to the left",
         [&] {
             // Starts near the top edge of the panel and drifts down by 0.05 of its height, so a
             // drag need not be perfectly level to turn the page.
             Swipe({0.9f, 0.1f}, {0.3f, 0.15f}, true);
         },
         1},
        {"a short drag turns nothing",
         [&] {
             // Only 0.05 of the panel's width, against 0.6 in the swipes that turn a page.
             Swipe({0.5f, 0.6f}, {0.45f, 0.6f});
         },
         0},
        {"a drag mostly up or down turns nothing",
         [&] {
             // Goes 0.15 across but 0.75 down, in fractions of the panel.
             Swipe({0.5f, 0.2f}, {0.35f, 0.95f});
         },
         0},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        // Puts every case back on page 0, so an expected page of 3 means one turn back past the
        // first.
        picker->ShowPage(0);
        turn.act();
        EXPECT_EQ(picker->Page(), turn.page);
    }

    // Behind a pop-up the keys turn nothing.
    picker->ShowPage(0);
    // The pop-up is switched on directly, without a purchase that fails. The frame after it lets
    // the picker see it before the key comes.
    menu->NoMoneyPanl.Get()->SetActive(true);
    Frames(1);
    Key("rightArrow", true);
    Key("rightArrow", false);
    EXPECT_EQ(picker->Page(), 0);
}

TEST_F(MapPickerFixture, AnOwnMapIsChosenForTheNextRoundAndRemovedOnlyAfterAsking) {
    ASSERT_NE(picker, nullptr);
    // Kept for later: the choice has to return to this map once the chosen one is removed.
    const int defaultMap = menu->CurrMap;
    picker->ShowPage(3);
    Frames(1);
    ASSERT_EQ(Click(maps + "/Own z cut"), "");
    EXPECT_EQ(menu->CurrMap, defaultMap) << "a refused map is not chosen";

    picker->ShowPage(1);
    Frames(1);
    const std::string card = maps + "/Own room 2";
    // Here an error is what is wanted: the card isn't chosen yet, so its button can't be clicked.
    EXPECT_NE(Click(card + "/Remove"), "") << "the remove button shows on the chosen card only";
    ASSERT_EQ(Click(card), "");
    // The scene is named "Own " and then the library's name for the map, which is why Find below
    // takes "room 2" without the prefix.
    const int index = engine.GetScenes().GetBuildIndex("Own room 2");
    ASSERT_GT(index, 0);
    EXPECT_EQ(menu->CurrMap, index);
    ASSERT_TRUE(menu->CurrMapImg);
    // The menu has to show the library's own picture for the map, not merely one that looks like
    // it.
    EXPECT_EQ(menu->CurrMapImg, content::OwnMapLibrary::Get(engine).Find("room 2")->picture);
    Frames(1);

    ASSERT_EQ(Click(card + "/Remove"), "");
    const std::string question =
        std::string(content::kMenuCanvasName) + "/" + content::kMapRemoveQuestionName;
    ASSERT_TRUE(Object(content::kMapRemoveQuestionName).IsActiveInHierarchy());
    ASSERT_EQ(Click(question + "/No"), "");
    // The first click on Remove only opens the question. Answering No keeps the file and leaves
    // the map chosen, so its button can be clicked again right after.
    EXPECT_TRUE(fs::exists(folder / "room 2.glb"));
    ASSERT_EQ(Click(card + "/Remove"), "");
    ASSERT_EQ(Click(question + "/Yes"), "");
    Frames(1);
    EXPECT_FALSE(fs::exists(folder / "room 2.glb"));
    EXPECT_EQ(content::OwnMapLibrary::Get(engine).Find("room 2"), nullptr);
    EXPECT_EQ(menu->CurrMap, defaultMap) << "the removed map is not played";
    // Ten cards still need four pages, the last with a single card.
    EXPECT_EQ(picker->PageCount(), 4) << "3 built-in, 5 rooms, 2 refused";
    EXPECT_EQ(picker->Page(), 1);
    // The page stays where it was and the later rooms move up by one, so room 4 comes over from
    // the next page.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Own room 1", "Own room 3", "Own room 4"}));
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
    // In Chinese the translated reason comes first and the English words follow it.
    for (const Case& c : {Case{"en", "z folder.glb: a folder, not a file"},
                          Case{"zh", "z folder.glb：是文件夹，不是文件 a folder, not a file"}}) {
        SCOPED_TRACE(c.language);
        SettingsState::Get(engine).Change([&](GameSettings& settings) { settings.language = c.language; });
        // Gives the picker time to write its texts again after the language has changed.
        Frames(2);
        EXPECT_EQ(reason("Own z folder"), c.folder);
        // rfind from position 0 asks whether the text starts with this. Only the name is checked,
        // as the words after it are the loader's.
        EXPECT_EQ(reason("Own z cut").rfind("z cut.glb: ", 0), 0u) << reason("Own z cut");
    }
}

TEST_F(MapPickerFixture, AMapDroppedOnTheMenuJoinsThePickerAndItsNotice) {
    ASSERT_NE(picker, nullptr);
    maptest::Glb glb = maptest::WalledFloor();
    glb.doc["scenes"][0]["extras"] = {{"title", "Dropped Hall"}};
    // Lies beside the maps folder and not in it, because a file already in the folder is refused
    // as a drop.
    const fs::path dropped = folder.parent_path() / "hall.glb";
    std::ofstream(dropped, std::ios::binary) << glb.Bytes();
    engine.GetWindowEvents().PublishDrop(dropped.string());
    // The drop is read on the worker, so without this wait the frames below might run before the
    // map has come in.
    content::OwnMapLibrary::Get(engine).WaitUntilIdle();
    Frames(2);
    // Twelve cards now fill the four pages exactly, where eleven left one place free.
    EXPECT_EQ(picker->PageCount(), 4);
    picker->ShowPage(3);
    Frames(1);
    // The new map comes after the six rooms although "hall" sorts before them. Three built-in maps
    // and six rooms fill pages 0 to 2, so it is the first card of page 3.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Own hall", "Own z cut", "Own z folder"}))
        << "maps that play before refused ones";
    EXPECT_TRUE(Object(std::string(content::kSkinNoticeName)).IsActiveInHierarchy());
}

} // namespace
