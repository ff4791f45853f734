// Fired projectiles on real bodies: what each tag of the struck object does, the timers, shots
// passing each other and the shooter, and the hits that kill a nextbot.

#include <gtest/gtest.h>

#include "game/weapons/Projectile.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"
#include "game/weapons/legacy/GasTankScript.h"
#include "game/weapons/legacy/TargetScript.h"
#include "tests/game/TestDoubles.h"
#include "tests/game/ai/AiScene.h"

namespace {

using Vantor::Tessark::Projectile;
using namespace Vantor::Tessark::Legacy;
using aitest::Yard;
using engine::Vec3;

// Fires small fast bodies at tagged walls and at a nextbot, then checks what each contact leaves
// in the scene. Range owns the yard and the marker templates; Fill hands every shot pointers to
// them, grouped by surface, and Count finds the made effects by name. Tests hold a shot in an
// engine::Ref, which turns empty once the shot is removed, so RunUntil can wait for that. The
// shots point into the effects vector, so it must not grow after the constructor.
struct Range : ::testing::Test {
    Yard yard{false};
    std::vector<engine::Template> effects;

    Range() {
        for (const char* name : {"Blood 0", "Blood 1", "Blood 2", "Blood 3", "Blood 4", "Metal 0", "Metal 1",
                                 "Dirt 0", "Concrete 0", "Next 0", "Next 1"}) {
            effects.push_back(aitest::Marker(name));
        }
    }
    // Relies on the order of the names in the constructor: 0 to 4 are blood, 5 and 6 metal, 7
    // dirt, 8 concrete, 9 and 10 the nextbot's. A name inserted in the middle shifts every group
    // after it.
    void Fill(Projectile& shot) {
        for (size_t i = 0; i < 5; ++i) {
            shot.bloodImpactPrefabs.push_back(&effects[i]);
        }
        shot.metalImpactPrefabs = {&effects[5], &effects[6]};
        shot.dirtImpactPrefabs = {&effects[7]};
        shot.concreteImpactPrefabs = {&effects[8]};
        shot.NextPrefabs = {&effects[9], &effects[10]};
    }
    // A shot from `from` along +Z at 60 m/s.
    Projectile& Fire(Vec3 from, bool destroyOnImpact = true, float destroyAfter = 5.0f) {
        engine::Engine::BuildBatch batch(yard.engine);
        engine::GameObject& object = yard.engine.CreateObject("Shot");
        object.GetTransform().SetPosition(from);
        object.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetMass(0.01f);
        body.SetUseGravity(false);
        // At 60 m/s a step of 1/60 s covers 1 m, twice the thickness of a wall, so a shot tested
        // only at the end of each step could skip past it.
        body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        body.SetVelocity({0, 0, 60});
        auto& shot = object.AddComponent<Projectile>();
        shot.destroyOnImpact = destroyOnImpact;
        shot.destroyAfter = destroyAfter;
        // Equal bounds turn the random delay after a contact into a fixed 0.5 s that a test can
        // measure.
        shot.minDestroyTime = 0.5f;
        shot.maxDestroyTime = 0.5f;
        Fill(shot);
        return shot;
    }
    // A static wall across the shot's path, 4 m ahead of the origin, tagged `tag`.
    engine::GameObject& Wall(const std::string& tag, float x = 0.0f) {
        engine::GameObject& wall = yard.engine.CreateObject("Wall " + tag);
        wall.SetTag(tag);
        // The box is 0.5 m thick, so its near face is at z = 3.75. A shot of radius 0.05 from the
        // origin touches it after 3.7 m, about 0.06 s.
        wall.GetTransform().SetPosition({x, 1, 4});
        wall.AddComponent<engine::BoxCollider>().SetSize({1, 2, 0.5f});
        return wall;
    }
    size_t Count(const std::string& prefix) const {
        size_t count = 0;
        for (const auto& effect : effects) {
            // Searching backwards from position 0 can match only at the start of the name, so
            // "Metal" counts both "Metal 0" and "Metal 1".
            if (effect.name.rfind(prefix, 0) == 0) {
                count += yard.CountNamed(effect.name);
            }
        }
        return count;
    }
};

TEST_F(Range, EachTagHasOneEffectAndARecognisedTagRemovesTheShotAtOnce) {
    struct Case {
        const char* tag;
        const char* effect; // prefix of the effect it makes, or none
    };
    const Case cases[] = {{"Blood", "Blood"},       {"Metal", "Metal"},  {"Dirt", "Dirt"},
                          {"Concrete", "Concrete"}, {"Target", nullptr}, {"ExplosiveBarrel", nullptr},
                          {"GasTank", nullptr}};
    float x = -30.0f;
    for (const Case& c : cases) {
        // The walls stay in the yard, so each case gets its own lane, from x = -24 to x = 12.
        x += 6.0f;
        engine::GameObject& wall = Wall(c.tag, x);
        // Every wall carries all three scripts, so a shot that set off the wrong one for its tag
        // would show below.
        auto& target = wall.AddComponent<TargetScript>();
        auto& barrel = wall.AddComponent<ExplosiveBarrelScript>();
        auto& tank = wall.AddComponent<GasTankScript>();
        const size_t before = Count("");
        // With destroyOnImpact off, removal has to come from the tag. The 0.5 s delay after a
        // contact would end at about 0.56 s, beyond the limit of the wait.
        const engine::Ref<Projectile> shot = &Fire({x, 1, 0}, false);
        ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return !shot; })) << c.tag << ": removed in the frame it hit";
        EXPECT_EQ(Count(""), before + (c.effect ? 1 : 0)) << c.tag;
        if (c.effect) {
            EXPECT_EQ(Count(c.effect), 1u) << c.tag << ": only from its own list";
        }
        const std::string tag = c.tag;
        EXPECT_EQ(target.isHit, tag == "Target");
        EXPECT_EQ(barrel.explode, tag == "ExplosiveBarrel");
        EXPECT_EQ(tank.isHit, tag == "GasTank");
    }
}

