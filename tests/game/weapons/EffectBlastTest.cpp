// What a blast reaches and what it does there: characters' hit zones by the shape of their
// colliders (not the distance of their objects), each character once, dynamic bodies pushed with
// a falloff, and barrels in reach going off in turn, each once.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/weapons/EffectScene.h"

namespace {

using aitest::Dummy;
using effecttest::EffectYard;
using engine::Vec3;
using namespace Vantor::Tessark::Legacy;

struct BlastYard : ::testing::Test {
    EffectYard yard;
    Blast blast;
    BlastSettings settings{.radius = 6.0f, .impulse = 20.0f};
    const Vec3 centre{0.0f, 1.0f, 0.0f};

    BlastReport Detonate() {
        yard.Frames(2); // the overlap query sees the poses of the last physics step
        return blast.Detonate(yard.engine, centre, settings);
    }
};

TEST_F(BlastYard, KillsEveryNextbotWhoseHitZoneReachesIntoItAtOnce) {
    struct Case {
        float x;   // metres from the centre to the bot's axis; its capsule is 0.4 m thick
        bool dies; // the capsule's side is within 6 m
    };
    const Case cases[] = {{0.0f, true}, {3.0f, true}, {6.3f, true}, {6.5f, false}, {9.0f, false}};
    std::vector<int> deaths(std::size(cases), 0);
    std::vector<Nextbot*> bots;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Spread round the centre so no bot shields or crowds another.
        const float angle = static_cast<float>(i) * 1.3f;
        bots.push_back(
            &yard.Victim({cases[i].x * std::cos(angle), 0.0f, cases[i].x * std::sin(angle)}, deaths[i]));
    }
    const BlastReport report = Detonate();
    int killed = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_EQ(deaths[i], cases[i].dies ? 1 : 0) << "one blast, one death, before any frame";
        EXPECT_EQ(bots[i]->IsDead, cases[i].dies);
        EXPECT_EQ(bots[i]->roleState == RoleState::Dead, cases[i].dies);
        killed += cases[i].dies ? 1 : 0;
    }
    EXPECT_EQ(report.characters, killed);
}

TEST_F(BlastYard, AChaseLevelNextbotDiesAndIsRevivedInsideTheBlast) {
    yard.WalkPoint({30.0f, 0.0f, 30.0f});
    Nextbot& bot = yard.MakeNextbot({2.0f, 0.0f, 0.0f});
    yard.ChaseSpawn(bot);
    Detonate();
    EXPECT_FALSE(bot.IsDead);
    EXPECT_EQ(bot.CurrDamg, 0);
    EXPECT_EQ(bot.roleState, RoleState::None);
    EXPECT_NEAR(bot.GetTransform().GetPosition().x, 30.0f, 0.5f) << "moved to the walk point";
}

TEST_F(BlastYard, EachCharacterIsHitOnceWhateverItsZoneIsMadeOf) {
    // A character on a kinematic body of three colliders with a hit-zone volume of its own too.
    Dummy& layered = yard.MakeDummy({2.0f, 0.0f, 0.0f}, "HitZone", "Layered");
    for (const float y : {0.5f, 1.5f}) {
        engine::GameObject& part = yard.engine.CreateObject("Part", &layered.GetTransform());
        part.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
        part.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
    }
    auto& zone = layered.GetGameObject().AddComponent<engine::SphereCollider>();
    zone.SetRadius(1.0f);
    zone.SetTrigger(true);
    // A hit zone that is nothing but a volume, on no body.
    engine::GameObject& ghost = yard.engine.CreateObject("Ghost");
    ghost.SetTag("HitZone");
    ghost.GetTransform().SetPosition({-2.0f, 1.0f, 0.0f});
    auto& ghostZone = ghost.AddComponent<engine::SphereCollider>();
    ghostZone.SetTrigger(true);
    Dummy& ghostAI = ghost.AddComponent<Dummy>();
    // A character out of reach whose wide, untagged spotting volume reaches the centre.
    int spotterDeaths = 0;
    Nextbot& spotter = yard.Victim({0.0f, 0.0f, 8.0f}, spotterDeaths);
    engine::GameObject& spot = yard.engine.CreateObject("Spot", &spotter.GetTransform());
    auto& wide = spot.AddComponent<engine::SphereCollider>();
    wide.SetRadius(9.0f);
    wide.SetTrigger(true);
    // A character at the very centre with no collider at all: nothing of it is in the world.
    engine::GameObject& bodiless = yard.engine.CreateObject("Bodiless");
    bodiless.SetTag("HitZone");
    bodiless.GetTransform().SetPosition(centre);
    Dummy& bodilessAI = bodiless.AddComponent<Dummy>();

    const BlastReport report = Detonate();
    EXPECT_EQ(layered.hits, 3);
    EXPECT_EQ(layered.hitTimes.size(), 1u) << "one GetHit(3), not one per collider";
    EXPECT_EQ(ghostAI.hits, 3);
    EXPECT_EQ(spotterDeaths, 0);
    EXPECT_EQ(bodilessAI.hits, 0);
    EXPECT_EQ(report.characters, 2);
}

