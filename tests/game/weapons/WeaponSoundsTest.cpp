// The player's action sounds as the mix hears them: every roster weapon's shot, the dry click and
// the empty reload, played by the real player template into the loopback output; and the
// generated clips' edges, which must not click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/kit/WeaponFamily.h"
#include "content/kit/WeaponSounds.h"
#include "content/player/PlayerTemplate.h"
#include "content/weapons/WeaponRoster.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputActionContext.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace {

using Vantor::Tessark::Character;
using Vantor::Tessark::WeaponBehaviour;

constexpr float kFrame = 1.0f / 60.0f;

engine::InputActionContext Phase(engine::InputActionPhase phase, engine::Vec2 value = {1.0f, 0.0f},
                                 engine::InputValueType type = engine::InputValueType::Float) {
    engine::InputActionContext context;
    context.phase = phase;
    context.value = value;
    context.valueType = type;
    return context;
}

// What the mix did over some frames: the clips that began, and how loud the output got from the
// frame the first of them began.
struct Heard {
    std::vector<std::string> started;
    float peakFromFirstStart = 0.0f;
    bool Has(const std::string& name) const {
        return std::find(started.begin(), started.end(), name) != started.end();
    }
};

struct PlayerSounds : ::testing::Test {
    engine::Engine engine;
    engine::AudioSystem* audio = nullptr;
    Character* character = nullptr;

    PlayerSounds() {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        audio = &engine::AudioSystem::Get(engine);
        {
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
            ground.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
            ground.AddComponent<engine::BoxCollider>();
            engine.Instantiate(content::PlayerTemplate(), {0.0f, 0.05f, 0.0f}, engine::math::kIdentity);
        }
        character = engine.FindFirstActive<Character>();
        Run(1.5f); // the first weapon comes into hand, its sound fades out
    }

    Heard Run(float seconds) {
        Heard heard;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            engine.RunFrame(kFrame);
            for (const auto& clip : audio->ClipsStartedLastFrame()) {
                heard.started.push_back(clip ? clip->GetName() : "");
            }
            if (!heard.started.empty()) {
                heard.peakFromFirstStart = std::max(heard.peakFromFirstStart, audio->LastRenderedPeak());
            }
        }
        return heard;
    }

    engine::Ref<WeaponBehaviour> Weapon() const { return character->GetEquippedWeapon(); }

    // One pull of the trigger, held for a few frames.
    Heard PullTrigger() {
        character->OnTryFire(Phase(engine::InputActionPhase::Started));
        character->OnTryFire(Phase(engine::InputActionPhase::Performed));
        Heard heard = Run(0.05f);
        character->OnTryFire(Phase(engine::InputActionPhase::Canceled));
        const Heard rest = Run(0.25f);
        heard.started.insert(heard.started.end(), rest.started.begin(), rest.started.end());
        heard.peakFromFirstStart = std::max(heard.peakFromFirstStart, rest.peakFromFirstStart);
        return heard;
    }
};

TEST_F(PlayerSounds, EveryRosterWeaponsShotIsHeard) {
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(audio->IsLoopback() && audio->HasMixer());
    const engine::Ref<Vantor::Tessark::InventoryBehaviour> inventory = character->GetInventory();
    ASSERT_TRUE(inventory);
    // Down the roster from the default slot: 18, 17, ... 1 (slot 0 is never equipped).
    for (int slot = content::kDefaultWeaponSlot; slot >= 1; --slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        if (slot != inventory->GetEquippedIndex()) {
            // A wheel step towards the player: the previous slot.
            character->OnTryInventoryNext(
                Phase(engine::InputActionPhase::Performed, {0.0f, -1.0f}, engine::InputValueType::Vector2));
            Run(2.0f);
        }
        ASSERT_EQ(inventory->GetEquippedIndex(), slot);
        const engine::Ref<WeaponBehaviour> weapon = Weapon();
        ASSERT_TRUE(weapon);
        const engine::AudioClip* fire = weapon->GetAudioClipFire().Get();
        const Heard heard = PullTrigger();
        if (weapon->GravityGun) {
            EXPECT_TRUE(heard.started.empty()) << "the physics gun makes no action sounds";
            continue;
        }
        ASSERT_NE(fire, nullptr);
        EXPECT_TRUE(heard.Has(fire->GetName())) << fire->GetName() << " was not played";
        EXPECT_GT(heard.peakFromFirstStart, 0.1f) << "the shot is loud in the mix";
        Run(1.0f); // the report dies away before the next change
    }
}

TEST_F(PlayerSounds, AnEmptyWeaponClicksAndReloadsWithTheEmptySound) {
    ASSERT_NE(character, nullptr);
    const engine::Ref<WeaponBehaviour> weapon = Weapon();
    ASSERT_TRUE(weapon);
    weapon->FillAmmunition(-weapon->GetAmmunitionTotal()); // as if the last round had just gone
    ASSERT_FALSE(weapon->HasAmmunition());

    const Heard click = PullTrigger();
    ASSERT_TRUE(weapon->GetAudioClipFireEmpty());
    EXPECT_TRUE(click.Has(weapon->GetAudioClipFireEmpty()->GetName()));
    EXPECT_GT(click.peakFromFirstStart, 0.01f);

    Run(0.5f);
    character->OnTryPlayReload(Phase(engine::InputActionPhase::Performed));
    const Heard reload = Run(0.5f);
    ASSERT_TRUE(weapon->GetAudioClipReloadEmpty());
    EXPECT_TRUE(reload.Has(weapon->GetAudioClipReloadEmpty()->GetName()));
    EXPECT_GT(reload.peakFromFirstStart, 0.005f);
}

// A generated sound that starts or stops away from zero jumps in one sample: a click.
TEST(GeneratedSounds, StartAndEndAtSilence) {
    for (size_t family = 0; family < content::kWeaponFamilyCount; ++family) {
        content::SoundsOf(static_cast<content::WeaponFamily>(family));
    }
    content::MeleeSounds();
    content::GrenadeThrowSounds();
    size_t clips = 0;
    content::ForEachKeptClip([&](const engine::AudioClip& clip) {
        ++clips;
        SCOPED_TRACE(clip.GetName());
        const std::vector<float>& s = clip.GetSamples();
        ASSERT_GT(s.size(), 100u);
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        // Within the first and the last millisecond the level stays low: a ramp, not a step.
        const size_t edge = static_cast<size_t>(clip.GetSampleRate() / 1000);
        float head = 0.0f;
        float tail = 0.0f;
        for (size_t i = 0; i < edge; ++i) {
            head = std::max(head, std::abs(s[i]));
            tail = std::max(tail, std::abs(s[s.size() - 1 - i]));
        }
        EXPECT_LT(head, 0.1f);
        EXPECT_LT(tail, 0.1f);
    });
    EXPECT_GT(clips, 0u);
}

} // namespace