TEST_F(Range, ASurfaceEffectComesFromItsOwnListFacingOutOfTheSurface) {
    Wall("Metal");
    for (int shot = 0; shot < 6; ++shot) {
        Fire({0, 1, 0});
        yard.Seconds(0.2f);
    }
    EXPECT_EQ(Count("Metal"), 6u);
    EXPECT_EQ(Count("Blood"), 0u);
    // Each shot picks one of two metal effects, so either name may be missing, but six effects
    // guarantee at least one of them.
    engine::GameObject* effect = yard.engine.FindObject("Metal 0");
    if (!effect) {
        effect = yard.engine.FindObject("Metal 1");
    }
    ASSERT_NE(effect, nullptr);
    // The shots fly along +Z, so the face they strike looks along -Z.
    EXPECT_NEAR(glm::dot(effect->GetTransform().Forward(), Vec3(0, 0, -1)), 1.0f, 1e-3f);
}

TEST_F(Range, AnUntaggedContactLeavesTheShotToItsTimers) {
    Wall("Untagged");
    const engine::Ref<Projectile> shot = &Fire({0, 1, 0}, false);
    yard.Seconds(0.15f); // it has hit the wall
    ASSERT_TRUE(shot);
    const float hit = yard.Now();
    ASSERT_TRUE(yard.RunUntil(1.0f, [&] { return !shot; }));
    // The clock was read about 0.09 s after the contact, so some 0.41 s of the delay remain,
    // within the tolerance.
    EXPECT_NEAR(yard.Now() - hit, 0.5f, 0.1f) << "the random delay after the contact";

    // The lifetime wins when it comes first.
    const engine::Ref<Projectile> brief = &Fire({0, 1, 0}, false, 0.2f);
    const float fired = yard.Now();
    ASSERT_TRUE(yard.RunUntil(1.0f, [&] { return !brief; }));
    EXPECT_NEAR(yard.Now() - fired, 0.2f, 0.05f);
}

TEST_F(Range, ProjectilesPassEachOtherAndTheirShooter) {
    // The shooter stands where the shots start; with destroyOnImpact any contact would end them.
    engine::GameObject& shooter = yard.engine.CreateObject("Shooter");
    shooter.GetTransform().SetPosition({0, 1, 0});
    shooter.AddComponent<engine::BoxCollider>().SetSize({1, 2, 1});
    shooter.AddComponent<engine::Rigidbody>().SetKinematic(true);

    Projectile& first = Fire({0, 1, 0});
    Projectile& second = Fire({0, 1, 0.05f});
    Projectile& stray = Fire({0, 1, -0.05f}); // no one's: the body in its way is a body like any
    // The shooter is set before any frame runs, so no contact is handled without it.
    first.shooter = &shooter;
    second.shooter = &shooter;
    for (Projectile* shot : {&first, &second, &stray}) {
        // Stopped, the three shots rest inside the shooter's box and overlap one another. The
        // first two must therefore ignore their shooter and all other shots, the stray included,
        // while the stray is ended by the box.
        shot->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
    }
    const engine::Ref<Projectile> a = &first;
    const engine::Ref<Projectile> b = &second;
    const engine::Ref<Projectile> c = &stray;
    yard.Seconds(0.5f);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
}

TEST_F(Range, ThreeShotsKillANextbotAndTheFourthCountsFromZero) {
    Nextbot& bot = yard.MakeNextbot({0, 0, 4}, 0.5f);
    int deaths = 0;
    bot.CallReviveNextBot += [&](AI&) { ++deaths; };
    yard.Frames(1);
    for (int shot = 1; shot <= 4; ++shot) {
        const engine::Ref<Projectile> fired = &Fire({0, 1, 0});
        ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return !fired; }));
        EXPECT_EQ(deaths, shot >= 3 ? 1 : 0) << shot;
        // CurrDamg reads 1, 2, 0, 1 over the four shots. The handler here only counts, so the
        // reset to zero comes with the death and not from a revive.
        EXPECT_EQ(bot.CurrDamg, shot == 3 ? 0 : shot % 3) << shot;
    }
    EXPECT_EQ(Count("Next 0"), 4u);
    EXPECT_EQ(Count("Next 1"), 0u) << "the hit zone uses the first effect only";
}

TEST_F(Range, AHitZoneWithoutACharacterIsReportedOnceAndSkipped) {
    engine::LogCapture log;
    Wall("HitZone");
    for (int shot = 0; shot < 3; ++shot) {
        // Each shot is a new Projectile, so the memory of having reported must outlast a single
        // shot. The shot is still removed and still makes its effect.
        const engine::Ref<Projectile> fired = &Fire({0, 1, 0});
        ASSERT_TRUE(yard.RunUntil(0.5f, [&] { return !fired; }));
    }
    size_t reports = 0;
    for (const auto& line : log.Lines()) {
        reports += line.text.find("tagged \"HitZone\" but has no AI") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(Count("Next"), 3u);
}

} // namespace
