// Loot pickups walked into through real trigger volumes: by the player character (switch slot,
// refill, flight, blocked by an action, after an advert) and by a human (armed), and the loot's
// return 5 s later.

#include <gtest/gtest.h>

#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/character/Character.h"
#include "game/character/Inventory.h"
#include "game/character/Movement.h"
#include "game/core/PlayerPrefs.h"
#include "game/host/ADManager.h"
#include "game/host/RewardCallBackScripts.h"
#include "game/modes/Loot.h"
#include "game/modes/Player.h"
#include "tests/game/TestDoubles.h"
#include "tests/game/ai/AiScene.h"

namespace {

using namespace Vantor::Tessark;
using aitest::Yard;
using engine::Vec3;

// Puts trigger spheres carrying Loot in the way of a character, runs a few frames so that physics
// reports the contact, then reads ammunition, equipped slot, flight energy and whether the loot is
// still active. Pickups assembles a player by hand with an inventory of Clip weapons and an
// animator graph whose holster clip outlasts the tests, so a weapon change stays open until
// FinishHolster ends it. HumanPickups does the same with a human from the yard, who has a single
// Weapon object in place of an inventory.
struct Clip final : testdoubles::StubWeapon {
    // Starts well below capacity, so a refill to 30 shows up even on a weapon no test has touched.
    int ammo = 3;
    static constexpr int kCapacity = 30;
    bool HasAmmunition() const override { return ammo > 0; }
    int GetAmmunitionCurrent() const override { return ammo; }
    int GetAmmunitionTotal() const override { return kCapacity; }
    void FillAmmunition(int amount) override {
        // Zero means fill up completely; other amounts are added and capped, so 3 + 10 gives 13
        // and 25 + 10 gives 30.
        ammo = amount == 0 ? kCapacity : std::min(kCapacity, ammo + amount);
    }
};

// A long clip that ends with `endEvent`: the holster waits for it (or for the test to end it).
std::shared_ptr<const engine::AnimationClip> Ending(const char* name, const char* endEvent) {
    return engine::AnimationClipBuilder(name).Length(60.0f).EventAtEnd(endEvent).Build();
}

std::shared_ptr<const engine::AnimatorController> ArmsGraph() {
    // Built on the first call and shared by the later ones. Setting Holstered leads from Default
    // to Holster, and no transition leads out again.
    static const auto graph = engine::AnimatorControllerBuilder("Loot Arms")
                                  .Bool("Holstered")
                                  .Bool("Reloading")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .Layer("Layer Overlay")
                                  .State("Default")
                                  .Layer("Layer Actions")
                                  .State("Default")
                                  .Layer("Layer Holster")
                                  .State("Default")
                                  .State("Unholster", Ending("Unholster", "OnAnimationEndedHolster"))
                                  .State("Holster", Ending("Holster", "OnAnimationEndedHolster"))
                                  .Transition("Default", "Holster")
                                  .If("Holstered")
                                  .Build();
    return graph;
}

// The raw pointers refer to components that live in the yard's engine, so they are good only as
// long as the yard is.
struct Pickups : ::testing::Test {
    Yard yard{false};
    Character* character = nullptr;
    Inventory* inventory = nullptr;
    Player* body = nullptr;
    std::vector<Clip*> weapons;

