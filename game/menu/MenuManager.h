#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
class Texture;
} // namespace engine

// The menu's controller: the coin balance, the shop, the rewarded advert that pays coins, the
// map choice and the loading screen. Its public operations are what the menu's buttons call.
//
// It keeps the store's keys (StoreKeys): the balance, and the purchases, which are for the next
// game only: it withdraws them each time it opens.
class MenuManager : public engine::Component {
public:
    static constexpr int32_t kPrice = 100;       // coins, each purchase
    static constexpr int32_t kAdvertCoins = 100; // coins, each rewarded advert
    static constexpr float kLoadingRate = 0.1f;  // bar fill per second of game time: 10 s in all

    engine::Ref<engine::GameObject> loadingScreen;
    std::shared_ptr<engine::AsyncOperation> asyncOperation;
    engine::Ref<engine::Image> LoadingImagle; // the loading screen's picture
    engine::Ref<engine::Image> LoadingBar;    // fill 0..1
    int32_t CurrMap = 2;                      // build index of the chosen map (0 is the menu)
    std::shared_ptr<engine::Texture> CurrMapImg;
    engine::Ref<engine::Text> MoneyText;
    engine::Ref<engine::GameObject> NoMoneyPanl;
    engine::Ref<engine::GameObject> BuyScuPanl;
    // Declared for the scene; nothing reads them.
    engine::Ref<engine::Text> TipText;
    std::vector<std::string> Tips;
    int32_t Money = 0;

    // Adds `i` coins to the stored balance (saturating: a hand-edited store cannot overflow it)
    // and shows the balance.
    void UpdateMoney(int32_t i);
    // Asks for a rewarded video; each reward pays kAdvertCoins into the store, also when the
    // answer comes after the menu has gone (the coins are the store's, not this object's).
    void BuyMoney();
    void BuyWeapon();
    void BuyFly();
    // The next game runs faster (see RunSpeedPurchase).
    void BuySpeed();
    // Map buttons pass 0, 1, ...: build index i + 1.
    void SetMap(int32_t i);
    void SetMapImg(std::shared_ptr<engine::Texture> i);
    void StartGame();
    void LoadScene(int32_t SceneID, std::shared_ptr<engine::Texture> LoadingBG);
    void ShowYS();
    void ShowPause();
    // Hides the two purchase panels (their close buttons).
    void ClosePanels();

    // The rewarded advert's pay-out: into `engine`'s store, and onto the menu that is showing, if
    // one is.
    static void PayAdvert(engine::Engine& engine);
    // Whether the loading routine is running (the loading screen is up).
    bool IsLoading() const { return loading_ > 0; }
    // The name of the purchase panel shown ("NoMoneyPanl", "BuyScuPanl"), "" for none.
    std::string ShownPanel() const;

protected:
    void OnFirstFrame() override;

private:
    engine::Routine Loading(int32_t sceneId, std::shared_ptr<engine::Texture> picture);
    // The steps every purchase shares; `key` none for a purchase that stores nothing.
    void Purchase(const char* key);
    void ShowMoney();

    int loading_ = 0; // loading routines running
};