TEST_F(BlastYard, AHitZoneWithoutACharacterIsReportedOnceAndTheRestGoesOn) {
    engine::LogCapture log;
    engine::GameObject& post = yard.engine.CreateObject("Post");
    post.SetTag("HitZone");
    post.GetTransform().SetPosition({1.0f, 1.0f, 0.0f});
    post.AddComponent<engine::BoxCollider>();
    int deaths = 0;
    yard.Victim({-2.0f, 0.0f, 0.0f}, deaths);
    Detonate();
    blast.Detonate(yard.engine, centre, settings);
    EXPECT_EQ(deaths, 2);
    int reports = 0;
    for (const auto& line : log.Lines()) {
        reports +=
            line.text.find("\"Post\" is tagged \"HitZone\" but has no AI") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(BlastYard, PushesDynamicBodiesAwayLessTheFartherTheyAreAndLeavesTheRest) {
    auto crate = [&](const char* name, Vec3 at, bool kinematic = false) -> engine::Rigidbody& {
        engine::Engine::BuildBatch batch(yard.engine);
        engine::GameObject& object = yard.engine.CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.6f));
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetMass(4.0f);
        body.SetKinematic(kinematic);
        return body;
    };
    engine::Rigidbody& near = crate("Near", {1.5f, 1.0f, 0.0f});
    engine::Rigidbody& middle = crate("Middle", {0.0f, 1.0f, 3.0f});
    engine::Rigidbody& far = crate("Far", {-4.5f, 1.0f, 0.0f});
    engine::Rigidbody& beyond = crate("Beyond", {0.0f, 1.0f, -8.0f});
    engine::Rigidbody& fixed = crate("Fixed", {0.0f, 1.0f, -2.0f}, true);
    yard.Frames(2);
    const Vec3 before[] = {near.GetVelocity(), middle.GetVelocity(), far.GetVelocity(), beyond.GetVelocity()};
    const BlastReport report = blast.Detonate(yard.engine, centre, settings);
    // Impulse / mass, along the way out with a little lift: 20 * (1 - d / 6) / 4 m/s.
    const Vec3 kicks[] = {near.GetVelocity() - before[0], middle.GetVelocity() - before[1],
                          far.GetVelocity() - before[2]};
    const float distances[] = {1.5f, 3.0f, 4.5f};
    const Vec3 outward[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(distances[i]);
        EXPECT_NEAR(glm::length(kicks[i]), 5.0f * (1.0f - distances[i] / 6.0f), 0.05f);
        EXPECT_GT(glm::dot(glm::normalize(kicks[i]), outward[i]), 0.9f);
        EXPECT_GT(kicks[i].y, 0.0f) << "thrown, not slid";
    }
    EXPECT_LT(glm::length(beyond.GetVelocity() - before[3]), 1e-4f);
    EXPECT_EQ(report.bodies, 3);
    yard.Frames(10);
    EXPECT_NEAR(glm::length(fixed.GetTransform().GetPosition() - Vec3(0.0f, 1.0f, -2.0f)), 0.0f, 1e-4f);
}

TEST_F(BlastYard, BarrelsInReachGoOffOneAfterAnotherEachOnce) {
    // A row 3 m apart, each in reach of the next (5 m), and one far off.
    std::vector<engine::Ref<ExplosiveBarrelScript>> row;
    for (const float x : {0.0f, 3.0f, 6.0f, 9.0f}) {
        row.emplace_back(&yard.Barrel({x, 0.0f, 10.0f}));
    }
    const engine::Ref<ExplosiveBarrelScript> apart = &yard.Barrel({40.0f, 0.0f, 10.0f});
    int deaths = 0;
    yard.Victim({13.0f, 0.0f, 10.0f}, deaths); // only the last barrel reaches it
    yard.Frames(2);
    row[0]->explode = true; // as a shot does
    std::vector<float> wentOff(row.size(), -1.0f);
    for (int frame = 0; frame < 120; ++frame) {
        yard.Frames(1);
        for (size_t i = 0; i < row.size(); ++i) {
            if (wentOff[i] < 0.0f && row[i] && row[i]->HasExploded()) {
                wentOff[i] = yard.Now();
            }
        }
    }
    for (size_t i = 1; i < row.size(); ++i) {
        ASSERT_GE(wentOff[i], 0.0f) << "barrel " << i << " never went off";
        EXPECT_NEAR(wentOff[i] - wentOff[i - 1], ExplosiveBarrelScript::kChainDelay, 0.02f) << i;
    }
    EXPECT_EQ(yard.CountNamed("Boom"), row.size()) << "each barrel once, however they reach each other";
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(apart);
    EXPECT_FALSE(apart->HasExploded());
    for (const auto& barrel : row) {
        EXPECT_FALSE(barrel) << "removed after the blast";
    }
}

TEST_F(BlastYard, KnocksTargetsDownAndSetsGasTanksVenting) {
    auto& target = *yard.Place(content::PracticeTargetTemplate(), {2.0f, 0.0f, 0.0f})
                        .GetComponentsInChildren<TargetScript>()
                        .front();
    auto& tank = *yard.Place(content::GasTankTemplate(), {-2.0f, 0.0f, 0.0f}).GetComponent<GasTankScript>();
    auto& farTank = *yard.Place(content::GasTankTemplate(), {0.0f, 0.0f, 9.0f}).GetComponent<GasTankScript>();
    const BlastReport report = Detonate();
    EXPECT_TRUE(target.isHit);
    EXPECT_TRUE(tank.isHit);
    EXPECT_FALSE(farTank.isHit);
    EXPECT_EQ(report.props, 2);
    yard.Frames(2);
    EXPECT_EQ(target.GetPose(), TargetScript::Pose::Falling);
    EXPECT_TRUE(tank.IsVenting());
}

} // namespace
