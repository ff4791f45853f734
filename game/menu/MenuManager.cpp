/*
 * Treats the store as the one home of the coin balance: payments and purchases read it, change it
 * and write it back, and the coin text is then redrawn from what was stored. A purchase checks the
 * balance, sets its key and ends on one of two panels. An advert leaves the host a callback that
 * pays later, with or without a menu. Starting a game runs a routine that holds the loaded scene
 * back until a timed bar is full.
 */
#include "game/menu/MenuManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/host/ADManager.h"
#include "game/menu/MenuTrace.h"

using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;

namespace {

// An unset reference is skipped, so a scene may leave out a panel or the loading screen.
void Show(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then clamped. A
// balance of 2147483600 plus 100 stays at 2147483647 instead of wrapping to a negative one.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (sum < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(sum);
}

void AddCoins(engine::Engine& engine, int32_t coins) {
    const int32_t balance = PlayerPrefs::GetInt(engine, StoreKeys::kMoney, 0);
    PlayerPrefs::SetInt(engine, StoreKeys::kMoney, SaturatingAdd(balance, coins));
}

} // namespace

void MenuManager::OnFirstFrame() {
    // The purchases were for the game that has just ended.
    PlayerPrefs::SetInt(GetEngine(), StoreKeys::kBuyWeapon, 0);
    PlayerPrefs::SetInt(GetEngine(), StoreKeys::kBuyFly, 0);
    PlayerPrefs::SetInt(GetEngine(), StoreKeys::kBuySpeed, 0);
    // The loading bar runs on game time: a way here that left the game frozen (a round's game
    // over, a pause) would otherwise hold the player in the menu for good.
    GetEngine().GetTime().SetTimeScale(1.0f);
    MenuTrace::Get(GetEngine()).Track(*this);
    // Adding 0 leaves the balance as it was, but stores a 0 when there was none yet and fills the
    // coin text.
    UpdateMoney(0);
}

void MenuManager::UpdateMoney(int32_t i) {
    AddCoins(GetEngine(), i);
    ShowMoney();
}

void MenuManager::ShowMoney() {
    if (MoneyText) {
        MoneyText->text = std::to_string(PlayerPrefs::GetInt(GetEngine(), StoreKeys::kMoney, 0));
    }
}

void MenuManager::PayAdvert(engine::Engine& engine) {
    AddCoins(engine, kAdvertCoins);
    // The coins are stored before this point, so a menu found here shows the new balance.
    if (MenuManager* menu = engine.FindFirstActive<MenuManager>()) {
        menu->ShowMoney();
    }
}

void MenuManager::BuyMoney() {
    // No owner: the reward needs only the engine's store, so a player who leaves the menu
    // before the host answers still gets his coins.
    engine::Engine& engine = GetEngine();
    ADManager::Instance(engine).SetAction([&engine] { PayAdvert(engine); });
}

void MenuManager::Purchase(const char* key) {
    ADManager::Instance(GetEngine()).ShowYS();
    // A balance equal to the price is enough: 100 coins buy and leave 0, while 99 are refused with
    // the store untouched.
    if (PlayerPrefs::GetInt(GetEngine(), StoreKeys::kMoney, 0) < kPrice) {
        // One panel goes down before the other comes up, here and after a successful purchase, so
        // the two results are not on screen together.
        Show(BuyScuPanl, false);
        Show(NoMoneyPanl, true);
        return;
    }
    PlayerPrefs::SetInt(GetEngine(), key, 1);
    UpdateMoney(-kPrice);
    Show(NoMoneyPanl, false);
    Show(BuyScuPanl, true);
}

void MenuManager::BuyWeapon() {
    Purchase(StoreKeys::kBuyWeapon);
}

void MenuManager::BuyFly() {
    Purchase(StoreKeys::kBuyFly);
}

void MenuManager::BuySpeed() {
    Purchase(StoreKeys::kBuySpeed);
}

void MenuManager::ClosePanels() {
    Show(NoMoneyPanl, false);
    Show(BuyScuPanl, false);
}

std::string MenuManager::ShownPanel() const {
    // The test is on the hierarchy, so a panel that is switched on under a hidden parent does not
    // count as shown.
    if (NoMoneyPanl && NoMoneyPanl->IsActiveInHierarchy()) {
        return "NoMoneyPanl";
    }
    if (BuyScuPanl && BuyScuPanl->IsActiveInHierarchy()) {
        return "BuyScuPanl";
    }
    return "";
}

void MenuManager::SetMap(int32_t i) {
    CurrMap = i + 1;
}

void MenuManager::SetMapImg(std::shared_ptr<engine::Texture> i) {
    CurrMapImg = std::move(i);
}

void MenuManager::StartGame() {
    ADManager::Instance(GetEngine()).ShowStartGame();
    LoadScene(CurrMap, CurrMapImg);
}

void MenuManager::LoadScene(int32_t SceneID, std::shared_ptr<engine::Texture> LoadingBG) {
    StartRoutine(Loading(SceneID, std::move(LoadingBG)));
}

// Runs across frames as a routine. It takes the picture by value, so the texture stays alive
// however long the wait lasts.
engine::Routine MenuManager::Loading(int32_t sceneId, std::shared_ptr<engine::Texture> picture) {
    ++loading_;
    Show(loadingScreen, true);
    if (LoadingBar) {
        LoadingBar->fillAmount = 0.0f;
    }
    // Without a picture the loading screen keeps the one it already has.
    if (picture && LoadingImagle) {
        LoadingImagle->sprite = picture;
    }
    std::shared_ptr<engine::AsyncOperation> operation = GetEngine().GetScenes().LoadSceneAsync(sceneId);
    if (!operation) {
        // Not in the build list (logged): the menu stays usable.
        --loading_;
        // The count decides, so a load that fails to start does not hide the screen of another one
        // still running.
        Show(loadingScreen, loading_ > 0);
        co_return;
    }
    asyncOperation = operation;
    // Held back so that a quick load cannot cut the bar short. The matching release after the loop
    // is what lets the scene take over.
    operation->SetAllowSceneActivation(false);
    // The bar measures time, not load progress: a frame of 0.02 s adds 0.1 * 0.02 = 0.002, so
    // filling it takes about 500 such frames. With no bar assigned the loop is skipped and the
    // scene may activate at once.
    while (LoadingBar && LoadingBar->fillAmount < 1.0f && !operation->IsDone()) {
        LoadingBar->fillAmount =
            std::min(1.0f, LoadingBar->fillAmount + kLoadingRate * GetTime().DeltaTime());
        co_await engine::NextFrame{};
    }
    operation->SetAllowSceneActivation(true);
    --loading_;
    Show(loadingScreen, false);
}

void MenuManager::ShowYS() {
    ADManager::Instance(GetEngine()).ShowYS();
}

void MenuManager::ShowPause() {
    ADManager::Instance(GetEngine()).ShowPause();
}
