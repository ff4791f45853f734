// The menu: the store it keeps, the shop's steps, coins for rewarded videos, the map choice and
// the loading screen, on the real menu scene clicked through its buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/menu/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/host/HostState.h"
#include "game/host/RewardCallBackScripts.h"
#include "game/menu/MenuManager.h"

namespace {

using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;

// The menu at 0 and stand-ins, named as the maps are, at the indices the game gives them.
struct Menu : ::testing::Test {
    engine::Engine engine;
    Menu() {
        engine::SceneManager& scenes = engine.GetScenes();
        scenes.AddToBuildList("menu", content::BuildMenuScene);
        for (const char* name : {"sandbox", "yellow_rooms", "yard"}) {
            scenes.AddToBuildList(name, [](engine::Engine& e, engine::Scene&) { e.CreateObject("Game"); });
        }
    }
    void Open() {
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
        Frame();
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
    MenuManager& Manager() {
        MenuManager* menu = engine.FindFirstActive<MenuManager>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    void Click(const std::string& path) {
        const std::string problem =
            engine::UiSystem::Get(engine).ClickPath(std::string(content::kMenuCanvasName) + "/" + path);
        ASSERT_EQ(problem, "") << path;
    }
    int Stored(const char* key) { return PlayerPrefs::GetInt(engine, key, 0); }
    std::string Shown() { return Manager().MoneyText->text; }
    void Answer() {
        engine.SendMessage("ShowADManager", "RewardCallBack", "1");
        Frame();
    }
    int HostCalls(const std::string& method) {
        const auto& calls = HostState::Get(engine).calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const HostState::Call& c) { return c.method == method; }));
    }
    int Scene() { return engine.GetScenes().GetActiveScene()->GetBuildIndex(); }
};

TEST_F(Menu, OpeningWithdrawsEveryPurchaseShowsTheBalanceAndRunsAtNormalSpeed) {
    for (const char* key : {StoreKeys::kBuyWeapon, StoreKeys::kBuyFly, StoreKeys::kBuySpeed}) {
        PlayerPrefs::SetInt(engine, key, 1);
    }
    engine.GetTime().SetTimeScale(0.0f); // as a round's game over leaves it
    Open();
    for (const char* key : {StoreKeys::kBuyWeapon, StoreKeys::kBuyFly, StoreKeys::kBuySpeed}) {
        EXPECT_EQ(Stored(key), 0) << key;
    }
    EXPECT_EQ(Shown(), "0"); // a fresh store
    EXPECT_EQ(Manager().CurrMap, 2);
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
}

TEST_F(Menu, EachRewardedVideoPaysAHundredAlsoSeveralPendingAndAfterTheMenuHasGone) {
    Open();
    Click("Shop/Watch Video");
    EXPECT_EQ(Stored(StoreKeys::kMoney), 0) << "nothing is paid before the host answers";
    Answer();
    EXPECT_EQ(Shown(), "100");
    Answer(); // a second answer finds nothing waiting
    EXPECT_EQ(Stored(StoreKeys::kMoney), 100);

    // Two requests, one answer: both pay.
    Click("Shop/Watch Video");
    Click("Shop/Watch Video");
    Answer();
    EXPECT_EQ(Shown(), "300");

    // The player leaves for a game before the host answers: the coins reach the store anyway.
    Click("Shop/Watch Video");
    engine.GetScenes().LoadScene(1);
    Frame();
    ASSERT_EQ(Scene(), 1);
    Answer();
    EXPECT_EQ(Stored(StoreKeys::kMoney), 400);
    EXPECT_TRUE(RewardCallBackScripts::MyRewardCallBack(engine).empty());
    Open();
    EXPECT_EQ(Shown(), "400");
}

