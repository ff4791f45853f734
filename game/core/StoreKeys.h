#pragma once

namespace Vantor::Tessark {

// Every key the game keeps in the store (PlayerPrefs), spelled once: stored files hold these
// names, so they never change. The three purchases are for the next game only: the menu
// withdraws them (sets them to 0) each time it opens.
struct StoreKeys {
    static constexpr const char* kMoney = "Money";         // the coin balance
    static constexpr const char* kBuyWeapon = "BuyWeapon"; // 1: the weapon set starts in hand
    static constexpr const char* kBuyFly = "BuyFly";       // 1: the game starts with full fly energy
    static constexpr const char* kBuySpeed = "BuySpeed";   // 1: the game runs faster
};

} // namespace Vantor::Tessark
