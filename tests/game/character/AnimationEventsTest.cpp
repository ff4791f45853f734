// Clip events and state behaviours reaching the character, the weapon and the audio service.

#include <gtest/gtest.h>

#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/character/AnimationReceiver.h"
#include "game/character/BoltBehaviour.h"
#include "game/character/CharacterAnimationEventHandler.h"
#include "game/character/CharacterDemonstration.h"
#include "game/character/Inventory.h"
#include "game/character/PlaySoundCharacterBehaviour.h"
#include "game/core/Bootstraper.h"
#include "game/core/PlayerPrefs.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;

// Counts what the arms' events ask of it; owns a small magazine.
struct RecordingCharacter final : testdoubles::StubCharacter {
    // Starts below the capacity, so that a fill can be seen.
    int rounds = 3;
    int capacity = 8;
    int reloadEnds = 0;
    // -1 means that no event has arrived, which keeps an untouched value apart from an event that
    // passes 0.
    int knifeShown = -1;
    engine::Ref<InventoryBehaviour> inventory;
    // An amount of 0 fills the magazine; any other amount is added and capped. From 3 rounds, 0
    // gives 8; from 8 rounds, 1 still gives 8.
    void FillAmmunition(int amount) override {
        rounds = amount == 0 ? capacity : std::min(capacity, rounds + amount);
    }
    void AnimationEndedReload() override { ++reloadEnds; }
    void SetActiveKnife(int active) override { knifeShown = active; }
    engine::Ref<InventoryBehaviour> GetInventory() const override { return inventory; }
};

struct SoundWeapon final : testdoubles::StubWeapon {
    AudioClipRef fire;
    AudioClipRef holster;
    AudioClipRef GetAudioClipFire() const override { return fire; }
    AudioClipRef GetAudioClipHolster() const override { return holster; }
};

// Builds a player with the arms below it, the weapon holder below the arms and the weapons below
// the holder. Clip events start at the arms' Animator, pass through the handler on the same object
// and end in RecordingCharacter, where the tests read them.
struct Events : ::testing::Test {
    engine::Engine engine;
    RecordingCharacter* character = nullptr;
    engine::Animator* arms = nullptr;
    Inventory* inventory = nullptr;
    SoundWeapon* weapon = nullptr;
    // One second long, so that a sound object outlives the frames a test looks at.
    std::unique_ptr<engine::AudioClip> fireClip =
        std::make_unique<engine::AudioClip>("fire", std::vector<float>(44100, 0.1f), 44100);
    std::unique_ptr<engine::AudioClip> holsterClip =
        std::make_unique<engine::AudioClip>("holster", std::vector<float>(44100, 0.1f), 44100);