    void SetUp() override {
        engine::Animator* arms = nullptr;
        {
            // The inner scope closes the batch before the controller is assigned, so the graph
            // reaches the animator only once the whole hierarchy is in place.
            engine::Engine::BuildBatch batch(yard.engine);
            arms = Build();
        }
        arms->SetController(ArmsGraph());
    }
    // Wires the character's references by hand while the batch opened in SetUp is still open, and
    // returns the animator so that SetUp can give it the graph afterwards.
    engine::Animator* Build() {
        engine::GameObject& player = yard.engine.CreateObject("Player");
        player.SetTag("Player");
        auto& capsule = player.AddComponent<engine::CharacterController>();
        capsule.SetHeight(2.0f);
        // With height 2 and centre 1 the capsule spans y = 0 to 2 above the player's origin, so
        // loot dropped at y = 1 meets it at mid-height.
        capsule.SetCenter({0, 1, 0});
        auto* camera =
            &yard.engine.CreateObject("World Camera", &player.GetTransform()).AddComponent<engine::Camera>();
        auto* depth =
            &yard.engine.CreateObject("Weapon Camera", &player.GetTransform()).AddComponent<engine::Camera>();
        engine::GameObject& arms = yard.engine.CreateObject("Arms", &player.GetTransform());
        auto& animator = arms.AddComponent<engine::Animator>();
        engine::GameObject& holder = yard.engine.CreateObject("Weapon Holder", &arms.GetTransform());
        // Slots run from 0 to 18, and weapons[n] is the object created for slot n, which lets the
        // tests index it by loot number.
        for (int slot = 0; slot < 19; ++slot) {
            weapons.push_back(
                &yard.engine.CreateObject("Weapon " + std::to_string(slot), &holder.GetTransform())
                     .AddComponent<Clip>());
        }
        inventory = &holder.AddComponent<Inventory>();
        player.AddComponent<Movement>();
        character = &player.AddComponent<Character>();
        character->inventory = inventory;
        character->cameraWorld = camera;
        character->cameraDepth = depth;
        character->characterAnimator = &animator;
        body = &player.AddComponent<Player>();
        return &animator;
    }
    // A loot pickup whose volume holds the player at once.
    Loot& Drop(Loot::Type type, bool advert = false, Vec3 at = {0, 1, 0}) {
        // The batch stays open until the return, so the type and the advert flag are set before it
        // closes.
        engine::Engine::BuildBatch batch(yard.engine);
        engine::GameObject& object = yard.engine.CreateObject("Loot");
        object.GetTransform().SetPosition(at);
        auto& volume = object.AddComponent<engine::SphereCollider>();
        volume.SetRadius(0.8f);
        volume.SetTrigger(true);
        auto& loot = object.AddComponent<Loot>();
        loot._type = type;
        loot._adPickup = advert;
        return loot;
    }
    void FinishHolster() {
        // Calls the handler by hand in place of the clip's end event, then gives the weapon change
        // two frames to complete.
        character->AnimationEndedHolster();
        yard.Frames(2);
    }
};

TEST_F(Pickups, AnotherSlotIsEquippedAndTheLootComesBackAfterFiveSeconds) {
    yard.Frames(2);
    ASSERT_EQ(inventory->GetEquippedIndex(), Inventory::kDefaultSlot);
    Loot& loot = Drop(Loot::Type::Weapon_4);
    yard.Frames(2);
    EXPECT_EQ(loot.player.Get(), character);
    EXPECT_FALSE(loot.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(character->IsHolstering()) << "the weapon change has begun";
    FinishHolster();
    EXPECT_EQ(inventory->GetEquippedIndex(), 4);
    EXPECT_EQ(weapons[4]->ammo, Clip::kCapacity);

    character->GetTransform().SetPosition({10, 0, 0}); // else it would take the loot again
    // 4.8 s plus the few frames already run stays short of five seconds; the further 0.3 s carries
    // the total past it, so the return is bracketed from both sides.
    yard.Seconds(4.8f);
    EXPECT_FALSE(loot.GetGameObject().IsActiveSelf());
    yard.Seconds(0.3f);
    EXPECT_TRUE(loot.GetGameObject().IsActiveSelf());
}

TEST_F(Pickups, TheSlotInHandIsRefilledAndABlockedChangeIsSpent) {
    yard.Frames(2);
    Drop(Loot::Type::Weapon_18);
    yard.Frames(2);
    EXPECT_EQ(weapons[18]->ammo, Clip::kCapacity);
    // The loot matches the weapon already in hand, so it is filled without a holster.
    EXPECT_FALSE(character->IsHolstering());

    weapons[18]->ammo = 1;
    // Dropped 3 units away, so nothing is picked up until the player is moved there on the next
    // line.
    Drop(Loot::Type::Weapon_2, false, {3, 1, 0});
    character->GetTransform().SetPosition({3, 0, 0});
    yard.Frames(2);
    ASSERT_TRUE(character->IsHolstering());
    // A pickup while the holster blocks weapon changes: nothing happens, the loot is gone.
    Loot& blocked = Drop(Loot::Type::Weapon_5, false, {6, 1, 0});
    character->GetTransform().SetPosition({6, 0, 0});
    yard.Frames(2);
    EXPECT_FALSE(blocked.GetGameObject().IsActiveSelf());
    FinishHolster();
    // Slot 2 and not 5: the blocked pickup was not queued behind the change under way.
    EXPECT_EQ(inventory->GetEquippedIndex(), 2);
}

TEST_F(Pickups, JumpLootRefillsFlightOrTheWeaponInSlotZero) {
    yard.Frames(2);
    character->FlyEnergy = 0.2f;
    Drop(Loot::Type::Jump);
    yard.Frames(2);
    EXPECT_FLOAT_EQ(character->FlyEnergy, 1.0f);

    inventory->Equip(0);
    // Slot 0 was equipped directly on the inventory, so the character's own setup has to be
    // refreshed to follow it.
    character->RefreshWeaponSetup();
    // Both values are lowered so the test can tell which one the loot refills: ammunition goes
    // from 0 to 30 while the energy stays at 0.2.
    character->FlyEnergy = 0.2f;
    weapons[0]->ammo = 0;
    Drop(Loot::Type::Jump, false, {3, 1, 0});
    character->GetTransform().SetPosition({3, 0, 0});
    yard.Frames(2);
    EXPECT_EQ(weapons[0]->ammo, Clip::kCapacity);
    EXPECT_FLOAT_EQ(character->FlyEnergy, 0.2f);
}

TEST_F(Pickups, AnAdvertLootVanishesAtOnceAndPaysOnlyWhenTheVideoDoes) {
    yard.Frames(2);
    weapons[18]->ammo = 1;
    Loot& loot = Drop(Loot::Type::Weapon_18, true);
    yard.Frames(2);
    EXPECT_FALSE(loot.GetGameObject().IsActiveSelf());
    EXPECT_EQ(weapons[18]->ammo, 1);
    // Exactly one reward must be waiting, or the call below would not show that this loot's reward
    // is what pays.
    ASSERT_EQ(RewardCallBackScripts::MyRewardCallBack(yard.engine).size(), 1u);
    ADManager::Instance(yard.engine).RewardCallBack();
    // The reward still reaches the weapon although the loot object was switched off before the
    // callback ran.
    EXPECT_EQ(weapons[18]->ammo, Clip::kCapacity);
}

struct HumanPickups : ::testing::Test {
    Yard yard;
    Humman* human = nullptr;
    void SetUp() override {
        yard.WalkPoint({20, 0, 20});
        // The human stands at the origin, directly under the spot where Drop places its sphere.
        human = &yard.MakeHuman({0, 0, 0});
        yard.Frames(1);
    }
    Loot& Drop(Loot::Type type) {
        engine::Engine::BuildBatch batch(yard.engine);
        engine::GameObject& object = yard.engine.CreateObject("Loot");
        object.GetTransform().SetPosition({0, 1, 0});
        auto& volume = object.AddComponent<engine::SphereCollider>();
        volume.SetRadius(0.8f);
        volume.SetTrigger(true);
        auto& loot = object.AddComponent<Loot>();
        loot._type = type;
        return loot;
    }
};

TEST_F(HumanPickups, JumpLootStaysWhereItIs) {
    Loot& loot = Drop(Loot::Type::Jump);
    yard.Frames(2);
    // Proves that the contact was seen, so the loot staying active below is a decision and not a
    // missed trigger.
    EXPECT_EQ(loot.Hunmman.Get(), human);
    EXPECT_TRUE(loot.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(human->IsAttack);
    EXPECT_FALSE(human->Weapon->IsActiveSelf());
}

TEST_F(HumanPickups, AnyOtherLootArmsTheHumanShowsItsWeaponAndComesBack) {
    Loot& loot = Drop(Loot::Type::Wings);
    yard.Frames(2);
    EXPECT_TRUE(human->IsAttack);
    EXPECT_TRUE(human->Weapon->IsActiveSelf());
    EXPECT_FALSE(loot.GetGameObject().IsActiveSelf());
    human->GetTransform().SetPosition({10, 0, 0}); // else it would take the loot again
    // One wait past five seconds checks only that the loot returns, not that it stays away until
    // then.
    yard.Seconds(5.1f);
    EXPECT_TRUE(loot.GetGameObject().IsActiveSelf());
}

} // namespace