TEST_F(Menu, APurchaseAsksForTheAdvertChecksTheCoinsStoresChargesAndSaysSo) {
    struct Case {
        const char* button;
        const char* key;
    };
    const Case cases[] = {
        {"Shop/Buy Weapon", StoreKeys::kBuyWeapon},
        {"Shop/Buy Fly", StoreKeys::kBuyFly},
        {"Shop/Buy Speed", StoreKeys::kBuySpeed},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(engine, StoreKeys::kMoney, 99);
        Open();
        HostState::Get(engine).calls.clear();
        Click(c.button);
        EXPECT_EQ(HostCalls("ShowYS"), 1) << c.button << ": the advert comes with every press";
        EXPECT_EQ(Stored(c.key), 0) << c.button;
        EXPECT_EQ(Stored(StoreKeys::kMoney), 99) << c.button;
        EXPECT_EQ(Manager().ShownPanel(), "NoMoneyPanl") << c.button;
        Click("NoMoneyPanl/OK");
        EXPECT_EQ(Manager().ShownPanel(), "") << c.button;

        PlayerPrefs::SetInt(engine, StoreKeys::kMoney, 250);
        Click(c.button);
        EXPECT_EQ(HostCalls("ShowYS"), 2) << c.button;
        EXPECT_EQ(Stored(c.key), 1) << c.button;
        EXPECT_EQ(Shown(), "150") << c.button;
        EXPECT_EQ(Manager().ShownPanel(), "BuyScuPanl") << c.button;
        // Twice in one visit charges twice; a third finds too few coins and keeps the purchase.
        Click(c.button);
        EXPECT_EQ(Shown(), "50") << c.button;
        Click(c.button);
        EXPECT_EQ(Manager().ShownPanel(), "NoMoneyPanl") << c.button;
        EXPECT_EQ(Shown(), "50") << c.button;
        EXPECT_EQ(Stored(c.key), 1) << c.button;
    }
}

TEST_F(Menu, ABalanceEditedToTheLimitNeitherOverflowsNorGoesNegative) {
    PlayerPrefs::SetInt(engine, StoreKeys::kMoney, 2147483600);
    Open();
    Click("Shop/Watch Video");
    Answer();
    EXPECT_EQ(Stored(StoreKeys::kMoney), 2147483647);
    PlayerPrefs::SetInt(engine, StoreKeys::kMoney, -5);
    Click("Shop/Buy Weapon");
    EXPECT_EQ(Manager().ShownPanel(), "NoMoneyPanl");
    EXPECT_EQ(Stored(StoreKeys::kMoney), -5);
}

TEST_F(Menu, StartLoadsTheChosenMapBehindABarThatFillsInTenSecondsOfGameTime) {
    Open();
    HostState::Get(engine).calls.clear();
    Click("Start"); // no map chosen: build index 2
    EXPECT_EQ(HostCalls("ShowStartGame"), 1);
    MenuManager& menu = Manager();
    EXPECT_TRUE(menu.IsLoading());
    EXPECT_TRUE(menu.loadingScreen->IsActiveInHierarchy());
    EXPECT_EQ(menu.LoadingImagle->sprite, menu.CurrMapImg) << "the chosen map's picture";
    int frames = 0;
    float halfway = 0.0f;
    while (Scene() == 0 && frames < 60 * 12) {
        Frame();
        ++frames;
        if (frames == 300) {
            halfway = engine.FindFirstActive<MenuManager>()->LoadingBar->fillAmount;
        }
    }
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    EXPECT_EQ(Scene(), 2);
    // 600 frames of 1/60 s fill the bar; the scene switches at the end of the frame that sees it full.
    EXPECT_GE(frames, 599);
    EXPECT_LE(frames, 603);
}

TEST_F(Menu, AMapButtonChoosesItsSceneAndItsPicture) {
    Open();
    Click("Maps/sandbox");
    EXPECT_EQ(Manager().CurrMap, 1);
    Click("Maps/yard");
    EXPECT_EQ(Manager().CurrMap, 3);
    ASSERT_NE(Manager().CurrMapImg, nullptr);
    Manager().SetMap(41); // no such scene: the load is refused and the menu stays usable
    Click("Start");
    Frame();
    EXPECT_FALSE(Manager().IsLoading());
    EXPECT_FALSE(Manager().loadingScreen->IsActiveInHierarchy());
    EXPECT_EQ(Scene(), 0);
}

TEST_F(Menu, TheSettingsButtonOpensTheSettingsScreenAndBackClosesIt) {
    Open();
    EXPECT_EQ(engine.FindObject("Settings Screen"), nullptr) << "hidden until asked for";
    Click("Settings");
    ASSERT_NE(engine.FindObject("Settings Screen"), nullptr);
    Click("Settings Screen/Panel/Back");
    EXPECT_EQ(engine.FindObject("Settings Screen"), nullptr);
}

} // namespace
