// The looks of the monsters and people: the skins' pictures and loops, the walk cycle, pickups,
// the effects and the bodies left behind, run on a headless engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/bots/DeathEffects.h"
#include "content/bots/HumanBody.h"
#include "content/bots/HumanRagdoll.h"
#include "content/bots/ImpactEffects.h"
#include "content/bots/LootLooks.h"
#include "content/bots/NextbotSkins.h"
#include "content/kit/SceneKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "game/ai/HumanWalkCycle.h"
#include "game/modes/LootSpin.h"
#include "game/world/ParticleBurst.h"

namespace {

using engine::Vec3;

// Root mean square, a measure of loudness, over the samples from `from` up to but not including
// `from + count`. The count must be above zero and the range inside the vector; neither is
// checked. The sum is a double so that many small squares are not lost to rounding.
float Rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

TEST(NextbotSkins, EachLoopJoinsItsEndToItsStartWithoutAJumpOrAFade) {
    for (int i = 0; i < content::kNextbotSkinCount; ++i) {
        const content::NextbotSkinLook& skin = content::MakeNextbotSkin(i);
        ASSERT_TRUE(skin.sound) << i;
        const std::vector<float>& s = skin.sound->GetSamples();
        ASSERT_GT(s.size(), 44100u) << skin.name << ": at least a second";
        // The step from the last sample to the first is one more step of the same wave: no
        // bigger than the steps just before and after it (a cut through a wave jumps by far more).
        const size_t n = s.size();
        const float around = std::max({std::abs(s[n - 1] - s[n - 2]), std::abs(s[n - 2] - s[n - 3]),
                                       std::abs(s[1] - s[0]), std::abs(s[2] - s[1])});
        // With neighbouring steps of at most 0.02, the seam may jump by 0.031. The small constant
        // keeps the limit above zero when the wave is almost flat at its ends.
        EXPECT_LE(std::abs(s.front() - s.back()), around * 1.5f + 1e-3f) << skin.name;
        // Fade-free: both ends are as alive as the loop as a whole (10 ms each).
        const float whole = Rms(s, 0, s.size());
        EXPECT_GT(Rms(s, 0, 441), whole * 0.1f) << skin.name << ": faded in";
        EXPECT_GT(Rms(s, s.size() - 441, 441), whole * 0.1f) << skin.name << ": faded out";
        // Compares addresses, so a wrapped index has to return the very same object and not an
        // equal copy.
        EXPECT_EQ(&content::MakeNextbotSkin(i + content::kNextbotSkinCount), &skin) << "indices wrap";
    }
}

// Reduces each voice to two measures and compares every pair; a pair passes if either measure is
// more than 0.1 apart.
TEST(NextbotSkins, TheVoicesDifferInPitchOrRhythm) {
    // Zero crossings per second (pitch and brightness) and the loudness over 24 slices (rhythm).
    struct Print {
        float crossings;
        std::vector<float> rhythm;
    };
    std::vector<Print> prints;
    for (int i = 0; i < content::kNextbotSkinCount; ++i) {
        const std::vector<float>& s = content::MakeNextbotSkin(i).sound->GetSamples();
        Print p{0.0f, {}};
        for (size_t k = 1; k < s.size(); ++k) {
            // Counts sign changes, with zero taken as positive. A steady 440 Hz sine crosses about
            // 880 times a second.
            p.crossings += (s[k - 1] < 0.0f) != (s[k] < 0.0f) ? 1.0f : 0.0f;
        }
        // Divides by the length in seconds at 44100 samples per second, so loops of different
        // lengths can be compared.
        p.crossings /= static_cast<float>(s.size()) / 44100.0f;
        // Integer division leaves up to 23 samples at the end unused: 44110 samples give slices of
        // 1837 and a remainder of 22.
        const size_t slice = s.size() / 24;
        const float whole = Rms(s, 0, s.size());
        for (size_t k = 0; k < 24; ++k) {
            // Relative to the loop's own loudness, so two voices that differ only in volume still
            // count as alike.
            p.rhythm.push_back(Rms(s, k * slice, slice) / whole);
        }
        prints.push_back(p);
    }
    for (size_t a = 0; a < prints.size(); ++a) {
        for (size_t b = a + 1; b < prints.size(); ++b) {
            // Relative to the higher rate: 800 against 1000 crossings gives 0.2, which is enough
            // to pass alone.
            const float pitch = std::abs(prints[a].crossings - prints[b].crossings) /
                                std::max(prints[a].crossings, prints[b].crossings);
            float rhythm = 0.0f;
            for (size_t k = 0; k < 24; ++k) {
                // Adds up to the mean difference per slice, so one odd slice has to differ by more
                // than 2.4 to pass by itself.
                rhythm += std::abs(prints[a].rhythm[k] - prints[b].rhythm[k]) / 24.0f;
            }
            EXPECT_TRUE(pitch > 0.1f || rhythm > 0.1f) << "voices " << a << " and " << b << " sound alike";
        }
    }
}

TEST(NextbotSkins, FacesAreCutOutBoldAndAllDifferent) {
    constexpr int kSize = content::kNextbotFaceSize;
    std::vector<std::vector<uint8_t>> faces;
    for (int i = 0; i < content::kNextbotFaceCount; ++i) {
        std::vector<uint8_t> px = content::NextbotFacePixels(i);
        ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
        // Four bytes a pixel, row by row, with alpha last: in an image 10 wide, pixel (2, 1) has
        // its alpha at (10 + 2) * 4 + 3 = 51.
        auto alpha = [&](int x, int y) { return px[static_cast<size_t>((y * kSize + x) * 4 + 3)]; };
        EXPECT_EQ(alpha(0, 0), 0) << i;
        EXPECT_EQ(alpha(kSize - 1, 0), 0) << i;
        EXPECT_EQ(alpha(0, kSize - 1), 0) << i;
        EXPECT_EQ(alpha(kSize - 1, kSize - 1), 0) << i;
        EXPECT_EQ(alpha(kSize / 2, kSize / 2), 255) << i;
        // Bold: near-black features and near-white ones (eyes, teeth, the paper edge) on the face.
        int opaque = 0, dark = 0, light = 0;
        for (size_t k = 0; k < px.size(); k += 4) {
            // Skips soft edges, so that the shares below are taken of fully opaque pixels alone.
            if (px[k + 3] < 255) {
                continue;
            }
            ++opaque;
            // Weighted brightness in whole numbers: (200, 100, 50) gives 1250 / 10 = 125, neither
            // dark nor light.
            const int luma = (px[k] * 3 + px[k + 1] * 6 + px[k + 2]) / 10;
            dark += luma < 50;
            light += luma > 215;
        }
        EXPECT_GT(opaque, kSize * kSize / 3) << i;
        // A fiftieth is 2%: out of 10000 opaque pixels, more than 200 must be dark, and as many
        // light.
        EXPECT_GT(dark, opaque / 50) << i;
        EXPECT_GT(light, opaque / 50) << i;
        // Comes last because the move empties `px`, which the alpha lambda also reads.
        faces.push_back(std::move(px));
    }
    for (size_t a = 0; a < faces.size(); ++a) {
        for (size_t b = a + 1; b < faces.size(); ++b) {
            double difference = 0.0;
            for (size_t k = 0; k < faces[a].size(); ++k) {
                // The bytes are widened to int before subtracting, so the difference can go below
                // zero and abs is right. The mean covers alpha too, so a different outline adds to
                // the distance between two faces.
                difference += std::abs(faces[a][k] - faces[b][k]);
            }
            EXPECT_GT(difference / static_cast<double>(faces[a].size()), 15.0)
                << "faces " << a << " and " << b;
        }
    }
}

// Each test gets its own engine, so objects left by one test cannot show up in another.
class BotLooksEngine : public ::testing::Test {
protected:
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    // Turns an angle above 180 degrees into its negative equal, 350 into -10, so that swings to
    // the front and back can be compared by size.
    static float Pitch(const engine::GameObject* part) {
        const float x = part->GetTransform().GetLocalEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
    engine::Engine engine;
};

TEST_F(BotLooksEngine, WalkCycleSwingsLimbsByThePlaybackSpeedAndRestsWhenStill) {
    engine::GameObject& human = engine.CreateObject("Human");
    const content::HumanBodyParts parts = BuildHumanBody(human, content::HumanLookOf(1));
    ASSERT_NE(parts.walk, nullptr);
    EXPECT_FALSE(parts.weapon->IsActiveSelf()) << "unarmed until a pickup";

    // Walking (0.5) and running (1) on the spot, motion not followed: measure the widest swing.
    auto widest = [&](float speed) {
        parts.walk->followMotion = false;
        parts.walk->playbackSpeed = speed;
        float most = 0.0f;
        // Runs a second and a half and keeps the largest angle; a single reading could catch the
        // legs as they pass each other.
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            const float left = Pitch(parts.legLeft), right = Pitch(parts.legRight);
            EXPECT_NEAR(left, -right, 0.01f) << "legs swing against each other";
            most = std::max(most, std::abs(left));
        }
        return most;
    };
    const float walk = widest(0.5f);
    const float run = widest(1.0f);
    EXPECT_GT(walk, 10.0f);
    // The swing has to grow with the speed: a walk reaching 20 degrees needs a run beyond 30.
    EXPECT_GT(run, walk * 1.5f);