    Events() {
        Bootstraper::Initialize(engine);
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& player = engine.CreateObject("Player");
        character = &player.AddComponent<RecordingCharacter>();
        engine::GameObject& armsObject = engine.CreateObject("Arms", &player.GetTransform());
        arms = &armsObject.AddComponent<engine::Animator>();
        armsObject.AddComponent<CharacterAnimationEventHandler>();
        engine::GameObject& holder = engine.CreateObject("Holder", &armsObject.GetTransform());
        // All the weapons share the same two clips, so the sound tests do not depend on which one
        // is equipped.
        for (int slot = 0; slot < 19; ++slot) {
            auto& w = engine.CreateObject("Weapon", &holder.GetTransform()).AddComponent<SoundWeapon>();
            w.fire = fireClip.get();
            w.holster = holsterClip.get();
        }
        // Added after its weapons, so that they are already children of the holder when the
        // inventory is created.
        inventory = &holder.AddComponent<Inventory>();
        character->inventory = inventory;
    }
    void SetUp() override {
        // Runs after the constructor, whose build batch has closed by then. The cast below holds
        // because every weapon in the holder is a SoundWeapon.
        inventory->Init(0);
        weapon = static_cast<SoundWeapon*>(inventory->GetEquipped().Get());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // A playing sound is recognised by the name of its object, which ends in the clip's name. The
    // count covers sounds still alive, and the clips last one second, so checks must come within a
    // second of the start.
    size_t SoundObjects(const std::string& clip) {
        size_t count = 0;
        engine.ForEachLoadedObject(
            [&](engine::GameObject& o) { count += o.GetName() == "Audio Source -> " + clip; });
        return count;
    }
};

TEST_F(Events, ReloadFillEventsFillOrInsertOneRoundEach) {
    auto reload = engine::AnimationClipBuilder("Reload")
                      .Length(1.0f)
                      .Event(0.5f, "OnAmmunitionFill", 0)
                      .EventAtEnd("OnAnimationEndedReload")
                      .Build();
    auto insert =
        engine::AnimationClipBuilder("Insert").Length(0.2f).Loop().Event(0.1f, "OnAmmunitionFill", 1).Build();
    arms->SetController(engine::AnimatorControllerBuilder("Arms")
                            .Layer("Base Layer")
                            .State("Idle")
                            .State("Reload", reload)
                            .State("Reload Insert", insert)
                            .Build());
    Frames(1);
    arms->Play("Reload", 0, 0.0f);
    // 70 frames are about 1.17 s, past the fill event at 0.5 s and the end event at 1 s. The clip
    // does not loop, so each comes once.
    Frames(70);
    EXPECT_EQ(character->rounds, 8);
    EXPECT_EQ(character->reloadEnds, 1);

    character->rounds = 5;
    arms->Play("Reload Insert", 0, 0.0f);
    // Each loop takes 12 frames and sends one insert. Starting from 5, the third insert reaches 8
    // and the remaining ones must change nothing.
    Frames(6 * 12); // six loops of 0.2 s
    EXPECT_EQ(character->rounds, 8) << "one round per insert, up to the capacity";
}

TEST_F(Events, KnifeAndEndEventsPassTheirArgumentsUnchanged) {
    auto knife = engine::AnimationClipBuilder("Knife")
                     .Length(0.5f)
                     .Event(0.1f, "OnSetActiveKnife", 1)
                     .Event(0.4f, "OnSetActiveKnife", 0)
                     .Build();
    arms->SetController(engine::AnimatorControllerBuilder("Arms")
                            .Layer("Base Layer")
                            .State("Idle")
                            .State("Knife Attack", knife)
                            .Build());
    Frames(1);
    arms->Play("Knife Attack", 0, 0.0f);
    // 12 frames are 0.2 s, between the event at 0.1 s that shows the knife and the one at 0.4 s
    // that hides it. The next 20 bring the total to about 0.53 s, past both.
    Frames(12);
    EXPECT_EQ(character->knifeShown, 1);
    Frames(20);
    EXPECT_EQ(character->knifeShown, 0);
}

TEST_F(Events, CharacterSoundsFollowTheTypeAndStaySilentWithThePhysicsGun) {
    arms->SetController(engine::AnimatorControllerBuilder("Arms")
                            .Layer("Base Layer")
                            .State("Idle")
                            .State("Fire")
                            .Behaviour<PlaySoundCharacterBehaviour>([](PlaySoundCharacterBehaviour& b) {
                                b.soundType = SoundType::Fire;
                                // 0.25 s are 15 frames, so the checks after 10 and 20 frames fall
                                // on either side of the start.
                                b.delay = 0.25f;
                            })
                            .State("Holster")
                            .Behaviour<PlaySoundCharacterBehaviour>(
                                [](PlaySoundCharacterBehaviour& b) { b.soundType = SoundType::Holster; })
                            .Build());
    Frames(1);
    arms->Play("Fire", 0, 0.0f);
    Frames(10);
    EXPECT_EQ(SoundObjects("fire"), 0u) << "waits its delay";
    Frames(10);
    EXPECT_EQ(SoundObjects("fire"), 1u);
    arms->Play("Holster", 0, 0.0f);
    Frames(2);
    EXPECT_EQ(SoundObjects("holster"), 1u);

    // Set on the equipped weapon just before the state is entered again, so the same state that
    // made a sound above must now stay silent.
    weapon->GravityGun = true;
    arms->Play("Fire", 0, 0.0f);
    Frames(30);
    // The one object counted is the earlier sound. It started around frame 15 and is only some 37
    // frames old, about 0.6 s, so it is still alive; a second shot sound would have made the count
    // 2.
    EXPECT_EQ(SoundObjects("fire"), 1u) << "the physics gun makes no action sounds";
}

// Entering the arms' bolt state works the equipped weapon's bolt; with nothing in hand it does
// nothing. The animation system catches and logs what a state behaviour throws, so "nothing
// fails" is that nothing was logged as an exception.
TEST_F(Events, BoltStateWorksTheEquippedWeaponsBoltAndNothingWithNothingInHand) {
    // The animator goes on the equipped weapon's own object, and the state name "Bolt Action" has
    // to match the one the behaviour plays there.
    auto& weaponAnimator = weapon->GetGameObject().AddComponent<engine::Animator>();
    weaponAnimator.SetController(engine::AnimatorControllerBuilder("Weapon")
                                     .Layer("Base Layer")
                                     .State("Idle")
                                     .State("Bolt Action")
                                     .Build());
    arms->SetController(engine::AnimatorControllerBuilder("Arms")
                            .Layer("Base Layer")
                            .State("Idle")
                            .State("Bolt")
                            .Behaviour<BoltBehaviour>()
                            .Build());
    // Opened before the first frame and read at the very end, so it covers both the armed and the
    // empty-handed half.
    engine::LogCapture log;
    Frames(1);
    arms->Play("Bolt", 0, 0.0f);
    Frames(2);
    EXPECT_EQ(weaponAnimator.GetCurrentStateName(0), "Bolt Action");

    // Stands for empty hands: GetEquipped returns an empty reference and the index is -1. The
    // other overrides exist only because the interface demands them.
    struct EmptyInventory final : InventoryBehaviour {
        int GetLastIndex() const override { return 0; }
        int GetNextIndex() const override { return 0; }
        engine::Ref<WeaponBehaviour> GetEquipped() const override { return {}; }
        int GetEquippedIndex() const override { return -1; }
        void Init(int) override {}
        engine::Ref<WeaponBehaviour> Equip(int) override { return {}; }
    };
    character->inventory = &engine.CreateObject("Empty").AddComponent<EmptyInventory>();
    // Puts the old weapon back to Idle. It is still in the scene, so finding it in "Bolt Action"
    // again would mean that the behaviour had reached it past the empty inventory.
    weaponAnimator.Play("Idle", 0, 0.0f);
    arms->SetController(engine::AnimatorControllerBuilder("Arms")
                            .Layer("Base Layer")
                            .State("Idle")
                            .State("Bolt")
                            .Behaviour<BoltBehaviour>()
                            .Build()); // a fresh behaviour, which looks the inventory up again
    Frames(1);
    arms->Play("Bolt", 0, 0.0f);
    Frames(2);
    EXPECT_EQ(weaponAnimator.GetCurrentStateName(0), "Idle");
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0u);
}

