// What the menu's purchases do to the next game's player: the weapon set's first weapon and the
// faster run bought with "speed".

#include <gtest/gtest.h>

#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/Inventory.h"
#include "game/character/Movement.h"
#include "game/core/Bootstraper.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/menu/MenuManager.h"
#include "game/menu/RunSpeedPurchase.h"

namespace {

using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;

// Each row pairs the two stored purchase values with the weapon slot and run factor they should
// lead to. The test first reads the run speed of a player built without writing any purchase, then
// gives each row a fresh engine, stores its values, builds the player and runs two frames. The
// values go into PlayerPrefs before the player is created, so they are already there whenever its
// components look.
struct Bought {
    int weapon;
    int speed;
    int firstSlot;
    float runFactor;
};

TEST(Purchases, TheNextGamesPlayerStartsWithWhatWasBought) {
    const Bought cases[] = {
        {0, 0, 18, 1.0f},
        {1, 0, 4, 1.0f},
        {0, 1, 18, RunSpeedPurchase::kRunSpeedFactor},
        {1, 1, 4, RunSpeedPurchase::kRunSpeedFactor},
        {2, 7, 18, 1.0f}, // only 1 counts as bought
    };
    // The baseline comes from the template itself, so retuning the template's run speed does not
    // break the expectations, which are ratios to it.
    const float plainRun = [] {
        engine::Engine engine;
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::GameObject& player =
            engine.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        return player.GetComponent<Vantor::Tessark::Movement>()->speedRunning;
    }();
    for (const Bought& c : cases) {
        engine::Engine engine;
        Vantor::Tessark::Bootstraper::Initialize(engine);
        PlayerPrefs::SetInt(engine, StoreKeys::kBuyWeapon, c.weapon);
        PlayerPrefs::SetInt(engine, StoreKeys::kBuySpeed, c.speed);
        engine::GameObject* player = nullptr;
        {
            // The batch closes with this scope, so ground and player are both complete before the
            // first frame runs.
            engine::Engine::BuildBatch batch(engine);
            engine.CreateObject("Ground").AddComponent<engine::BoxCollider>();
            player =
                &engine.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        }
        engine.RunFrame(1.0f / 60.0f);
        auto inventories = player->GetComponentsInChildren<Vantor::Tessark::Inventory>(true);
        ASSERT_EQ(inventories.size(), 1u);
        EXPECT_EQ(inventories[0]->GetEquippedIndex(), c.firstSlot) << c.weapon;
        auto* movement = player->GetComponent<Vantor::Tessark::Movement>();
        EXPECT_FLOAT_EQ(movement->speedRunning, plainRun * c.runFactor) << c.speed;
        // A raise repeated in this second frame would give plainRun times the factor squared.
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(movement->speedRunning, plainRun * c.runFactor) << "raised once, not every frame";
    }
}

} // namespace
