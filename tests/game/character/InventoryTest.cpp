// Weapon slots: the first weapon from the store, Ads and Hard, equip rules and wrap-around.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/character/Inventory.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/roles/WeaponBehaviour.h"
#include "tests/game/TestDoubles.h"

namespace {

using Vantor::Tessark::Inventory;
using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;
using Vantor::Tessark::WeaponBehaviour;

using SlotWeapon = testdoubles::StubWeapon;

// Checks which slot an Inventory equips for a stored purchase value, how equip requests move it
// and how the neighbouring indices wrap. Make stores the value, then builds a holder with the
// weapons as children and the Inventory on it; most checks follow a call to Init. Ads and Hard
// belong to the fixture, so their state carries over when one test builds several inventories.
struct Slots : ::testing::Test {
    engine::Engine engine;
    engine::GameObject& ads = engine.CreateObject("Ads");
    engine::GameObject& hard = engine.CreateObject("Hard");
    Inventory* inventory = nullptr;

    Inventory& Make(int weaponCount, int buyWeapon) {
        PlayerPrefs::SetInt(engine, StoreKeys::kBuyWeapon, buyWeapon);
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& holder = engine.CreateObject("Inventory");
        for (int i = 0; i < weaponCount; ++i) {
            engine.CreateObject("weapon " + std::to_string(i), &holder.GetTransform())
                .AddComponent<SlotWeapon>();
        }
        inventory = &holder.AddComponent<Inventory>();
        inventory->Ads = &ads;
        inventory->Hard = &hard;
        return *inventory;
    }
    // Adds each flag as 0 or 1, for the Inventory built last only.
    int ActiveWeapons() const {
        int active = 0;
        for (const auto& weapon : inventory->GetWeapons()) {
            active += weapon->GetGameObject().IsActiveSelf();
        }
        return active;
    }
};

TEST_F(Slots, StartingWeaponFollowsThePurchase) {
    struct Case {
        int buyWeapon;
        int slot;
        bool adsShown;
    };
    // Only the value 1 leads to slot 4; 0 and 2 both give 18, the last of 19. Starting with the
    // shown case means the next one has to hide both objects.
    for (const Case c : {Case{1, 4, true}, Case{0, 18, false}, Case{2, 18, false}}) {
        Inventory& slots = Make(19, c.buyWeapon);
        slots.Init(0);
        EXPECT_EQ(slots.GetEquippedIndex(), c.slot) << "BuyWeapon " << c.buyWeapon;
        EXPECT_EQ(ads.IsActiveSelf(), c.adsShown);
        EXPECT_EQ(hard.IsActiveSelf(), c.adsShown);
        EXPECT_EQ(ActiveWeapons(), 1);
        EXPECT_EQ(slots.GetEquipped(), slots.GetWeapons()[static_cast<size_t>(c.slot)]);
    }
}

TEST_F(Slots, EquipRulesAndWrapAround) {
    Inventory& slots = Make(19, 0);
    slots.Init(0);
    // From slot 18 the next index wraps to 0, and GetLastIndex gives the one before, 17, not the
    // highest.
    EXPECT_EQ(slots.GetNextIndex(), 0);
    EXPECT_EQ(slots.GetLastIndex(), 17);

    // The same slot again changes nothing, not even Ads and Hard.
    ads.SetActive(true);
    EXPECT_EQ(slots.Equip(18), slots.GetWeapons()[18]);
    EXPECT_TRUE(ads.IsActiveSelf());
    // Hidden again so that the equip below has to show it.
    ads.SetActive(false);

    slots.Equip(3);
    EXPECT_TRUE(ads.IsActiveSelf());
    EXPECT_TRUE(hard.IsActiveSelf());
    EXPECT_EQ(ActiveWeapons(), 1);

    slots.Equip(0);
    EXPECT_EQ(slots.GetLastIndex(), 18);
    EXPECT_EQ(slots.GetNextIndex(), 1);

    // One past the end, far past it and below zero: each call returns the weapon already held.
    for (int ignored : {19, 40, -1}) {
        EXPECT_EQ(slots.Equip(ignored), slots.GetWeapons()[0]) << ignored;
        EXPECT_EQ(slots.GetEquippedIndex(), 0);
    }
}

TEST_F(Slots, BeforeInitNothingIsEquipped) {
    Inventory& slots = Make(3, 0);
    EXPECT_EQ(slots.GetEquippedIndex(), -1);
    EXPECT_FALSE(slots.GetEquipped());
}

} // namespace