TEST(CharacterDemonstrationTest, DropMagazineEvent) {
    engine::Engine engine;
    // Static, so the template outlives the engine and the component that holds its address. It
    // builds an empty object, found later by name.
    static const engine::Template droppedCopy{"Dropped Magazine", [](engine::GameObject&) {}};
    engine::GameObject& model = engine.CreateObject("Model");
    engine::GameObject& magazine = engine.CreateObject("Magazine", &model.GetTransform());
    auto& animator = model.AddComponent<engine::Animator>();
    auto& demonstration = model.AddComponent<CharacterDemonstration>();
    demonstration.magazineTransform = &magazine;
    demonstration.prefabMagazine = &droppedCopy;
    model.AddComponent<AnimationReceiver>(); // finds the demonstration at its creation
    // The two clips differ only in the event's argument: 0 hides the magazine and spawns a copy, 1
    // shows the magazine again.
    auto drop = engine::AnimationClipBuilder("Drop").Length(0.2f).Event(0.1f, "OnDropMagazine", 0).Build();
    auto back = engine::AnimationClipBuilder("Back").Length(0.2f).Event(0.1f, "OnDropMagazine", 1).Build();
    animator.SetController(engine::AnimatorControllerBuilder("Model")
                               .Layer("Base Layer")
                               .State("Idle")
                               .State("Drop", drop)
                               .State("Back", back)
                               .Build());
    // Counts the copies present now, so the same check serves both for the spawn and for the later
    // removal.
    auto copies = [&engine] {
        size_t n = 0;
        engine.ForEachLoadedObject([&](engine::GameObject& o) { n += o.GetName() == "Dropped Magazine"; });
        return n;
    };
    engine.RunFrame(1.0f / 60.0f);
    animator.Play("Drop", 0, 0.0f);
    // 12 frames are 0.2 s, the whole clip, with its event at 0.1 s.
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(magazine.IsActiveSelf());
    EXPECT_EQ(copies(), 1u);
    animator.Play("Back", 0, 0.0f);
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_TRUE(magazine.IsActiveSelf());
    EXPECT_EQ(copies(), 1u) << "putting it back spawns nothing";
    // The copy appeared about halfway through the first clip. With the second clip's 12 frames and
    // these 300 it has lived about 5.3 s, just over its 5 s.
    for (int i = 0; i < 60 * 5; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(copies(), 0u) << "the dropped copy goes after 5 s";
}

} // namespace