    // Followed motion: standing still, the stride eases out; moving, it comes back.
    parts.walk->followMotion = true;
    Frames(60);
    EXPECT_LT(parts.walk->Stride(), 0.05f);
    EXPECT_LT(std::abs(Pitch(parts.legLeft)), 2.0f);
    for (int i = 0; i < 60; ++i) {
        // Two metres a second at 60 frames a second, moved by hand before each frame so that the
        // walk cycle finds a new position to follow.
        human.GetTransform().Translate({0.0f, 0.0f, 2.0f / 60.0f});
        Frames(1);
    }
    EXPECT_GT(parts.walk->Stride(), 0.9f);

    // Armed: the weapon arm is held forward while the other swings.
    parts.weapon->SetActive(true);
    Frames(5);
    // A negative pitch here is the arm raised to the front. The five frames before it let the pose
    // take up the weapon that was just activated.
    EXPECT_LT(Pitch(parts.armRight), -70.0f);
}

TEST_F(BotLooksEngine, PickupsShowWhatTheyGive) {
    using content::LootSymbol;
    // Covers the edges of the type ranges: weapons at 1 and 18, ammunition from 19 to 21. Types
    // outside the list, such as -1 and 99, fall back to ammunition.
    const struct {
        int type;
        LootSymbol symbol;
    } cases[] = {{0, LootSymbol::FlightRefill}, {1, LootSymbol::Weapon},      {13, LootSymbol::Weapon},
                 {18, LootSymbol::Weapon},      {19, LootSymbol::Ammunition}, {20, LootSymbol::Ammunition},
                 {21, LootSymbol::Ammunition},  {22, LootSymbol::Speed},      {23, LootSymbol::Wings},
                 {-1, LootSymbol::Ammunition},  {99, LootSymbol::Ammunition}};
    for (const auto& c : cases) {
        EXPECT_EQ(content::LootSymbolOf(c.type), c.symbol) << c.type;
        EXPECT_TRUE(content::LootBadgeOf(c.type)) << c.type;
    }
    EXPECT_EQ(content::LootWeaponFamilyOf(13), content::WeaponFamily::PhysicsGun);
    // Each kind of gift has its own colour.
    const int gifts[] = {0, 19, 22, 23};
    for (int a : gifts) {
        for (int b : gifts) {
            if (a != b) {
                EXPECT_GT(glm::length(content::LootColourOf(a) - content::LootColourOf(b)), 0.2f)
                    << a << " " << b;
            }
        }
    }

    // The item floats about its rest height and turns.
    engine::GameObject& loot = engine.CreateObject("Loot");
    const content::LootLookParts parts = content::BuildLootLook(loot, 4);
    // Starting values beyond any real height, so the first frame replaces both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        const float y = parts.item->GetTransform().GetLocalPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // The rest height is 1 m: with a bob of 0.1 m the item must reach 0.9 and 1.1. The 150 frames,
    // 2.5 s, have to be long enough to reach both ends.
    EXPECT_NEAR(low, 1.0f - parts.spin->bobMetres, 0.02f);
    EXPECT_NEAR(high, 1.0f + parts.spin->bobMetres, 0.02f);
    EXPECT_GT(std::abs(parts.item->GetTransform().GetLocalEulerAngles().y), 1.0f);
}

TEST_F(BotLooksEngine, EffectsRemoveThemselvesWhenTheirParticlesAreGone) {
    // Tags match by exact spelling: "Metal" has a surface and "metal" has none. An unknown or
    // empty tag gives no value instead of a default surface.
    const struct {
        const char* tag;
        bool known;
    } tags[] = {{"Blood", true},   {"Metal", true},   {"Dirt", true}, {"Concrete", true},
                {"HitZone", true}, {"Target", false}, {"", false},    {"metal", false}};
    for (const auto& t : tags) {
        EXPECT_EQ(content::ImpactSurfaceOfTag(t.tag).has_value(), t.known) << t.tag;
    }
    // Held as references because they turn false once the object is destroyed, which is how the
    // end of each effect is seen.
    std::vector<engine::Ref<engine::GameObject>> effects;
    // The bound must equal the number of impact surfaces, since the index is cast straight to one.
    for (int s = 0; s < 5; ++s) {
        effects.emplace_back(
            &engine.Instantiate(content::ImpactTemplate(static_cast<content::ImpactSurface>(s)),
                                Vec3(0.0f, 1.0f, 0.0f), engine::math::kIdentity));
    }
    effects.emplace_back(&engine.Instantiate(content::NextbotDeathTemplate()));
    effects.emplace_back(&engine.Instantiate(content::BlastTemplate()));
    // Read before any frame runs, while every effect still has its component.
    float longest = 0.0f;
    for (const auto& effect : effects) {
        longest = std::max(longest, effect->GetComponent<content::ParticleBurst>()->Duration());
    }
    EXPECT_LE(longest, 2.6f) << "gone within a couple of seconds";
    Frames(10);
    for (const auto& effect : effects) {
        EXPECT_TRUE(effect) << "still showing after a sixth of a second";
    }
    // Waits out the longest burst with a few frames to spare: 2.5 s gives 150 + 5 frames, on top
    // of the 10 already run.
    Frames(static_cast<int>(longest * 60.0f) + 5);
    for (const auto& effect : effects) {
        EXPECT_FALSE(effect);
    }
}

// A group of no particles (or a count below zero) adds nothing: the rest of the burst runs
// and the effect still goes.
TEST_F(BotLooksEngine, ABurstGroupOfNoParticlesAddsNothing) {
    engine::GameObject& effect = engine.CreateObject("Burst");
    auto& burst = effect.AddComponent<content::ParticleBurst>();
    for (const int count : {-3, 0}) {
        // A life of 5 s would show up in Duration if these groups counted; the expected 0.2 s
        // comes from the group of four alone.
        burst.Add({.count = count, .lifeMin = 5.0f, .lifeMax = 5.0f});
    }
    burst.Add({.count = 4, .lifeMin = 0.2f, .lifeMax = 0.2f});
    EXPECT_FLOAT_EQ(burst.Duration(), 0.2f);
    // Taken before the frames run, because `effect` and `burst` must not be touched once the
    // object has removed itself.
    const engine::Ref<engine::GameObject> alive(&effect);
    Frames(2);
    EXPECT_EQ(burst.LiveCount(), 4);
    Frames(30);
    EXPECT_FALSE(alive) << "gone with its only particles";
}

TEST_F(BotLooksEngine, RagdollFallsOverAndIsRemovedAfterItsTime) {
    content::AddStaticBox(engine, "Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, Vec3(0.5f));
    engine::GameObject& ragdoll = engine.CreateObject("Ragdoll");
    ragdoll.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    content::BuildHumanRagdoll(ragdoll, content::HumanLookOf(2), 4.0f);
    const engine::Ref<engine::GameObject> root(&ragdoll);
    // A plain pointer into the ragdoll, valid only while the ragdoll exists; the check of `root`
    // has to come before the head is read again.
    engine::Transform* head = ragdoll.GetTransform().Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->GetPosition().y, 1.5f);
    // 150 steps of 0.02 s make 3 s, inside the 4 s life. The 60 steps later bring it to 4.2 s,
    // just past it.
    Frames(150, 0.02f);
    ASSERT_TRUE(root);
    EXPECT_LT(head->GetPosition().y, 0.6f) << "the head ends near the ground";
    Frames(60, 0.02f);
    EXPECT_FALSE(root) << "removed after 4 s";
}

} // namespace
